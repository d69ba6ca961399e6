/*
 * Checks the key calculations of StandardKeyAlgorithms one by one, without a document or a
 * handler. fileKeyOrMessage chains them in the order that opening a file needs: user password,
 * digest, file key, check against U. It returns the key as hex or the message of the exception, so
 * one comparison with the table covers good and bad rows. The other tests use fixed values, the
 * limits of key lengths and encrypted sample data.
 */
#include "pdf/Document/Security/StandardKeyAlgorithms.h"

#include "SecurityKeyRows.h"
#include "common/Exception.h"
#include "pdf/Document/Security/Cipher.h"

#include <gtest/gtest.h>

#include <algorithm>

using PDF::Cipher;
using PDF::StandardKeyAlgorithms;
using SecurityTest::Bytes;
using SecurityTest::FromHex;
using SecurityTest::Hex;
using SecurityTest::KeyRow;

namespace {

// Length is in bits and the result in bytes, kept within 5 and 16: 128 gives 16, 40 gives 5, and
// 256 gives 32, which is cut to 16. Version 1 and a missing Length mean 5. The crypt filter's own
// length is not considered.
int keyLength(const KeyRow& row) {
    if (row.number("V") == 1 || !row.has("Length"))
        return 5;
    return std::clamp(row.number("Length") / 8, 5, 16);
}

// The file key of a row, or the message of the failed check.
std::string fileKeyOrMessage(const KeyRow& row) {
    try {
        const int n = keyLength(row);
        const int R = row.number("R");
        std::string user = row.text("password");
        // An owner password is not hashed into the file key itself. It first decrypts O to the
        // user password, and from there both roles take the same path.
        if (row["role"] == "owner")
            user = StandardKeyAlgorithms::UserPasswordFromOwner(user, row.bytes("O"), R, n);
        const Bytes digest = StandardKeyAlgorithms::KeyDigest(user, row.bytes("O"), row.number("P"), row.bytes("ID"),
                                                              R, row["EncryptMetadata"] != "false");
        const Bytes key = StandardKeyAlgorithms::FileKey(digest, R, n);
        // Throws when the key does not fit U, so reaching the return means that the password was
        // right.
        StandardKeyAlgorithms::CheckUserKey(key, row.bytes("U"), row.bytes("ID"), R);
        return Hex(key);
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
}

} // namespace

TEST(StandardKeyAlgorithms, PaddedPasswords) {
    const Bytes empty = StandardKeyAlgorithms::PadPassword("");
    EXPECT_EQ(Hex(empty), "28bf4e5e4e758a4164004e56fffa01082e2e00b6d0683e802f0ca9fe6453697a");
    const Bytes view = StandardKeyAlgorithms::PadPassword("view");
    // The four letters come first and the padding fills up from its beginning, so 28 of its 32
    // bytes are used.
    EXPECT_EQ(Hex(view), "76696577" + Hex(Bytes(empty.begin(), empty.begin() + 28)));
    // One byte over the limit: the 33rd is cut off and no padding is added.
    const std::string long33(33, 'x');
    EXPECT_EQ(StandardKeyAlgorithms::PadPassword(long33), Bytes(32, 'x'));
}

TEST(StandardKeyAlgorithms, ObjectKeys) {
    // Independent MD5 computations: number 0x0A0B0C and generation 0x0102 hash
    // low-order byte first; AES adds "sAlT"; at most 16 bytes are kept.
    const Bytes key5 = FromHex("0102030405");
    // An RC4 object key is 5 bytes longer than the file key, here 10.
    EXPECT_EQ(Hex(StandardKeyAlgorithms::RC4ObjectKey(key5, 0x0A0B0C, 0x0102)), "9eb5e77804f6083a6665");
    Bytes key16(16);
    for (int i = 0; i < 16; ++i)
        key16[i] = static_cast<uint8_t>(i);
    // 16 + 5 would be 21 bytes, so the limit of 16 applies.
    EXPECT_EQ(Hex(StandardKeyAlgorithms::RC4ObjectKey(key16, 0x0A0B0C, 0x0102)), "204c3b5c75a7119fd383f8ddffb033a4");
    EXPECT_EQ(Hex(StandardKeyAlgorithms::AESObjectKey(key16, 0x0A0B0C, 0x0102)), "e5ac56a4748961fdabfea4bb74b25302");
    // A file key of 7 bytes tells the two methods apart: RC4 gets 12 bytes, while AES-128 still
    // gets the full 16.
    const Bytes key7(key16.begin(), key16.begin() + 7);
    EXPECT_EQ(Hex(StandardKeyAlgorithms::RC4ObjectKey(key7, 7, 0)), "5a92580a5b4fab5f859f656a");
    EXPECT_EQ(Hex(StandardKeyAlgorithms::AESObjectKey(key7, 7, 0)), "bb66cdfceabce9c8ea5fe22408b22b24");
    // Bits above the third byte of the number and the second of the generation do not count.
    EXPECT_EQ(StandardKeyAlgorithms::RC4ObjectKey(key5, 0x7F0A0B0C, 0x30102), StandardKeyAlgorithms::RC4ObjectKey(key5, 0x0A0B0C, 0x0102));
}

TEST(StandardKeyAlgorithms, KeyLengthsOutOfRangeAreRefused) {
    // The file key is taken from a 16-byte digest, so it cannot be longer than that. 16 itself is
    // allowed, and with revision 2 the digest comes back unchanged.
    const Bytes digest(16, 7);
    EXPECT_THROW(StandardKeyAlgorithms::FileKey(digest, 3, 0), CommonUtils::Exception);
    EXPECT_THROW(StandardKeyAlgorithms::FileKey(digest, 3, 17), CommonUtils::Exception);
    EXPECT_THROW(StandardKeyAlgorithms::RC4ObjectKey(Bytes(20, 1), 1, 0), CommonUtils::Exception);
    EXPECT_EQ(StandardKeyAlgorithms::FileKey(digest, 2, 16), digest);
}

// Keys of files that qpdf encrypted and of the corpus's files, as qpdf reports them.
TEST(StandardKeyAlgorithms, FileKeysMatchQpdf) {
    const auto rows = SecurityTest::LoadKeyRows();
    // A table that failed to load would otherwise let the loop pass without a single comparison.
    ASSERT_GT(rows.size(), 40u);
    for (const auto& row : rows) {
        const std::string result = fileKeyOrMessage(row);
        if (row["expect"] == "bad-hash")
            EXPECT_EQ(result.rfind("Invalid password (Bad hash) at i=", 0), 0u) << row.label() << ": " << result;
        else if (row["expect"] == "bad-padding")
            EXPECT_EQ(result, "Invalid password (Bad padding data)") << row.label();
        else
            EXPECT_EQ(result, row["expect"]) << row.label();
    }
}

TEST(StandardKeyAlgorithms, WrongHashIndex) {
    const auto rows = SecurityTest::LoadKeyRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const KeyRow& r) { return r["case"] == "rc4-128" && r["role"] == "user"; });
    // Must come before the iterator is used, since dereferencing the end is undefined.
    ASSERT_NE(row, rows.end());
    const Bytes key = FromHex((*row)["expect"]);
    // One flipped bit must be reported at its own position. 0 and 15 are the two ends of the range
    // that is compared.
    for (int index : {0, 5, 15}) {
        Bytes U = row->bytes("U");
        U[index] ^= 1;
        try {
            StandardKeyAlgorithms::CheckUserKey(key, U, row->bytes("ID"), 3);
            FAIL() << "changed U accepted";
        } catch (const CommonUtils::Exception& e) {
            EXPECT_EQ(e.getMessageUtf8(), "Invalid password (Bad hash) at i=" + std::to_string(index));
        }
    }
    // Only the first 16 bytes of U count from revision 3 on.
    Bytes U = row->bytes("U");
    U.resize(16);
    EXPECT_NO_THROW(StandardKeyAlgorithms::CheckUserKey(key, U, row->bytes("ID"), 3));
}

// The strings and streams that qpdf encrypted decrypt with the object keys.
TEST(StandardKeyAlgorithms, ObjectKeysDecryptQpdfData) {
    int checked = 0;
    for (const auto& row : SecurityTest::LoadKeyRows()) {
        if (!row.has("string_obj") || row["role"] != "user" || row["expect"].rfind("bad", 0) == 0)
            continue;
        const Bytes fileKey = FromHex(row["expect"]);
        const bool aes = row["CFM"] == "AESV2";
        for (const char* kind : {"string", "stream"}) {
            const std::string prefix(kind);
            const int number = row.number(prefix + "_obj");
            const Bytes data = row.bytes(prefix + "_enc");
            Bytes plain;
            if (aes) {
                const Bytes key = StandardKeyAlgorithms::AESObjectKey(fileKey, number, 0);
                plain = Cipher::Run(Cipher::Algorithm::AES128CBC, false, key, data.data(), data.size());
                // Run is called without the IV, and the data still begins with it. In CBC a block
                // depends on the ciphertext before it, so just the first block comes out
                // meaningless. That block is the stored IV, and dropping its 16 bytes leaves the
                // plain text.
                plain.erase(plain.begin(), plain.begin() + 16);
            } else {
                plain = StandardKeyAlgorithms::RC4(StandardKeyAlgorithms::RC4ObjectKey(fileKey, number, 0), data);
            }
            EXPECT_EQ(Hex(plain), row[prefix + "_plain"]) << row.label() << " " << kind;
            ++checked;
        }
    }
    // A row adds two to the count, one for its string and one for its stream, so at least six rows
    // must have been used.
    EXPECT_GT(checked, 10);
}
