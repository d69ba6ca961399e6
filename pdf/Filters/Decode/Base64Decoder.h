#pragma once

#include "pdf/Filters/FilterParameters.h"

#include <istream>
#include <memory>
#include <ostream>

namespace PDF {

// The system's own Base64 kind, through libb64; characters outside the
// alphabet ("=" and line ends among them) are skipped.
class Base64Decoder {
public:
    virtual ~Base64Decoder();

    void Decode(std::istream& input, std::ostream& output, const std::shared_ptr<FilterParameters>& parameters);

private:
    static void DecodeText(std::istream& input, std::ostream& output);
};

} // namespace PDF
