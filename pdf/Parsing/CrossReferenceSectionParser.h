#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

// Reads "xref" and the subsections that follow it, up to the first token
// that does not begin with a digit.
class CrossReferenceSectionParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
};

} // namespace PDF
