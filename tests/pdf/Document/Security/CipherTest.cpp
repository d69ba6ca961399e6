/*
 * Runs RC4 and AES-128-CBC against known ciphertexts, in one call through Run and in steps through
 * Update and Final, then checks the errors for bad keys. The boolean argument selects encryption
 * when true. Run without a vector argument uses a zero vector, and the AES test arranges its input
 * around that.
 */
#include "pdf/Document/Security/Cipher.h"

#include "SecurityKeyRows.h"
#include "common/Exception.h"

#include <gtest/gtest.h>

#include <string>

using PDF::Cipher;
using SecurityTest::Bytes;
using SecurityTest::FromHex;
using SecurityTest::Hex;

namespace {

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// SP 800-38A, F.2.1 CBC-AES128.Encrypt.
const char* const AesKey = "2b3f4c92420bce57e3989dce43c2c7c5";
const char* const AesIV = "000102030405060708090a0b0c0d0e0f";
const char* const AesPlain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                             "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
// Four blocks without padding, 64 bytes; a padded encryption of the same text is one block longer.
const char* const AesCipher = "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                              "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7";

} // namespace

TEST(Cipher, RC4KnownAnswers) {
    struct Case { const char* key; const char* plain; const char* cipher; } cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    for (const auto& c : cases) {
        const Bytes plain = text(c.plain);
        EXPECT_EQ(Hex(Cipher::Run(Cipher::Algorithm::RC4, true, text(c.key), plain.data(), plain.size())), c.cipher);
        const Bytes encrypted = FromHex(c.cipher);
        // RC4 combines data with a key stream, so the output is as long as the input and each case
        // can be checked in both directions.
        EXPECT_EQ(Cipher::Run(Cipher::Algorithm::RC4, false, text(c.key), encrypted.data(), encrypted.size()), plain);
    }
}

TEST(Cipher, RC4InPiecesEqualsWhole) {
    Bytes data(3000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 31 + 7);
    const Bytes key = FromHex("0102030405");
    const Bytes whole = Cipher::Run(Cipher::Algorithm::RC4, false, key, data.data(), data.size());
    Cipher cipher(Cipher::Algorithm::RC4, false, key);
    // The 32 spare bytes leave room for whatever Final may write; the buffer is then cut to the
    // sum of the returned sizes.
    Bytes pieces(data.size() + 32);
    size_t size = cipher.Update(data.data(), 1000, pieces.data());
    // The key stream must carry on from byte 1000. If it restarted, everything after the first
    // piece would differ from the whole.
    size += cipher.Update(data.data() + 1000, 2000, pieces.data() + size);
    size += cipher.Final(pieces.data() + size);
    pieces.resize(size);
    EXPECT_EQ(pieces, whole);
}

TEST(Cipher, AES128CBCWithZeroVector) {
    // With a zero vector, a first block of P1 xor IV gives the standard's
    // ciphertext; the padding adds one block.
    Bytes plain = FromHex(AesPlain);
    const Bytes iv = FromHex(AesIV);
    // Only the first block needs this change, since CBC mixes each later block with the ciphertext
    // before it, not with the vector.
    for (int i = 0; i < 16; ++i)
        plain[i] ^= iv[i];
    const Bytes encrypted = Cipher::Run(Cipher::Algorithm::AES128CBC, true, FromHex(AesKey), plain.data(), plain.size());
    ASSERT_EQ(encrypted.size(), 80u);
    EXPECT_EQ(Hex(Bytes(encrypted.begin(), encrypted.begin() + 64)), AesCipher);

    // Decrypting vector + ciphertext: the first block is meaningless, the rest is the plain text.
    Bytes data = iv;
    data.insert(data.end(), encrypted.begin(), encrypted.end());
    data[16] = FromHex(AesCipher)[0];
    // The input is 16 + 80 = 96 bytes. Removing the 16 padding bytes leaves 80: one block from
    // decrypting the vector itself, then the 64 bytes of plain text, whose first block is
    // recovered by mixing with the vector in front of it.
    const Bytes decrypted = Cipher::Run(Cipher::Algorithm::AES128CBC, false, FromHex(AesKey), data.data(), data.size());
    ASSERT_EQ(decrypted.size(), 80u);
    EXPECT_EQ(Hex(Bytes(decrypted.begin() + 16, decrypted.end())), AesPlain);
}

TEST(Cipher, Failures) {
    const Bytes data(32, 0x55);
    // AES-128 takes 16 key bytes, no more, no less; nobody takes an empty key.
    for (const Bytes& key : {Bytes(5, 1), Bytes(17, 1)}) {
        // The constructor itself has to throw, as no data is ever passed to the cipher.
        try {
            Cipher cipher(Cipher::Algorithm::AES128CBC, false, key);
            FAIL() << "key of " << key.size() << " bytes accepted";
        } catch (const CommonUtils::Exception& e) {
            EXPECT_EQ(e.getMessageUtf8(), "EVP_CipherInit_ex error");
        }
    }
    EXPECT_THROW(Cipher(Cipher::Algorithm::RC4, false, Bytes()), CommonUtils::Exception);
    // A wrong key shows as bad padding at the end.
    const Bytes encrypted = Cipher::Run(Cipher::Algorithm::AES128CBC, true, Bytes(16, 1), data.data(), data.size());
    try {
        // All blocks are decrypted before the padding can be judged, so the error comes from the
        // final step. A wrong key could by chance give valid padding, but with these fixed keys
        // and data the result is repeatable.
        Cipher::Run(Cipher::Algorithm::AES128CBC, false, Bytes(16, 2), encrypted.data(), encrypted.size());
        FAIL() << "wrong key accepted";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "EVP_CipherFinal_ex error");
    }
}
