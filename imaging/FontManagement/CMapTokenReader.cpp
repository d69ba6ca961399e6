/*
 * Feeds CMap text through a PDF::ParsingContext, whose single read position is shared by the
 * methods here, so a call goes on from where the last one stopped. ReadSections runs the outer
 * loop and hands control to a section's readEntry, which takes its own tokens from this same
 * reader. Control returns between entries, where Peek looks for the end keyword without taking it.
 * The static helpers only test or convert tokens already read.
 */
#include "imaging/FontManagement/CMapTokenReader.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "pdf/Parsing/ParsingContext.h"

#include <boost/lexical_cast.hpp>

#include <istream>

namespace ZRN {

CMapTokenReader::CMapTokenReader(std::istream& stream) : m_context(std::make_unique<PDF::ParsingContext>(stream)) {}

CMapTokenReader::~CMapTokenReader() = default;

bool CMapTokenReader::Next(std::string& token) {
    VYT_TRY {
        if (!m_context->NextToken(true)) {
            token.clear();
            return false;
        }
        token = m_context->GetCurrentToken();
        return true;
    }
    VYT_CATCH
}

bool CMapTokenReader::Peek(std::string& token) {
    VYT_TRY {
        return m_context->PeekToken(token);
    }
    VYT_CATCH
}

// "<00 41>" gives "0041", and "<>" gives Done with no digits. On Invalid the offending token is
// already taken, and the digits before it stay in the output.
CMapTokenReader::HexResult CMapTokenReader::ReadHexDigits(std::string& digits) {
    VYT_TRY {
        digits.clear();
        std::string token;
        for (;;) {
            if (!Next(token))
                return HexResult::End;
            if (token == ">")
                return HexResult::Done;
            if (!IsHexDigits(token))
                return HexResult::Invalid;
            digits += token;
        }
    }
    VYT_CATCH
}

bool CMapTokenReader::IsDecimal(const std::string& token) {
    if (token.empty())
        return false;
    for (char c : token) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool CMapTokenReader::IsHexDigits(const std::string& token) {
    if (token.empty())
        return false;
    for (char c : token) {
        if (CommonUtils::String::HexDigitValue(static_cast<unsigned char>(c)) < 0)
            return false;
    }
    return true;
}

// Each digit moves the value up four bits, so "01F" gives 31 and a ninth digit would push the
// first one out. The digits must have passed IsHexDigits, because a negative digit value would set
// the high bits.
uint32_t CMapTokenReader::HexValue(const std::string& digits) {
    uint32_t value = 0;
    for (char c : digits)
        value = (value << 4) | static_cast<uint32_t>(CommonUtils::String::HexDigitValue(static_cast<unsigned char>(c)));
    return value;
}

void CMapTokenReader::ReadSections(std::initializer_list<Section> sections,
                                   const std::function<void(const std::string& name)>& useCMap) {
    std::string token;
    std::string name;
    while (Next(token)) {
        // The name counts only when it stands directly before "usecmap": any other token between
        // them reaches the clear below.
        if (token == "usecmap" && useCMap && !name.empty()) {
            useCMap(name);
            name.clear();
        } else if (token.size() > 1 && token[0] == '/') {
            name = token.substr(1);
            continue;
        }
        name.clear();
        // This test must come before the decimal one: the digits of <8000000000> would otherwise
        // be taken for a count, and its conversion to int32_t would throw.
        if (token == "<") {
            SkipHexString();
        } else if (IsDecimal(token)) {
            (void)boost::lexical_cast<int32_t>(token);
        } else if (token.compare(0, 5, "begin") == 0) {
            for (const Section& section : sections) {
                // "beginbfchar" matches a section named "bfchar". The entries of a section not
                // listed go through this loop as ordinary tokens.
                if (token.compare(5, std::string::npos, section.name) == 0) {
                    // The temporary string lives until ReadSection returns, so the pointer to its
                    // characters stays valid for the whole section.
                    ReadSection((std::string("end") + section.name).c_str(), section.readEntry);
                    break;
                }
            }
        }
    }
}

void CMapTokenReader::SkipHexString() {
    std::string token;
    // Tokens are peeked before they are taken, so the loop ends with the first token that is not
    // hexadecimal still unread.
    while (Peek(token) && IsHexDigits(token))
        Next(token);
    if (token == ">")
        Next(token);
}

} // namespace ZRN
