#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

// Reads any value, choosing the parsers to try by the first character of
// the next token: "12 0 R" is a reference, "12 0" two integers, "-.5" a real,
// a token such as "endobj", "]" or ">" gives an empty result.
class ObjectsParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
};

} // namespace PDF
