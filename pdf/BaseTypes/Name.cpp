/*
 * Stores a name's text and converts between raw bytes and the "#xx" notation. ToString passes the
 * text through Escape, Decode gives the bytes for comparison, and WithoutNeedlessEscapes brings
 * text that was read to a common form. A "#" passes through Escape unchanged, so escapes already
 * in the text are not escaped twice.
 */
#include "pdf/BaseTypes/Name.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

#include <cstring>

namespace PDF {

Name::Name(std::string text) : Object(ObjectType::Name), m_text(std::move(text)) {}

std::shared_ptr<Name> Name::Create(const std::string& text) {
    VYT_TRY {
        return MakeObject<Name>(text);
    }
    VYT_CATCH
}

// Cleared after the move, because a moved-from string is not guaranteed to be empty.
std::shared_ptr<Name> Name::Create(std::string&& text) {
    VYT_TRY {
        std::shared_ptr<Name> name = MakeObject<Name>(std::move(text));
        text.clear();
        return name;
    }
    VYT_CATCH
}

bool Name::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

std::string Name::Escape(const std::string& text) {
    VYT_TRY {
        static const char hexDigits[] = "0123456789ABCDEF";
        std::string result;
        result.reserve(text.size() + 1);
        result += '/';
        for (char ch : text) {
            unsigned char byte = static_cast<unsigned char>(ch);
            // "A B" becomes "/A#20B". The range test must come first: strchr also finds the
            // terminating zero, so a zero byte would otherwise match by accident.
            if (byte < 33 || byte > 126 || std::strchr("()<>[]{}/%", byte)) {
                result += '#';
                result += hexDigits[byte >> 4];
                result += hexDigits[byte & 15];
            } else {
                result += ch;
            }
        }
        return result;
    }
    VYT_CATCH
}

std::string Name::Decode(const std::string& text) {
    VYT_TRY {
        if (text.find('#') == std::string::npos)
            return text;
        std::string result;
        result.reserve(text.size());
        for (size_t at = 0; at < text.size(); ++at) {
            // Two more characters must follow, so the "#" in "A#4" is kept as it is.
            if (text[at] == '#' && at + 2 < text.size()) {
                const int high = CommonUtils::String::HexDigitValue(static_cast<unsigned char>(text[at + 1]));
                const int low = CommonUtils::String::HexDigitValue(static_cast<unsigned char>(text[at + 2]));
                if (high >= 0 && low >= 0) {
                    // "#41" gives 4 * 16 + 1 = 65, the letter A.
                    result += static_cast<char>(high * 16 + low);
                    // Skips the two digits; the loop's own step moves past the "#".
                    at += 2;
                    continue;
                }
            }
            result += text[at];
        }
        return result;
    }
    VYT_CATCH
}

// Works in place: the write index never gets ahead of the read index, since an escape shrinks from
// three characters to one. "a#20#62" becomes "a#20b", because the space needs its escape and the
// "b" does not.
std::string Name::WithoutNeedlessEscapes(std::string text) {
    VYT_TRY {
        size_t at = text.find('#');
        if (at == std::string::npos)
            return text;
        size_t to = at;
        for (; at < text.size(); ++at) {
            if (text[at] == '#' && at + 2 < text.size()) {
                const int high = CommonUtils::String::HexDigitValue(static_cast<unsigned char>(text[at + 1]));
                const int low = CommonUtils::String::HexDigitValue(static_cast<unsigned char>(text[at + 2]));
                const int byte = high * 16 + low;
                // An escaped "#" has to stay: turning "#2341" into "#41" would make it read as the
                // letter A. The sign tests discard a byte value computed from characters that are
                // not digits.
                if (high >= 0 && low >= 0 && byte > 32 && byte < 127 && byte != '#' &&
                    !std::strchr("()<>[]{}/%", byte)) {
                    text[to++] = static_cast<char>(byte);
                    at += 2;
                    continue;
                }
            }
            text[to++] = text[at];
        }
        text.resize(to);
        return text;
    }
    VYT_CATCH
}

bool Name::SameDecoded(const std::string& first, const std::string& second) {
    // Two quick answers avoid decoding: equal texts match, and different texts without any "#"
    // cannot, as each decodes to itself.
    VYT_TRY {
        if (first == second)
            return true;
        if (first.find('#') == std::string::npos && second.find('#') == std::string::npos)
            return false;
        return Decode(first) == Decode(second);
    }
    VYT_CATCH
}

std::string Name::ToString() const {
    VYT_TRY {
        return Escape(m_text);
    }
    VYT_CATCH
}

std::shared_ptr<Object> Name::Copy() const {
    VYT_TRY {
        return Create(m_text);
    }
    VYT_CATCH
}

} // namespace PDF
