#pragma once

#include "pdf/Filters/Encoder.h"

#include <cstdint>
#include <memory>
#include <ostream>

namespace PDF {

// The system's own Base64 kind, through libb64: lines of 72 characters, each
// ended by "\n", the last one included.
class Base64Encoder : public Encoder {
public:
    ~Base64Encoder() override;

    void Encode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;

private:
    static void EncodeText(const uint8_t* data, size_t size, std::ostream& output);
};

} // namespace PDF
