/*
 * Computes the MD5 digest of data that arrives in pieces. MD5Update counts the bits, keeps an
 * unfinished 64-byte block in the context and passes each full block to MD5Transform, which mixes
 * it into the four state words. MD5Final pads through the same MD5Update, so the last block takes
 * the ordinary path. The class wraps one context; after getHash or getDigest it holds the padded
 * message, so reset must come before the next one.
 */
#include "common/MD5.h"

#include "common/String/String.h"

#include <climits>
#include <cstring>

namespace CommonUtils {

namespace {

// n must be 1 to 31, since a shift by 32 is undefined; the amounts in S run from 4 to 23.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Built byte by byte, so neither the host's byte order nor alignment matters: 78 56 34 12 gives
// 0x12345678.
inline uint32_t readLE(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void writeLE(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

const uint32_t K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

const int S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                   5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                   4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                   6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

} // namespace

void MD5Init(MD5Context* context) {
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
    std::memset(context->buffer, 0, sizeof context->buffer);
}

void MD5Transform(MD5Context* context, const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = readLE(block + 4 * i);
    uint32_t a = context->state[0], b = context->state[1], c = context->state[2], d = context->state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            // Each group of 16 steps has its own mixing function f and its own order g of the
            // message words: steps 16, 17, 18 read words 1, 6, 11.
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) & 15;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        uint32_t next = b + rotl(a + f + K[i] + x[g], S[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    context->state[0] += a;
    context->state[1] += b;
    context->state[2] += c;
    context->state[3] += d;
}

void MD5Update(MD5Context* context, const void* data, int length) {
    if (length < 1 || !data)
        return;
    const uint8_t* input = static_cast<const uint8_t*>(data);
    size_t len = static_cast<size_t>(length);
    // Bytes already waiting in the buffer, 0 to 63: the bit count divided by 8, modulo 64.
    size_t index = (context->count[0] >> 3) & 0x3f;
    uint32_t bitsLow = static_cast<uint32_t>(len << 3);
    context->count[0] += bitsLow;
    // An unsigned sum smaller than what was added has wrapped, so one is carried. The line after
    // adds the bits that len << 3 lost: for 2^30 bytes the low word gains 0 and the high word 2.
    if (context->count[0] < bitsLow)
        ++context->count[1];
    context->count[1] += static_cast<uint32_t>(len >> 29);

    size_t partLen = 64 - index;
    size_t i = 0;
    // With 60 bytes waiting and 10 new ones, 4 complete the block and the other 6 start the next.
    if (len >= partLen) {
        std::memcpy(context->buffer + index, input, partLen);
        MD5Transform(context, context->buffer);
        for (i = partLen; i + 63 < len; i += 64)
            MD5Transform(context, input + i);
        index = 0;
    }
    std::memcpy(context->buffer + index, input + i, len - i);
}

void MD5Final(MD5Context* context, uint8_t digest[16]) {
    uint8_t bits[8];
    // The length is saved before padding, because MD5Update counts the padding too.
    writeLE(bits, context->count[0]);
    writeLE(bits + 4, context->count[1]);
    size_t index = (context->count[0] >> 3) & 0x3f;
    // Pads to 56 modulo 64, leaving 8 bytes for the length. At least one byte is added: 55 waiting
    // bytes get 1, 56 get 64, the size of the table.
    size_t padLen = index < 56 ? 56 - index : 120 - index;
    static const uint8_t padding[64] = {0x80};
    MD5Update(context, padding, static_cast<int>(padLen));
    MD5Update(context, bits, 8);
    for (int i = 0; i < 4; ++i)
        writeLE(digest + 4 * i, context->state[i]);
}

MD5::MD5() { MD5Init(&m_context); }

void MD5::reset() { MD5Init(&m_context); }

void MD5::update(const void* data, int length) { MD5Update(&m_context, data, length); }

void MD5::updateAll(const void* data, size_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (length > 0) {
        // The pieces need not be multiples of 64, as the context keeps the remainder between
        // calls.
        int chunk = length > static_cast<size_t>(INT_MAX / 2) ? INT_MAX / 2 : static_cast<int>(length);
        MD5Update(&m_context, p, chunk);
        p += chunk;
        length -= static_cast<size_t>(chunk);
    }
}

void MD5::getDigest(uint8_t digest[16]) { MD5Final(&m_context, digest); }

std::string MD5::getHash() {
    uint8_t digest[16];
    MD5Final(&m_context, digest);
    return String::BytesToHex(digest, 16);
}

} // namespace CommonUtils
