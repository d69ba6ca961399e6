#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

// Reads one content-stream operation: its operands, then the operator, which
// is the next token that does not begin a value, whatever it is.
class OperationParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
};

} // namespace PDF
