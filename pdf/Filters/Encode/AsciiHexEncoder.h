#pragma once

#include "pdf/Filters/Encoder.h"

#include <cstdint>
#include <memory>
#include <ostream>

namespace PDF {

// ASCIIHexDecode encoding: two upper-case digits per byte, lines of 80 digits
// and the end marker ">". A parameter record's first integer field sets the
// line width in digits (below 2: one line), its second, when 0, drops the
// end marker.
class AsciiHexEncoder : public Encoder {
public:
    ~AsciiHexEncoder() override;

    void Encode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;
};

} // namespace PDF
