/*
 * Declares the parser that turns a bracketed list into an array.
 */
#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

// Reads "[" values "]".
class ArrayParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
};

} // namespace PDF
