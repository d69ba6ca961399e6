/*
 * Checks a password against the hash stored in U or O and, when it matches, unwraps the file key
 * from UE or OE. Both paths run Hash twice over the same password: first with the validation salt,
 * to compare, then with the key salt, to get the key that unwrap decrypts with. The sizes are
 * checked before any byte is read at a fixed offset.
 */
#include "pdf/Document/Security/AES256KeyAlgorithms.h"

#include "common/Exception.h"
#include "pdf/Document/Security/Cipher.h"

#include <openssl/evp.h>

#include <algorithm>

namespace PDF {

namespace {

using Bytes = AES256KeyAlgorithms::Bytes;

// U and O are laid out as 32 bytes of hash, 8 of validation salt and 8 of key salt, 48 in all; the
// salts start at offsets 32 and 40.
constexpr size_t SaltSize = 8;
constexpr size_t HashSize = 32;
constexpr size_t UserKeySize = 48;

Bytes digest(const EVP_MD* type, const uint8_t* data, size_t size) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(data, size, out.data(), &length, type, nullptr) != 1)
        VYT_THROW("EVP_Digest error");
    out.resize(length);
    return out;
}

// The iterated hash of revision 6: each round encrypts 64 copies of
// password, hash and user key with AES-128-CBC keyed by the hash, and hashes
// the result with SHA-256, -384 or -512 as the first 16 bytes pick. At least
// 64 rounds, then until the last encrypted byte is at most the round - 32.
Bytes iterate(const std::string& password, Bytes hash, const Bytes& userKey) {
    Bytes round;
    Bytes encrypted;
    for (int i = 0;; ) {
        round.clear();
        for (int copy = 0; copy < 64; ++copy) {
            round.insert(round.end(), password.begin(), password.end());
            round.insert(round.end(), hash.begin(), hash.end());
            round.insert(round.end(), userKey.begin(), userKey.end());
        }
        // The hash is 32, 48 or 64 bytes long, so it can always give 16 bytes of key and the next
        // 16 as vector. The 64 copies make the input a multiple of 16, which running without
        // padding needs.
        const Bytes key(hash.begin(), hash.begin() + 16);
        encrypted = Cipher::Run(Cipher::Algorithm::AES128CBC, true, key, round.data(), round.size(),
                                hash.data() + 16, false);
        // 256 leaves 1 when divided by 3, so the byte sum has the same remainder as the 16 bytes
        // read as one big number. A sum of 5 leaves 2 and picks SHA-512.
        unsigned sum = 0;
        for (size_t k = 0; k < 16; ++k)
            sum += encrypted[k];
        const EVP_MD* types[] = {EVP_sha256(), EVP_sha384(), EVP_sha512()};
        hash = digest(types[sum % 3], encrypted.data(), encrypted.size());
        ++i;
        // `i` already counts the round just done: after round 64 the last byte must be at most 32,
        // after round 65 at most 33. By round 287 the limit is 255, so the loop always ends.
        if (i >= 64 && static_cast<int>(encrypted.back()) <= i - 32)
            break;
    }
    // The last digest may be 48 or 64 bytes; only its first 32 count.
    hash.resize(HashSize);
    return hash;
}

// The 32-byte file key wrapped in UE or OE: AES-256-CBC, zero vector, no padding.
Bytes unwrap(const Bytes& key, const Bytes& wrapped) {
    const uint8_t zero[16] = {};
    return Cipher::Run(Cipher::Algorithm::AES256CBC, false, key, wrapped.data(), HashSize, zero, false);
}

// Longer values are accepted, as the callers read only the leading 48 and 32 bytes.
void checkSizes(const Bytes& key, const Bytes& wrapped) {
    if (key.size() < UserKeySize || wrapped.size() < HashSize)
        VYT_THROW("Invalid password data");
}

} // namespace

// The cut to 127 counts bytes, not characters, and the shortened password also feeds the rounds.
// `salt` must point to 8 readable bytes.
Bytes AES256KeyAlgorithms::Hash(const std::string& password, const uint8_t* salt, const Bytes& userKey, int R) {
    VYT_TRY {
        const std::string used = password.substr(0, 127);
        Bytes input(used.begin(), used.end());
        input.insert(input.end(), salt, salt + SaltSize);
        input.insert(input.end(), userKey.begin(), userKey.end());
        Bytes hash = digest(EVP_sha256(), input.data(), input.size());
        return R >= 6 ? iterate(used, hash, userKey) : hash;
    }
    VYT_CATCH
}

Bytes AES256KeyAlgorithms::UserFileKey(const std::string& password, const Bytes& U, const Bytes& UE, int R) {
    VYT_TRY {
        checkSizes(U, UE);
        if (Hash(password, U.data() + HashSize, Bytes(), R) != Bytes(U.begin(), U.begin() + HashSize))
            VYT_THROW("Invalid password (Bad hash)");
        return unwrap(Hash(password, U.data() + HashSize + SaltSize, Bytes(), R), UE);
    }
    VYT_CATCH
}

// U is cut to exactly 48 bytes because all of `userKey` is hashed, and trailing bytes would change
// the result.
Bytes AES256KeyAlgorithms::OwnerFileKey(const std::string& password, const Bytes& O, const Bytes& U, const Bytes& OE,
                                        int R) {
    VYT_TRY {
        checkSizes(O, OE);
        checkSizes(U, OE);
        const Bytes userKey(U.begin(), U.begin() + UserKeySize);
        if (Hash(password, O.data() + HashSize, userKey, R) != Bytes(O.begin(), O.begin() + HashSize))
            VYT_THROW("Invalid password (Bad hash)");
        return unwrap(Hash(password, O.data() + HashSize + SaltSize, userKey, R), OE);
    }
    VYT_CATCH
}

} // namespace PDF
