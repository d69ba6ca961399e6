#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

// Reads exactly "true" or "false".
class BooleanParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
};

} // namespace PDF
