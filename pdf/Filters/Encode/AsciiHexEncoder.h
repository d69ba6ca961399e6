#pragma once

#include "pdf/Filters/FilterParameters.h"

#include <istream>
#include <memory>
#include <ostream>

namespace PDF {

// ASCIIHexDecode encoding: two upper-case digits per byte, lines of 80 digits
// and the end marker ">". A parameter record's first integer field sets the
// line width in digits (below 2: one line), its second, when 0, drops the
// end marker.
class AsciiHexEncoder {
public:
    virtual ~AsciiHexEncoder();

    void Encode(std::istream& input, std::ostream& output, const std::shared_ptr<FilterParameters>& parameters);
};

} // namespace PDF
