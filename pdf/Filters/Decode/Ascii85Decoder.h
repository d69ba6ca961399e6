#pragma once

#include "pdf/Filters/FilterParameters.h"

#include <istream>
#include <memory>
#include <ostream>

namespace PDF {

// ASCII85Decode: base-85 groups up to "~>"; white space is skipped, anything
// else outside the alphabet is an error.
class Ascii85Decoder {
public:
    virtual ~Ascii85Decoder();

    void Decode(std::istream& input, std::ostream& output, const std::shared_ptr<FilterParameters>& parameters);

private:
    static void DecodeText(std::istream& input, std::ostream& output);
};

} // namespace PDF
