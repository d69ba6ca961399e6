#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

namespace CommonUtils {
namespace String {

// printf formatting into a string of any length. Number formatting uses the
// "C" conventions whatever the process locale says.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);

std::u16string UTF8ToUTF16(const std::string& text);
icu::UnicodeString UTF8ToUnicodeString(const std::string& text);
icu::UnicodeString ToUnicodeString(const std::u16string& text);
std::u16string ToWString(const icu::UnicodeString& text);
icu::UnicodeString UTF16BEToUnicodeString(const uint8_t* bytes, size_t count);

// Never loses text: every valid UTF-16 input converts whole; unpaired
// surrogates become U+FFFD.
std::string UTF16ToUTF8(const char16_t* text, long count = -1);
std::string UTF16ToUTF8(const std::u16string& text);
std::string UTF16ToUTF8(const icu::UnicodeString& text);

bool IsLatin1(const std::u16string& text);
bool IsLatin1(const icu::UnicodeString& text);

// The value of one hexadecimal digit, or -1 for any other character.
inline int HexDigitValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Hexadecimal value of up to `maxChars` characters (negative: all); other
// characters are skipped but counted.
int HexToInt(const char* text, int maxChars);
int HexToInt(const std::string& text, int maxChars);
// Pairs of characters to bytes; an odd last character is a byte of its own.
void HexToBytes(const std::string& text, std::vector<uint8_t>& out);

// Upper-case hexadecimal digits of bytes.
std::string BytesToHex(const uint8_t* bytes, size_t count);

// The text with ASCII letters upper-cased and every other byte kept: file
// extensions and names compared this way come out the same in any locale.
std::string ToUpperAscii(std::string text);

} // namespace String
} // namespace CommonUtils
