#pragma once

#include "pdf/Parsing/Parser.h"

#include <string>

namespace PDF {

// Reads a literal string: balanced parentheses, backslash escapes (\n \r \t
// \b \f, octal, an escaped end of line joining lines and adding nothing); the
// backslash of any other escape is dropped. An unescaped end of line (CR, LF
// or CR LF) inside the string is one LF. Decrypted while the context decrypts
// an encrypted document.
class CharStringParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;

private:
    // Takes one body token; true when the closing parenthesis ended it.
    bool processToken(const std::string& token);

    std::string m_bytes;
    int m_depth = 0;
    bool m_pendingEscape = false;
};

} // namespace PDF
