#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

// Reads one line of a classic cross-reference table: offset, generation and
// the in-use token. The line is read as tokens, so the fixed 20-byte layout
// is not required. The entry's object number is left to the subsection.
class CrossReferenceParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
};

} // namespace PDF
