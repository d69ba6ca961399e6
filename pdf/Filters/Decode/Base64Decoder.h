#pragma once

#include "pdf/Filters/Decoder.h"

#include <cstdint>
#include <memory>
#include <ostream>

namespace PDF {

// The system's own Base64 kind. White space is skipped and final "="
// padding ends the data; any other character, data after padding and a
// final group of one character fail with "Decode exception", so that damaged
// text never decodes to other bytes.
class Base64Decoder : public Decoder {
public:
    ~Base64Decoder() override;

    void Decode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;

private:
    static void DecodeText(const uint8_t* data, size_t size, std::ostream& output);
};

} // namespace PDF
