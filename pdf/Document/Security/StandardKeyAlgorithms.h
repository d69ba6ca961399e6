#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PDF {

// The key computations of the PDF standard security handler for revisions 2
// to 4 (ISO 32000-1, 7.6.3): file keys from passwords, the password checks
// and the per-object keys. Key lengths are in bytes, 1 to 16.
class StandardKeyAlgorithms {
public:
    using Bytes = std::vector<uint8_t>;

    // The 32 bytes that complete a short password.
    static const uint8_t Padding[32];

    // The first 32 bytes of the password, completed with the padding string.
    static Bytes PadPassword(const std::string& password);

    // MD5 over the padded user password, O, P (low-order byte first), the
    // file identifier and, when R > 3 and metadata stays in clear, FF FF FF FF.
    static Bytes KeyDigest(const std::string& userPassword, const Bytes& O, int32_t P, const Bytes& id,
                           int R, bool encryptMetadata);

    // The file key of `length` bytes: the digest's first bytes, after 50
    // further rounds of MD5 for R > 2.
    static Bytes FileKey(const Bytes& keyDigest, int R, int length);

    // The user password that O holds encrypted under the owner password.
    static std::string UserPasswordFromOwner(const std::string& ownerPassword, const Bytes& O, int R,
                                             int length);

    // Checks the file key against U; throws "Invalid password (Bad hash) at
    // i=%i" (R > 2, first 16 bytes of U) or "Invalid password (Bad padding
    // data)" (R 2) when the key is wrong.
    static void CheckUserKey(const Bytes& fileKey, const Bytes& U, const Bytes& id, int R);

    // Per-object keys: MD5 over the file key, the object number's low three
    // bytes and the generation's low two (low-order first), and for AES the
    // salt "sAlT"; the key is the digest's first min(hashed bytes, 16).
    static Bytes RC4ObjectKey(const Bytes& fileKey, int objectNumber, int generation);
    static Bytes AESObjectKey(const Bytes& fileKey, int objectNumber, int generation);

    // RC4 of a whole buffer with the given key (encryption and decryption
    // are the same).
    static Bytes RC4(const Bytes& key, const Bytes& data);
};

} // namespace PDF
