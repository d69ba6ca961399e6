#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

// Reads a number token (sign, digits and points) as a single-precision real;
// "1.2.3" reads as 1.2. Independent of the process locale.
class RealParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
};

} // namespace PDF
