#pragma once

#include "pdf/Parsing/Parser.h"

#include <cstdint>

namespace PDF {

// Reads a 32-bit integer token with an optional sign. A number outside the
// 32-bit range is not an integer (the real parser takes it).
class IntegerParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;

    // The signed reader; false (tokens given back) when the next token is not
    // an integer in range. A lone sign reads as 0.
    static bool ReadInt(ParsingContext& context, int32_t& value);
    // The same without a sign.
    static bool ReadUnsigned(ParsingContext& context, int32_t& value);
    // Unsigned, up to the 64-bit range: for file offsets.
    static bool ReadUnsigned64(ParsingContext& context, int64_t& value);
};

} // namespace PDF
