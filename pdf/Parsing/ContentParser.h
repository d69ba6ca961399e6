#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

// Reads a whole content stream into a PDF::Content: operations until the
// input ends or an operation cannot be read; those read before stay.
class ContentParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
};

} // namespace PDF
