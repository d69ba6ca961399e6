#pragma once

#include "pdf/Filters/Decoder.h"

#include <cstdint>
#include <memory>
#include <ostream>

namespace PDF {

// The system's own Base64 kind, through libb64; characters outside the
// alphabet ("=" and line ends among them) are skipped.
class Base64Decoder : public Decoder {
public:
    ~Base64Decoder() override;

    void Decode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;

private:
    static void DecodeText(const uint8_t* data, size_t size, std::ostream& output);
};

} // namespace PDF
