#pragma once

#include "pdf/BaseTypes/Object.h"

#include <cstdint>
#include <string>

#include <unicode/unistr.h>

namespace PDF {

// A hexadecimal string: bytes of any value, written as hexadecimal digits.
class HexString : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::HexString;
    // A copy of `length` bytes; 0 (or no bytes) gives the empty string.
    static std::shared_ptr<HexString> Create(const uint8_t* bytes, int length);
    // Takes the bytes over.
    static std::shared_ptr<HexString> Create(std::string&& bytes);
    // FE FF followed by the text's UTF-16BE code units.
    static std::shared_ptr<HexString> Create(const icu::UnicodeString& text);

    const uint8_t* GetValue() const { return reinterpret_cast<const uint8_t*>(m_bytes.data()); }
    int32_t GetLength() const { return static_cast<int32_t>(m_bytes.size()); }
    const std::string& GetBytes() const { return m_bytes; }

    // Longer than two bytes and starting FE FF.
    bool HasUnicodeMark() const;
    // The bytes after the first two, read as UTF-16BE; callers test
    // HasUnicodeMark first.
    icu::UnicodeString ToUnicodeString() const;

    bool IsKindOf(ObjectType type) const override;
    // "<", two upper-case digits per byte, ">".
    std::string ToString() const override;
    std::shared_ptr<Object> Copy() const override;

protected:
    explicit HexString(std::string bytes);

private:
    std::string m_bytes;
};

} // namespace PDF
