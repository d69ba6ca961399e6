#pragma once

#include "pdf/Filters/Encoder.h"

namespace PDF {

// FlateDecode encoding: zlib deflation at zlib's default level. Parameters
// are ignored. Failures are logged and reported as "Encode exception".
class FlateEncoder : public Encoder {
public:
    void Encode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;
};

} // namespace PDF
