#pragma once

#include "pdf/Filters/Encoder.h"

#include <cstdint>
#include <memory>
#include <ostream>

namespace PDF {

// DCTDecode encoding through libjpeg of Height rows of Width x Components
// 8-bit samples, described by a DCTEncodeParameters record (grey, RGB or
// CMYK). Failures pass on as "Encode exception", so that no empty or partial
// JPEG passes for a success.
class DCTEncoder : public Encoder {
public:
    ~DCTEncoder() override;

    void Encode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;
};

} // namespace PDF
