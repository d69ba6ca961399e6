#pragma once

#include "pdf/Document/Security/CryptFilter.h"

#include <memory>

namespace PDF {

// AES in CBC mode: AES-128 ("AESV2") with a 16-byte key, AES-256 ("AESV3")
// with a 32-byte one. Encrypted data is a 16-byte initialisation
// vector followed by the ciphertext with standard block padding.
class AESCryptFilter : public CryptFilter {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::AESCryptFilter;
    static std::shared_ptr<AESCryptFilter> Create();

    bool IsKindOf(ObjectType type) const override;

    // Writes the ciphertext of a zero vector, without the vector in front.
    void Encrypt(std::istream& input, std::ostream& output, int unused) override;
    void Decrypt(std::istream& input, std::ostream& output, int64_t count) override;
    // Throws "Invalid data" for fewer than 16 bytes; a vector alone gives nothing.
    void Decrypt(const std::vector<uint8_t>& input, std::vector<uint8_t>& output);

protected:
    AESCryptFilter();
};

} // namespace PDF
