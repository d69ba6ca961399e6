/*
 * Tests the RC4 and AES filters through their byte-vector and stream forms, comparing the two with
 * each other, with known answers and with data built directly by Cipher. The AES filter is
 * asymmetric: decryption takes the vector from the first 16 bytes, while encryption writes only
 * ciphertext made with a zero vector. AES tests therefore prepend a vector themselves before
 * decrypting. Failures are compared by exception message.
 */
#include "pdf/Document/Security/AESCryptFilter.h"
#include "pdf/Document/Security/RC4CryptFilter.h"

#include "SecurityKeyRows.h"
#include "TestSupport.h"
#include "common/Exception.h"
#include "pdf/Document/Security/Cipher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

using PDF::AESCryptFilter;
using PDF::ObjectType;
using PDF::RC4CryptFilter;
using SecurityTest::Bytes;
using SecurityTest::FromHex;
using SecurityTest::Hex;

namespace {

// Gives repeatable data in which a shorter pattern is a prefix of a longer one; pattern(16) also
// serves as an AES key or vector.
Bytes pattern(size_t size) {
    Bytes data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(i * 13 + 5);
    return data;
}

std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
Bytes asBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

template <class Filter>
std::shared_ptr<Filter> keyed(const Bytes& key) {
    auto filter = Filter::Create();
    // The length has to be set before the key, because SetKey receives a bare pointer and cannot
    // know how many bytes follow. With the RC4 default of 5, the three-byte key "Key" would be
    // read past its end.
    filter->SetKeyLength(static_cast<int32_t>(key.size()));
    filter->SetKey(key.data());
    return filter;
}

// IV followed by AES-128-CBC ciphertext of `plain` with standard padding.
Bytes aesData(const Bytes& key, const Bytes& iv, const Bytes& plain) {
    Bytes data = iv;
    // Padding adds 1 to 16 bytes, so 40 plain bytes become 48 of ciphertext and 64 in the result
    // with the vector.
    const Bytes encrypted = PDF::Cipher::Run(PDF::Cipher::Algorithm::AES128CBC, true, key, plain.data(), plain.size(), iv.data());
    data.insert(data.end(), encrypted.begin(), encrypted.end());
    return data;
}

// Returns a marker text when nothing is thrown, so a missing failure shows up as a readable
// mismatch. Exceptions of other types pass through.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "(no exception)";
}

} // namespace

TEST(CryptFilter, KindsAndKeys) {
    auto rc4 = RC4CryptFilter::Create();
    auto aes = AESCryptFilter::Create();
    for (auto code : {ObjectType::RC4CryptFilter, ObjectType::CryptFilter, ObjectType::Object})
        EXPECT_TRUE(rc4->IsKindOf(code));
    for (auto code : {ObjectType::AESCryptFilter, ObjectType::CryptFilter, ObjectType::Object})
        EXPECT_TRUE(aes->IsKindOf(code));
    EXPECT_FALSE(rc4->IsKindOf(ObjectType::AESCryptFilter));
    EXPECT_FALSE(aes->IsKindOf(ObjectType::RC4CryptFilter));
    EXPECT_FALSE(aes->IsKindOf(ObjectType::SecurityHandler));
    EXPECT_EQ(rc4->GetStoredType(), ObjectType::CryptFilter);

    EXPECT_EQ(rc4->GetKeyLength(), 5);
    EXPECT_EQ(aes->GetKeyLength(), 16);
    // A key that was never set reads as zero bytes of the default length.
    EXPECT_EQ(rc4->GetKey(), Bytes(5, 0));
    const Bytes key = FromHex("0102030405");
    rc4->SetKey(key.data());
    // Passing null leaves the earlier key in place, as the bytes 01 to 05 expected below show.
    rc4->SetKey(nullptr);
    rc4->SetKeyLength(7);  // bytes there stay, new ones are zero
    EXPECT_EQ(Hex(rc4->GetKey()), "01020304050000");
    rc4->SetKeyLength(3);
    EXPECT_EQ(Hex(rc4->GetKey()), "010203");
}

TEST(CryptFilter, RC4RoundTrips) {
    const Bytes key = FromHex("0102030405");
    auto filter = keyed<RC4CryptFilter>(key);
    // The sizes cover empty input, a short one, a round 1024 and one that is no multiple of it.
    // The same filter serves them all, so each call must start the key stream afresh; otherwise
    // the vector and stream results would differ.
    for (size_t size : {size_t(0), size_t(9), size_t(1024), size_t(3001)}) {
        const Bytes plain = pattern(size);
        Bytes encrypted, decrypted;
        filter->Encrypt(plain, encrypted);
        filter->Decrypt(encrypted, decrypted);
        EXPECT_EQ(decrypted, plain) << size;
        EXPECT_EQ(encrypted.size(), size);

        std::istringstream plainStream(asString(plain));
        std::ostringstream encryptedStream;
        // The whole input is encrypted although the count is 0, whereas the Decrypt call below is
        // given the real size.
        filter->Encrypt(plainStream, encryptedStream, 0);
        EXPECT_EQ(encryptedStream.str(), asString(encrypted)) << size;
        std::istringstream back(encryptedStream.str());
        std::ostringstream decryptedStream;
        filter->Decrypt(back, decryptedStream, static_cast<int64_t>(size));
        EXPECT_EQ(decryptedStream.str(), asString(plain)) << size;
    }
    // Known answer through the filter.
    auto kat = keyed<RC4CryptFilter>(asBytes("Key"));
    Bytes out;
    kat->Encrypt(asBytes("Plaintext"), out);
    EXPECT_EQ(Hex(out), "bbf316e8d940af0ad3");
}

TEST(CryptFilter, RC4StreamStopsAfterCount) {
    auto filter = keyed<RC4CryptFilter>(FromHex("0a0b0c0d0e"));
    const Bytes plain = pattern(2500);
    Bytes encrypted;
    filter->Encrypt(plain, encrypted);
    // The word placed behind the data must still be unread after decryption, as a reader of the
    // enclosing file continues from that position.
    std::istringstream input(asString(encrypted) + "endstream");
    std::ostringstream output;
    filter->Decrypt(input, output, 2500);
    EXPECT_EQ(output.str(), asString(plain));
    std::string rest;
    input >> rest;
    EXPECT_EQ(rest, "endstream");
    // A count beyond the input's end takes what there is.
    std::istringstream shortInput(asString(encrypted).substr(0, 100));
    std::ostringstream shortOutput;
    // RC4 has no padding or block size, so the first 100 encrypted bytes decrypt to exactly the
    // first 100 plain bytes.
    filter->Decrypt(shortInput, shortOutput, 5000);
    EXPECT_EQ(shortOutput.str(), asString(plain).substr(0, 100));
}

TEST(CryptFilter, AESDecryptsVectorAndCiphertext) {
    const Bytes key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    auto filter = keyed<AESCryptFilter>(key);
    // One block after the vector holds 0 to 15 plain bytes.
    for (size_t size : {size_t(0), size_t(1), size_t(15)}) {
        const Bytes plain = pattern(size);
        const Bytes data = aesData(key, iv, plain);
        ASSERT_EQ(data.size(), 32u);
        Bytes out;
        filter->Decrypt(data, out);
        EXPECT_EQ(out, plain) << size;
    }
    // SP 800-38A F.2.1 as a PDF would hold it (with a padding block added).
    const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const Bytes data = aesData(key, iv, plain);
    // Skips the 16-byte vector and takes two blocks; the padding block after them is not part of
    // the published answer.
    EXPECT_EQ(Hex(Bytes(data.begin() + 16, data.begin() + 48)),
              "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
    Bytes out;
    filter->Decrypt(data, out);
    EXPECT_EQ(out, plain);
}

TEST(CryptFilter, AESStreamEqualsVectorForm) {
    const Bytes key = pattern(16);
    auto filter = keyed<AESCryptFilter>(key);
    // The vector and 2,992 bytes of ciphertext, read in three blocks.
    const Bytes data = aesData(key, FromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f"), pattern(2980));
    ASSERT_EQ(data.size(), 3008u);
    Bytes vectorForm;
    filter->Decrypt(data, vectorForm);
    EXPECT_EQ(vectorForm, pattern(2980));
    std::istringstream input(asString(data) + "trailing");
    std::ostringstream output;
    filter->Decrypt(input, output, 3008);
    EXPECT_EQ(output.str(), asString(vectorForm));
    std::string rest;
    input >> rest;
    EXPECT_EQ(rest, "trailing");
}

TEST(CryptFilter, AESEncryptWritesZeroVectorCiphertext) {
    const Bytes key = pattern(16);
    auto filter = keyed<AESCryptFilter>(key);
    for (size_t size : {size_t(0), size_t(16), size_t(2049)}) {
        std::istringstream input(asString(pattern(size)));
        std::ostringstream output;
        filter->Encrypt(input, output, 0);
        // A whole padding block is added even when the size is already a multiple of 16: 0 gives
        // 16, 16 gives 32 and 2049 gives 2064.
        EXPECT_EQ(output.str().size(), (size / 16 + 1) * 16) << size;
        Bytes out;
        // Encrypt does not write its zero vector, but Decrypt expects one in front, so 16 zero
        // bytes are supplied here.
        Bytes data(16, 0);
        const std::string encrypted = output.str();
        data.insert(data.end(), encrypted.begin(), encrypted.end());
        filter->Decrypt(data, out);
        EXPECT_EQ(out, pattern(size)) << size;
    }
}

TEST(CryptFilter, AESFailures) {
    // The log path is kept for the last check, which looks for a trace of the failures provoked
    // below.
    const std::string log = VytTest::EnsureLog();
    const Bytes key = pattern(16);
    auto filter = keyed<AESCryptFilter>(key);
    Bytes out;
    // Fifteen bytes cannot even hold the vector, so both forms reject them.
    EXPECT_EQ(messageOf([&] { filter->Decrypt(pattern(15), out); }), "Invalid data");
    std::istringstream shortStream(asString(pattern(15)));
    std::ostringstream sink;
    EXPECT_EQ(messageOf([&] { filter->Decrypt(shortStream, sink, 15); }), "Invalid data");

    // A vector without ciphertext, in either form, stands for nothing.
    filter->Decrypt(pattern(16), out);
    EXPECT_TRUE(out.empty());
    std::istringstream vectorOnly(asString(pattern(16)));
    filter->Decrypt(vectorOnly, sink, 16);
    std::istringstream vectorAtEnd(asString(pattern(16)));
    // The count promises 84 bytes after the vector but the input ends there; this is treated like
    // a count of exactly 16. The sink is shared with the calls above, so the check below also
    // shows that the rejected stream wrote nothing.
    filter->Decrypt(vectorAtEnd, sink, 100);
    EXPECT_TRUE(sink.str().empty());

    // A wrong key shows as a padding failure; ciphertext that is not whole blocks fails too.
    const Bytes data = aesData(key, pattern(16), pattern(40));
    auto wrong = keyed<AESCryptFilter>(Bytes(16, 0x42));
    EXPECT_EQ(messageOf([&] { wrong->Decrypt(data, out); }), "EVP_CipherFinal_ex error");
    // Dropping one byte leaves 47 bytes of ciphertext, and the incomplete last block is noticed
    // only in the final step.
    EXPECT_EQ(messageOf([&] { filter->Decrypt(Bytes(data.begin(), data.end() - 1), out); }), "EVP_CipherFinal_ex error");
    // AES-128 takes 16 key bytes only.
    auto shortKey = keyed<AESCryptFilter>(Bytes(5, 1));
    EXPECT_EQ(messageOf([&] { shortKey->Decrypt(data, out); }), "EVP_CipherInit_ex error");

    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The exceptions were caught by the test, yet the filter must have logged them under its own
    // method name.
    EXPECT_NE(text.find("PDF::AESCryptFilter::Decrypt(): Exception: [") , std::string::npos) << text;
}
