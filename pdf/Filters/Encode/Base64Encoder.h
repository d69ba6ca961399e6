#pragma once

#include "pdf/Filters/FilterParameters.h"

#include <istream>
#include <memory>
#include <ostream>

namespace PDF {

// The system's own Base64 kind, through libb64: lines of 72 characters, each
// ended by "\n", the last one included.
class Base64Encoder {
public:
    virtual ~Base64Encoder();

    void Encode(std::istream& input, std::ostream& output, const std::shared_ptr<FilterParameters>& parameters);

private:
    static void EncodeText(std::istream& input, std::ostream& output);
};

} // namespace PDF
