#pragma once

#include "pdf/Filters/Decoder.h"

#include <cstdint>
#include <memory>
#include <ostream>

namespace PDF {

// ASCII85Decode: base-85 groups up to "~>"; white space is skipped, anything
// else outside the alphabet is an error.
class Ascii85Decoder : public Decoder {
public:
    ~Ascii85Decoder() override;

    void Decode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;

private:
    static void DecodeText(const uint8_t* data, size_t size, std::ostream& output);
};

} // namespace PDF
