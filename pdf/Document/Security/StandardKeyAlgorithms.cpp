/*
 * Derives PDF encryption keys from passwords through static functions that keep no state between
 * calls. Opening a file runs as a chain: KeyDigest hashes the password completed by PadPassword,
 * FileKey turns that digest into the file key, and CheckUserKey throws unless the key fits U. An
 * owner password takes one step more: UserPasswordFromOwner recovers the user password, which then
 * enters the same chain. The file key is the base for the per-object keys, which RC4ObjectKey and
 * AESObjectKey both get from one shared helper.
 */
#include "pdf/Document/Security/StandardKeyAlgorithms.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "pdf/Document/Security/Cipher.h"

#include <algorithm>

namespace PDF {

// Serves twice: as fill for short passwords and as the known plaintext that CheckUserKey compares
// or hashes. A changed byte would therefore alter every derived key and the check as well.
const uint8_t StandardKeyAlgorithms::Padding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

namespace {

using Bytes = StandardKeyAlgorithms::Bytes;

// The upper bound is the size of an MD5 digest, since keys are cut from the front of one. Callers
// run this before they form begin() + length, which would otherwise pass the end of the digest.
void checkLength(int length) {
    if (length < 1 || length > 16)
        VYT_THROW("Invalid key length %i", length);
}

Bytes md5(const Bytes& data) {
    CommonUtils::MD5 md5;
    md5.updateAll(data.data(), data.size());
    Bytes digest(16);
    md5.getDigest(digest.data());
    return digest;
}

// Varies the key for one RC4 pass by XORing each byte with the round number. Round 0 gives the key
// back unchanged.
Bytes xorKey(const Bytes& key, int round) {
    Bytes result(key);
    for (auto& byte : result)
        byte = static_cast<uint8_t>(byte ^ round);
    return result;
}

// A 5-byte file key without the salt makes 10 hashed bytes and so a 10-byte object key; a 16-byte
// file key makes 21 and is held to the 16 bytes MD5 yields.
Bytes objectKey(const Bytes& fileKey, int objectNumber, int generation, bool aes) {
    checkLength(static_cast<int>(fileKey.size()));
    Bytes input(fileKey);
    input.push_back(static_cast<uint8_t>(objectNumber));
    input.push_back(static_cast<uint8_t>(objectNumber >> 8));
    input.push_back(static_cast<uint8_t>(objectNumber >> 16));
    input.push_back(static_cast<uint8_t>(generation));
    input.push_back(static_cast<uint8_t>(generation >> 8));
    if (aes)
        input.insert(input.end(), {0x73, 0x41, 0x6C, 0x54});
    Bytes digest = md5(input);
    digest.resize(std::min<size_t>(input.size(), 16));
    return digest;
}

} // namespace

// An empty password becomes the whole of Padding, an 8-byte one is followed by its first 24 bytes,
// and one of 32 bytes or more is cut with no fill.
Bytes StandardKeyAlgorithms::PadPassword(const std::string& password) {
    VYT_TRY {
        const size_t used = std::min<size_t>(password.size(), 32);
        Bytes padded(password.begin(), password.begin() + used);
        padded.insert(padded.end(), Padding, Padding + (32 - used));
        return padded;
    }
    VYT_CATCH
}

// The parts must be appended in exactly this order, as the hash depends on it. P is made unsigned
// first so that its bit pattern is split: -4 adds FC FF FF FF.
Bytes StandardKeyAlgorithms::KeyDigest(const std::string& userPassword, const Bytes& O, int32_t P,
                                       const Bytes& id, int R, bool encryptMetadata) {
    VYT_TRY {
        Bytes input = PadPassword(userPassword);
        input.insert(input.end(), O.begin(), O.end());
        const uint32_t p = static_cast<uint32_t>(P);
        input.insert(input.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)});
        input.insert(input.end(), id.begin(), id.end());
        if (R > 3 && !encryptMetadata)
            input.insert(input.end(), {0xFF, 0xFF, 0xFF, 0xFF});
        return md5(input);
    }
    VYT_CATCH
}

// The digest must hold at least 16 bytes; a shorter one throws before any iterator is moved past
// its end.
Bytes StandardKeyAlgorithms::FileKey(const Bytes& keyDigest, int R, int length) {
    VYT_TRY {
        checkLength(length);
        if (keyDigest.size() < 16)
            VYT_THROW("Invalid key digest");
        Bytes key(keyDigest.begin(), keyDigest.begin() + length);
        if (R > 2) {
            for (int round = 0; round < 50; ++round) {
                key = md5(key);
                // The next round must hash just the key's own bytes, so the 16-byte digest is cut
                // each time. UserPasswordFromOwner differs here: it rehashes full digests and cuts
                // once at the end.
                key.resize(length);
            }
        }
        return key;
    }
    VYT_CATCH
}

// RC4 keeps the length, so a 32-byte O gives 32 bytes with the padding still attached. PadPassword
// leaves such a text as it is, so the result can go straight to KeyDigest.
std::string StandardKeyAlgorithms::UserPasswordFromOwner(const std::string& ownerPassword, const Bytes& O,
                                                         int R, int length) {
    VYT_TRY {
        checkLength(length);
        Bytes digest = md5(PadPassword(ownerPassword));
        if (R > 2) {
            for (int round = 0; round < 50; ++round)
                digest = md5(digest);
        }
        const Bytes key(digest.begin(), digest.begin() + length);
        Bytes data(O);
        if (R > 2) {
            // Twenty passes, each under its own variant of the key; the last, round 0, uses the
            // key itself.
            for (int round = 19; round >= 0; --round)
                data = RC4(xorKey(key, round), data);
        } else {
            data = RC4(key, data);
        }
        return std::string(data.begin(), data.end());
    }
    VYT_CATCH
}

// Returns quietly when the key fits. For R > 2 the expected value is computed and compared with U;
// otherwise U is decrypted and must give Padding.
void StandardKeyAlgorithms::CheckUserKey(const Bytes& fileKey, const Bytes& U, const Bytes& id, int R) {
    VYT_TRY {
        if (R > 2) {
            Bytes input(Padding, Padding + 32);
            input.insert(input.end(), id.begin(), id.end());
            Bytes hash = RC4(fileKey, md5(input));
            // The pass above stands for round 0, so these nineteen complete the twenty.
            for (int round = 1; round <= 19; ++round)
                hash = RC4(xorKey(fileKey, round), hash);
            for (int i = 0; i < 16; ++i) {
                // A short U fails at its first absent byte: with 10 matching bytes the error names
                // i=10.
                if (i >= static_cast<int>(U.size()) || hash[i] != U[i])
                    VYT_THROW("Invalid password (Bad hash) at i=%i", i);
            }
        } else {
            const Bytes padding = RC4(fileKey, U);
            // The size is tested first because std::equal reads as many bytes of Padding as the
            // decrypted data has.
            if (padding.size() != 32 || !std::equal(padding.begin(), padding.end(), Padding))
                VYT_THROW("Invalid password (Bad padding data)");
        }
    }
    VYT_CATCH
}

Bytes StandardKeyAlgorithms::RC4ObjectKey(const Bytes& fileKey, int objectNumber, int generation) {
    VYT_TRY { return objectKey(fileKey, objectNumber, generation, false); }
    VYT_CATCH
}

Bytes StandardKeyAlgorithms::AESObjectKey(const Bytes& fileKey, int objectNumber, int generation) {
    VYT_TRY { return objectKey(fileKey, objectNumber, generation, true); }
    VYT_CATCH
}

Bytes StandardKeyAlgorithms::RC4(const Bytes& key, const Bytes& data) {
    VYT_TRY { return Cipher::Run(Cipher::Algorithm::RC4, false, key, data.data(), data.size()); }
    VYT_CATCH
}

} // namespace PDF
