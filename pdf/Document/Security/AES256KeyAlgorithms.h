#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PDF {

// The key computations of the standard security handler for AES-256
// (revisions 5 and 6, "AESV3"): the password checks against U and O and the
// 32-byte file key unwrapped from UE or OE. Every object is decrypted with
// the file key itself.
class AES256KeyAlgorithms {
public:
    using Bytes = std::vector<uint8_t>;

    // The password hash over the password (its first 127 bytes), an 8-byte
    // salt and, for the owner password, the 48 bytes of U: SHA-256 for R 5,
    // the iterated SHA-256/384/512 hash for R 6. 32 bytes.
    static Bytes Hash(const std::string& password, const uint8_t* salt, const Bytes& userKey, int R);

    // The file key when `password` is the user password (checked against
    // U's first 32 bytes with U's validation salt, unwrapped from UE with
    // the key salt). O and U hold at least 48 bytes, OE and UE 32. Throws
    // "Invalid password (Bad hash)" when the password does not check out.
    static Bytes UserFileKey(const std::string& password, const Bytes& U, const Bytes& UE, int R);
    // The same for the owner password, against O and OE (U takes part).
    static Bytes OwnerFileKey(const std::string& password, const Bytes& O, const Bytes& U, const Bytes& OE,
                              int R);
};

} // namespace PDF
