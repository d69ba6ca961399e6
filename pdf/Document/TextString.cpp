/*
 * Converts between Unicode text and the bytes of PDF string objects. Writing tries EncodePDFDoc
 * first and falls back to a hexadecimal UTF-16BE string; reading takes the bytes of either string
 * kind and lets Decode choose the encoding by the leading mark. Both directions share one pair of
 * lookup tables, built on first use.
 */
#include "pdf/Document/TextString.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/ObjectCast.h"

#include <unordered_map>

namespace PDF {

namespace {

// PDFDocEncoding differs from Latin-1 in these codes. Codes 7F, 9F and AD
// have no character; they are read as their Latin-1 value.
struct Special {
    uint8_t code;
    char16_t unicode;
};

// Pairs of byte code and UTF-16 unit. A code that is not listed here stands for the character of
// the same value.
const Special specials[] = {
    {0x18, 0x02D8}, {0x19, 0x02C7}, {0x1A, 0x02C6}, {0x1B, 0x02D9}, {0x1C, 0x02DD}, {0x1D, 0x02DB},
    {0x1E, 0x02DA}, {0x1F, 0x02DC}, {0x80, 0x2022}, {0x81, 0x2020}, {0x82, 0x2021}, {0x83, 0x2026},
    {0x84, 0x2014}, {0x85, 0x2013}, {0x86, 0x0192}, {0x87, 0x2044}, {0x88, 0x2039}, {0x89, 0x203A},
    {0x8A, 0x2212}, {0x8B, 0x2030}, {0x8C, 0x201E}, {0x8D, 0x201C}, {0x8E, 0x201D}, {0x8F, 0x2018},
    {0x90, 0x2019}, {0x91, 0x201A}, {0x92, 0x2122}, {0x93, 0xFB01}, {0x94, 0xFB02}, {0x95, 0x0141},
    {0x96, 0x0152}, {0x97, 0x0160}, {0x98, 0x0178}, {0x99, 0x017D}, {0x9A, 0x0131}, {0x9B, 0x0142},
    {0x9C, 0x0153}, {0x9D, 0x0161}, {0x9E, 0x017E}, {0xA0, 0x20AC},
};

// The two directions are not exact mirrors: each of the 256 bytes can be read, but only defined
// codes can be written. Byte 7F reads as U+007F, while that character has no entry in fromUnicode.
struct Tables {
    char16_t toUnicode[256];
    std::unordered_map<char16_t, uint8_t> fromUnicode;

    Tables() {
        for (int code = 0; code < 256; ++code)
            toUnicode[code] = static_cast<char16_t>(code);
        // Must follow the identity fill, whose entries it replaces: code 80 changes from U+0080 to
        // U+2022. It must also precede the reverse table, which is built from the result.
        for (const Special& special : specials)
            toUnicode[special.code] = special.unicode;
        // Written codes: the characters PDFDocEncoding defines. Control codes
        // other than tab, line feed and carriage return are undefined there.
        for (int code = 0; code < 256; ++code) {
            // Codes 18 to 1F count as defined because the special table gives them accents. U+00A0
            // gets no entry, since code A0 now means U+20AC; text with a no-break space is thus
            // written as UTF-16BE.
            bool defined = code == 0x09 || code == 0x0A || code == 0x0D || (code >= 0x18 && code != 0x7F &&
                                                                              code != 0x9F && code != 0xAD);
            if (defined)
                fromUnicode.emplace(toUnicode[code], static_cast<uint8_t>(code));
        }
    }
};

// A function-local static is built once, at the first call, even when several threads arrive
// together.
const Tables& tables() {
    static const Tables instance;
    return instance;
}

// The casts matter where char is signed: the byte FE would otherwise compare as -2.
bool hasUnicodeMark(const std::string& bytes) {
    return bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF;
}

} // namespace

// Works on UTF-16 units, so a character outside the basic plane fails at its first surrogate. On
// false, bytes holds the part encoded so far and must not be used.
bool TextString::EncodePDFDoc(const icu::UnicodeString& text, std::string& bytes) {
    VYT_TRY {
        const Tables& table = tables();
        bytes.clear();
        bytes.reserve(text.length());
        for (int32_t i = 0; i < text.length(); ++i) {
            auto found = table.fromUnicode.find(text.charAt(i));
            if (found == table.fromUnicode.end())
                return false;
            bytes.push_back(static_cast<char>(found->second));
        }
        return true;
    }
    VYT_CATCH
}

// The mark test runs on the encoded bytes, where U+00FE U+00FF has become FE FF. Empty text
// encodes without failure and gives an empty literal string.
std::shared_ptr<Object> TextString::Create(const icu::UnicodeString& text) {
    VYT_TRY {
        std::string bytes;
        if (EncodePDFDoc(text, bytes) && !hasUnicodeMark(bytes))
            return CharString::Create(bytes);
        return HexString::Create(text);
    }
    VYT_CATCH
}

icu::UnicodeString TextString::Decode(const std::string& bytes) {
    VYT_TRY {
        if (hasUnicodeMark(bytes))
            return CommonUtils::String::UTF16BEToUnicodeString(reinterpret_cast<const uint8_t*>(bytes.data()) + 2,
                                                               bytes.size() - 2);
        const Tables& table = tables();
        icu::UnicodeString text;
        for (char byte : bytes) {
            // Applies to single-byte text only. The UTF-16BE branch has returned by now, and there
            // zero bytes are ordinary: "A" is 00 41.
            if (byte == 0)
                break;
            // The cast keeps the index within 0 to 255 where char is signed.
            text.append(table.toUnicode[uint8_t(byte)]);
        }
        return text;
    }
    VYT_CATCH
}

icu::UnicodeString TextString::Read(const std::shared_ptr<Object>& value) {
    VYT_TRY {
        if (auto literal = ObjectCast<CharString>(value))
            return Decode(literal->GetBytes());
        if (auto hex = ObjectCast<HexString>(value))
            return Decode(hex->GetBytes());
        return icu::UnicodeString();
    }
    VYT_CATCH
}

} // namespace PDF
