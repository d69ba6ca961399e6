/*
 * Formats text and converts it between UTF-8, UTF-16, ICU strings and hexadecimal digits. Format
 * goes through FormatV, which holds a CLocaleScope while it prints. UTF8ToUTF16 passes through an
 * ICU string, and the conversions differ in how they treat a null character inside the text, so
 * they are not freely interchangeable.
 */
#include "common/String/String.h"

#include "common/Exception.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace CommonUtils {
namespace String {

namespace {

// A "C" locale for the calling thread while formatting, so that "%f" never
// writes a decimal comma.
class CLocaleScope {
public:
    CLocaleScope() {
        // Created once and shared by later scopes. uselocale switches the calling thread only; if
        // the locale cannot be created, m_previous stays null and nothing is switched or restored.
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        m_previous = cLocale ? uselocale(cLocale) : nullptr;
    }
    ~CLocaleScope() {
        if (m_previous)
            uselocale(m_previous);
    }
    // A copy would restore the previous locale a second time, possibly in the middle of another
    // scope.
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous = nullptr;
};

} // namespace

// Prints into the stack buffer first; 1023 characters still fit with the terminator, and from 1024
// on the measured length sizes a string for a second pass. Each pass uses up a va_list, hence the
// two copies; the caller's args is left unread and remains the caller's to end. A null format or a
// formatting error gives an empty string.
std::string FormatV(const char* format, va_list args) {
    VYT_TRY {
        if (!format)
            return std::string();
        CLocaleScope cLocale;
        char stackBuffer[1024];
        va_list copy;
        va_copy(copy, args);
        int length = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
        va_end(copy);
        if (length < 0)
            return std::string();
        if (static_cast<size_t>(length) < sizeof stackBuffer)
            return std::string(stackBuffer, static_cast<size_t>(length));
        std::string result(static_cast<size_t>(length) + 1, '\0');
        va_copy(copy, args);
        std::vsnprintf(&result[0], result.size(), format, copy);
        va_end(copy);
        result.resize(static_cast<size_t>(length));
        return result;
    }
    VYT_CATCH
}

std::string Format(const char* format, ...) {
    VYT_TRY {
        va_list args;
        va_start(args, format);
        std::string result = FormatV(format, args);
        va_end(args);
        return result;
    }
    VYT_CATCH
}

std::u16string UTF8ToUTF16(const std::string& text) {
    VYT_TRY {
        return ToWString(UTF8ToUnicodeString(text));
    }
    VYT_CATCH
}

icu::UnicodeString UTF8ToUnicodeString(const std::string& text) {
    VYT_TRY {
        return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    }
    VYT_CATCH
}

// Stops at the first null character, so "ab", null, "cd" gives "ab"; ToWString in the other
// direction keeps nulls.
icu::UnicodeString ToUnicodeString(const std::u16string& text) {
    VYT_TRY {
        size_t length = text.find(u'\0');
        if (length == std::u16string::npos)
            length = text.size();
        return icu::UnicodeString(text.data(), static_cast<int32_t>(length));
    }
    VYT_CATCH
}

std::u16string ToWString(const icu::UnicodeString& text) {
    VYT_TRY {
        if (text.isBogus())
            return std::u16string();
        return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
    }
    VYT_CATCH
}

// count is in bytes, not characters: 00 41 20 AC with count 4 gives two characters, "A" and the
// euro sign.
icu::UnicodeString UTF16BEToUnicodeString(const uint8_t* bytes, size_t count) {
    VYT_TRY {
        if (!bytes || count == 0)
            return icu::UnicodeString();
        return icu::UnicodeString(reinterpret_cast<const char*>(bytes), static_cast<int32_t>(count), "UTF-16BE");
    }
    VYT_CATCH
}

// A negative count means the text ends at a null. With a positive count later nulls are kept, but
// a null in first place gives an empty result. The ICU string only borrows the text, without a
// copy.
std::string UTF16ToUTF8(const char16_t* text, long count) {
    VYT_TRY {
        if (!text || count == 0 || text[0] == 0)
            return std::string();
        if (count < 0)
            count = static_cast<long>(std::char_traits<char16_t>::length(text));
        std::string result;
        icu::UnicodeString(false, text, static_cast<int32_t>(count)).toUTF8String(result);
        return result;
    }
    VYT_CATCH
}

std::string UTF16ToUTF8(const std::u16string& text) {
    VYT_TRY {
        return UTF16ToUTF8(text.data(), static_cast<long>(text.size()));
    }
    VYT_CATCH
}

// Unlike the overloads above, a leading null character does not empty the result.
std::string UTF16ToUTF8(const icu::UnicodeString& text) {
    VYT_TRY {
        std::string result;
        text.toUTF8String(result);
        return result;
    }
    VYT_CATCH
}

// Tests UTF-16 units; both halves of a surrogate pair are above 255, so such text fails. Empty
// text passes.
bool IsLatin1(const std::u16string& text) {
    VYT_TRY {
        for (char16_t c : text)
            if (c > 255)
                return false;
        return true;
    }
    VYT_CATCH
}

bool IsLatin1(const icu::UnicodeString& text) {
    VYT_TRY {
        for (int32_t i = 0; i < text.length(); ++i)
            if (text.charAt(i) > 255)
                return false;
        return true;
    }
    VYT_CATCH
}


// Characters that are no hex digit are skipped but count towards maxChars: "1G2" gives 0x12, and
// with maxChars 2 just 1. A negative maxChars reads to the terminator. Beyond eight digits the
// leading ones are shifted out, and "FFFFFFFF" comes back as -1.
int HexToInt(const char* text, int maxChars) {
    VYT_TRY {
        if (!text || !*text || maxChars == 0)
            return 0;
        unsigned value = 0;
        for (int i = 0; text[i] && (maxChars < 0 || i < maxChars); ++i) {
            int d = HexDigitValue(static_cast<unsigned char>(text[i]));
            if (d >= 0)
                value = (value << 4) | static_cast<unsigned>(d);
        }
        return static_cast<int>(value);
    }
    VYT_CATCH
}

int HexToInt(const std::string& text, int maxChars) {
    VYT_TRY {
        return HexToInt(text.c_str(), maxChars);
    }
    VYT_CATCH
}

void HexToBytes(const std::string& text, std::vector<uint8_t>& out) {
    VYT_TRY {
        out.clear();
        out.reserve((text.size() + 1) / 2);
        for (size_t i = 0; i < text.size(); i += 2) {
            unsigned value = 0;
            // Pairs go by position, and an odd last digit makes a byte of its own: "ABC" gives AB
            // and 0C.
            for (size_t j = i; j < i + 2 && j < text.size(); ++j) {
                int d = HexDigitValue(static_cast<unsigned char>(text[j]));
                if (d >= 0)
                    value = (value << 4) | static_cast<unsigned>(d);
            }
            out.push_back(static_cast<uint8_t>(value));
        }
    }
    VYT_CATCH
}

std::string BytesToHex(const uint8_t* bytes, size_t count) {
    VYT_TRY {
        static const char digits[] = "0123456789ABCDEF";
        std::string result(count * 2, '0');
        for (size_t i = 0; i < count; ++i) {
            // High half first: 0x3F becomes "3F".
            result[2 * i] = digits[bytes[i] >> 4];
            result[2 * i + 1] = digits[bytes[i] & 15];
        }
        return result;
    }
    VYT_CATCH
}

// Bytes outside a to z stay as they are, so multi-byte UTF-8 characters survive and the locale
// plays no part.
std::string ToUpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace String
} // namespace CommonUtils
