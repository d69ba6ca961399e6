#pragma once

#include "pdf/BaseTypes/Object.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

namespace PDF {

class Cipher;

// A keyed cipher with which the security handler decrypts the strings and
// streams of an encrypted file. The handler sets the key length and the key
// before every use, since each object has a key of its own.
class CryptFilter : public Object {
public:
    static constexpr ObjectType Type = ObjectType::CryptFilter;

    bool IsKindOf(ObjectType type) const override;

    virtual int32_t GetKeyLength() const;
    // Sizes the key: bytes already there stay, new ones are zero.
    virtual void SetKeyLength(int32_t length);
    // Encrypts everything up to the end of the input; the int is not used.
    virtual void Encrypt(std::istream& input, std::ostream& output, int unused) = 0;
    // Decrypts the next `count` bytes of the input (fewer when it ends first).
    virtual void Decrypt(std::istream& input, std::ostream& output, int64_t count) = 0;

    // Copies key-length bytes; a null pointer leaves the key as it is.
    void SetKey(const uint8_t* key);
    const std::vector<uint8_t>& GetKey() const { return m_key; }

protected:
    explicit CryptFilter(int32_t keyLength);

    // Passes up to `count` input bytes (all of them when negative) through the
    // cipher in blocks of 1024 bytes, then its final step, writing as it goes.
    static void runStream(Cipher& cipher, std::istream& input, std::ostream& output, int64_t count);

private:
    int32_t m_keyLength;
    std::vector<uint8_t> m_key;
};

} // namespace PDF
