#pragma once

#include "pdf/Filters/Decoder.h"

namespace PDF {

// RunLengthDecode: a length byte L, then L + 1 literal bytes (L < 128) or one
// byte repeated 257 - L times (L > 128); 128 ends the data. Data that ends
// inside a run keeps what is there, with a warning. Failures are reported as
// "Decode exception".
class RunLengthDecoder : public Decoder {
public:
    void Decode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;
};

} // namespace PDF
