#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace PDF {
class ParsingContext;
}

namespace ZRN {

// The tokens of CMap and ToUnicode text, read through the PDF tokenizer:
// white space and comments are skipped, "<", ">", "[" and "]" stand alone.
class CMapTokenReader {
public:
    // The stream must be seekable (a file or a string stream).
    explicit CMapTokenReader(std::istream& stream);
    ~CMapTokenReader();

    // False at the end of the text.
    bool Next(std::string& token);
    bool Peek(std::string& token);

    enum class HexResult { Done, End, Invalid };
    // After "<": the hexadecimal digits up to ">" joined, so that white space
    // may stand between them. Invalid when a token before ">" holds anything
    // but hexadecimal digits; End when the text ends first.
    HexResult ReadHexDigits(std::string& digits);

    static bool IsDecimal(const std::string& token);
    static bool IsHexDigits(const std::string& token);
    // The value of at most eight hexadecimal digits.
    static uint32_t HexValue(const std::string& digits);

private:
    std::unique_ptr<PDF::ParsingContext> m_context;
};

} // namespace ZRN
