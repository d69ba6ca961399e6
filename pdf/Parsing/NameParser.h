#pragma once

#include "pdf/Parsing/Parser.h"

#include <string>

namespace PDF {

// Reads a name. Its text is the token after the "/", with "#xx" escapes
// kept as written.
class NameParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;

    // The text of the next token as a name; throws "Not a name" (after giving
    // the token back) when it is not one, "Can't read name" at the end.
    static std::string ReadName(ParsingContext& context);
};

} // namespace PDF
