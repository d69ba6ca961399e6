#pragma once

#include "pdf/Parsing/Parser.h"

#include <cstddef>

namespace PDF {

// Reads a number token (sign, digits and points) as a single-precision real;
// "1.2.3" reads as 1.2. Independent of the process locale.
class RealParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;

    // The value of a token of digits and points after an optional sign: the
    // longest number at its front ("1.2.3" is 1.2), 0 when there is none.
    static float ValueOf(const char* token, size_t length);
};

} // namespace PDF
