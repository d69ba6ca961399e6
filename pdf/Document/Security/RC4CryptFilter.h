#pragma once

#include "pdf/Document/Security/CryptFilter.h"

#include <memory>

namespace PDF {

// RC4 ("V2" in a crypt-filter dictionary; the only cipher of encryption
// versions 1 to 3). Encrypting and decrypting are the same operation.
class RC4CryptFilter : public CryptFilter {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::RC4CryptFilter;
    static std::shared_ptr<RC4CryptFilter> Create();

    bool IsKindOf(ObjectType type) const override;

    void Encrypt(std::istream& input, std::ostream& output, int unused) override;
    void Decrypt(std::istream& input, std::ostream& output, int64_t count) override;
    void Encrypt(const std::vector<uint8_t>& input, std::vector<uint8_t>& output);
    void Decrypt(const std::vector<uint8_t>& input, std::vector<uint8_t>& output);

protected:
    RC4CryptFilter();
};

} // namespace PDF
