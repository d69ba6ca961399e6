#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

// Reads a hexadecimal string; blanks between digits are dropped and an odd
// final digit stands for its high half (a 0 follows it). Decrypted while the
// context decrypts an encrypted document.
class HexStringParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
};

} // namespace PDF
