#pragma once

#include "pdf/BaseTypes/Object.h"

#include <cstdint>
#include <string>

namespace PDF {

// A literal string: bytes of any value, zero bytes included.
class CharString : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::CharString;
    // All bytes of the string.
    static std::shared_ptr<CharString> Create(const std::string& bytes);
    // `length` bytes; 0 gives the empty string, a negative length the bytes
    // up to the first zero byte.
    static std::shared_ptr<CharString> Create(const char* bytes, int length);

    // The bytes, followed by a zero byte.
    const char* GetValue() const { return m_bytes.c_str(); }
    int32_t GetLength() const { return static_cast<int32_t>(m_bytes.size()); }
    const std::string& GetBytes() const { return m_bytes; }

    bool IsKindOf(ObjectType type) const override;
    // "(" bytes ")": every byte is kept; "(", ")" and "\" are escaped with a
    // backslash, CR and LF are written \r and \n (readers turn raw line ends
    // inside strings into LF).
    std::string ToString() const override;
    std::shared_ptr<Object> Copy() const override;

protected:
    explicit CharString(std::string bytes);

private:
    std::string m_bytes;
};

} // namespace PDF
