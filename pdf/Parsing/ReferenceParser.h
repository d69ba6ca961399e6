#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

// Reads "num gen R". While the context binds references and has a
// document, the reference is bound at once to what the document's table
// holds (possibly nothing yet).
class ReferenceParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
};

} // namespace PDF
