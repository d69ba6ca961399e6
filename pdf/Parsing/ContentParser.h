#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

// Reads a whole content stream into a PDF::Content, operation by operation
// until the input ends. An operation that fails is dropped and the rest read
// on; one warning per content gives the number dropped.
class ContentParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
};

} // namespace PDF
