#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

// Reads a subsection of a classic table: the first object number and the
// count, then as many entries, numbered from the first.
class CrossReferenceSubsectionParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
};

} // namespace PDF
