#pragma once

#include "pdf/Filters/Decoder.h"

#include <cstdint>
#include <memory>
#include <ostream>

namespace PDF {

// JPXDecode through OpenJPEG, for JP2 files and bare J2K codestreams alike:
// rows of width x components samples, one byte each for precisions up to 8
// and two (most significant first) up to 16, scaled to the full range; signed
// components are offset to unsigned ones. A component stored at a coarser
// size is repeated onto the image grid. A truncated codestream yields its
// full grid; an image of which nothing can be read fails ("Decode exception").
class JPXDecoder : public Decoder {
public:
    ~JPXDecoder() override;

    void Decode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;
};

} // namespace PDF
