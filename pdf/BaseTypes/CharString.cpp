/*
 * Keeps a byte string by its length, so zero bytes survive, and writes it in the parenthesised
 * literal form. Copy goes through the std::string factory, which takes the full length and does
 * not stop at a zero byte.
 */
#include "pdf/BaseTypes/CharString.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

#include <cstring>

namespace PDF {

CharString::CharString(std::string bytes) : Object(ObjectType::CharString), m_bytes(std::move(bytes)) {}

std::shared_ptr<CharString> CharString::Create(const std::string& bytes) {
    VYT_TRY {
        return MakeObject<CharString>(bytes);
    }
    VYT_CATCH
}

std::shared_ptr<CharString> CharString::Create(const char* bytes, int length) {
    // For the bytes a, b, zero, c, a length of 4 keeps all four and a length of -1 keeps the two
    // before the zero. A null pointer gives an empty string whatever the length.
    VYT_TRY {
        std::string text;
        if (bytes && length > 0)
            text.assign(bytes, static_cast<size_t>(length));
        else if (bytes && length < 0)
            text.assign(bytes, std::strlen(bytes));
        return MakeObject<CharString>(std::move(text));
    }
    VYT_CATCH
}

bool CharString::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

std::string CharString::ToString() const {
    VYT_TRY {
        std::string result;
        result.reserve(m_bytes.size() + 2);
        result += '(';
        for (char ch : m_bytes) {
            // For example, the four bytes a, (, CR, b come out as the eight characters (a\(\rb).
            switch (ch) {
            case '(':
            case ')':
            case '\\':
                result += '\\';
                result += ch;
                break;
            case '\r':
                result += "\\r";
                break;
            case '\n':
                result += "\\n";
                break;
            default:
                result += ch;
            }
        }
        result += ')';
        return result;
    }
    VYT_CATCH
}

std::shared_ptr<Object> CharString::Copy() const {
    VYT_TRY {
        return Create(m_bytes);
    }
    VYT_CATCH
}

} // namespace PDF
