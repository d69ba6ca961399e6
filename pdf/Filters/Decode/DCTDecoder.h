#pragma once

#include "pdf/Filters/Decoder.h"

#include <cstdint>
#include <memory>
#include <ostream>

namespace PDF {

// DCTDecode through libjpeg: rows of width x components 8-bit samples with
// libjpeg's default colour conversion (YCbCr to RGB; CMYK as stored, Adobe
// inversion left to the caller). A damaged image yields the rows libjpeg can
// make of it and the failure is logged; only an image of which no row can be
// made fails ("Decode exception").
class DCTDecoder : public Decoder {
public:
    ~DCTDecoder() override;

    void Decode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;
};

} // namespace PDF
