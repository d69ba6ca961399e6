#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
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
    // A section of entries between "begin<name>" and "end<name>".
    struct Section {
        const char* name;
        std::function<void()> readEntry;
    };
    // Reads the text to its end: each section's entries through its reader.
    // Outside the sections a hexadecimal string is passed over whole (its
    // digits are no count) and a count must be a 32-bit number (entries run
    // to the end keyword, whatever it says); anything else is passed over.
    // With `useCMap`, the name (without its slash) that stands before each
    // "usecmap" outside the sections is handed to it.
    void ReadSections(std::initializer_list<Section> sections,
                      const std::function<void(const std::string& name)>& useCMap = nullptr);
    // Passes over the digits of a hexadecimal string and its ">"; anything
    // else (the "<" of a dictionary) stays for the caller.
    void SkipHexString();
    // Calls `readEntry` for each entry up to `endKeyword`, which is taken,
    // or to the end of the text.
    template <class ReadEntry>
    void ReadSection(const char* endKeyword, ReadEntry readEntry) {
        std::string token;
        while (Peek(token)) {
            if (token == endKeyword) {
                Next(token);
                return;
            }
            readEntry();
        }
    }

    static bool IsDecimal(const std::string& token);
    static bool IsHexDigits(const std::string& token);
    // The value of at most eight hexadecimal digits.
    static uint32_t HexValue(const std::string& digits);

private:
    std::unique_ptr<PDF::ParsingContext> m_context;
};

} // namespace ZRN
