/*
 * Checks MD5 against known digests, then that the result does not depend on how the input is cut
 * up or on whether it is read as text or as raw bytes.
 */
#include "common/MD5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using CommonUtils::MD5;

TEST(MD5, Rfc1321Vectors) {
    struct Case { const char* input; const char* digest; } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& c : cases) {
        MD5 md5;
        // The length leaves out the terminating zero, so the first case feeds 0 bytes.
        md5.update(c.input, static_cast<int>(std::string(c.input).size()));
        EXPECT_EQ(md5.getHash(), c.digest) << c.input;
    }
}

TEST(MD5, PiecesAndEmptyUpdates) {
    std::vector<unsigned char> data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7 + 3);
    MD5 whole;
    whole.update(data.data(), 1000);
    MD5 pieces;
    // Ten pieces of 100 bytes do not line up with MD5's 64-byte blocks, so partial blocks must be
    // carried over. Zero and negative lengths in between must change nothing.
    for (int i = 0; i < 10; ++i) {
        pieces.update(data.data() + 100 * i, 100);
        pieces.update(data.data(), 0);
        pieces.update(data.data(), -5);
    }
    std::string expected = whole.getHash();
    EXPECT_EQ(pieces.getHash(), expected);

    MD5 raw;
    raw.update(data.data(), 1000);
    uint8_t digest[16];
    raw.getDigest(digest);
    char hex[33];
    // Each snprintf writes two digits and a zero that the next one overwrites; the last zero lands
    // at index 32, hence 33 characters.
    for (int i = 0; i < 16; ++i)
        snprintf(hex + 2 * i, 3, "%02X", digest[i]);
    EXPECT_EQ(std::string(hex), expected);
}
