/*
 * Holds a byte string of any content and turns it into hexadecimal text or, when it carries UTF-16
 * text, into a Unicode string. The text overload of Create puts the FE FF mark in front,
 * HasUnicodeMark looks for it, and ToUnicodeString skips it.
 */
#include "pdf/BaseTypes/HexString.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

namespace PDF {

HexString::HexString(std::string bytes) : Object(ObjectType::HexString), m_bytes(std::move(bytes)) {}

std::shared_ptr<HexString> HexString::Create(const uint8_t* bytes, int length) {
    VYT_TRY {
        std::string copy;
        if (bytes && length > 0)
            copy.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
        return MakeObject<HexString>(std::move(copy));
    }
    VYT_CATCH
}

// A moved-from string has an unspecified value, so the argument is cleared to leave it reliably
// empty.
std::shared_ptr<HexString> HexString::Create(std::string&& bytes) {
    VYT_TRY {
        std::shared_ptr<HexString> result = MakeObject<HexString>(std::move(bytes));
        bytes.clear();
        return result;
    }
    VYT_CATCH
}

std::shared_ptr<HexString> HexString::Create(const icu::UnicodeString& text) {
    VYT_TRY {
        std::string bytes;
        bytes.reserve(2 + 2 * static_cast<size_t>(text.length()));
        bytes += '\xFE';
        bytes += '\xFF';
        for (int32_t i = 0; i < text.length(); ++i) {
            // The high byte goes first: "A" (0041) gives FE FF 00 41. A character outside the
            // basic plane is two code units and takes four bytes.
            char16_t unit = text.charAt(i);
            bytes += static_cast<char>(unit >> 8);
            bytes += static_cast<char>(unit & 0xFF);
        }
        return MakeObject<HexString>(std::move(bytes));
    }
    VYT_CATCH
}

bool HexString::HasUnicodeMark() const {
    // The mark alone does not count, as no text follows it.
    return m_bytes.size() > 2 && static_cast<uint8_t>(m_bytes[0]) == 0xFE &&
           static_cast<uint8_t>(m_bytes[1]) == 0xFF;
}

icu::UnicodeString HexString::ToUnicodeString() const {
    // The first two bytes are skipped whatever they are. The size test also keeps size() - 2 from
    // wrapping around.
    VYT_TRY {
        if (m_bytes.size() <= 2)
            return icu::UnicodeString();
        return CommonUtils::String::UTF16BEToUnicodeString(GetValue() + 2, m_bytes.size() - 2);
    }
    VYT_CATCH
}

bool HexString::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

std::string HexString::ToString() const {
    VYT_TRY {
        return "<" + CommonUtils::String::BytesToHex(GetValue(), m_bytes.size()) + ">";
    }
    VYT_CATCH
}

std::shared_ptr<Object> HexString::Copy() const {
    // The temporary is needed because the string overload of Create takes an rvalue; this object
    // keeps its bytes.
    VYT_TRY {
        return Create(std::string(m_bytes));
    }
    VYT_CATCH
}

} // namespace PDF
