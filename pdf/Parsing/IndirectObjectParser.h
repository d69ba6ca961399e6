#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

// Reads "number generation obj", one value and "endobj" at the current
// place. The numbers are not compared with the entry that led there.
class IndirectObjectParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
};

} // namespace PDF
