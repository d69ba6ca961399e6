/*
 * Checks that bit fields packed most significant bit first survive writing and reading, and that
 * misuse is refused. A stream is opened for one direction: on a reading stream assign loads bytes,
 * on a writing stream it hands the packed bytes out. The cases then probe the edges: fields that
 * cross bytes, reading past the end, rescaling between depths and borrowed buffers. Expected bytes
 * are worked out by hand, so a change in bit order or rounding shows up as a mismatch.
 */
#include "common/Data/BitStream.h"

#include "common/Exception.h"

#include <gtest/gtest.h>

#include <functional>

using CommonUtils::BitStream;
using Bytes = std::vector<uint8_t>;

namespace {

// The returned stream is read after this parameter is gone, so the tests rely on assign leaving
// the stream with bytes of its own.
BitStream readerOf(Bytes bytes) {
    BitStream stream(BitStream::Read);
    stream.assign(bytes);
    return stream;
}

// Returning a fixed text when nothing is thrown turns a missing exception into a readable
// mismatch. Exceptions of other types pass through to the test framework.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "no exception";
}

} // namespace

// The packed bytes include the zero bits that fill the last one: three 12-bit values take 36 bits,
// so the fifth byte is 0x60 with an empty low nibble.
struct DepthCase {
    unsigned bits;
    std::vector<uint32_t> values;
    Bytes packed;
};

// Values written at every common sample depth, and the bytes they pack into.
const DepthCase depthCases[] = {
    {1, {1, 0, 1, 1, 0, 0, 1, 0, 1}, {0xB2, 0x80}},
    {2, {3, 0, 2, 1, 1}, {0xC9, 0x40}},
    {4, {0xA, 0xB, 0xC}, {0xAB, 0xC0}},
    {8, {1, 2, 255}, {0x01, 0x02, 0xFF}},
    {12, {0xABC, 0x123, 0x456}, {0xAB, 0xC1, 0x23, 0x45, 0x60}},
    {16, {0x1234, 0xFFFF}, {0x12, 0x34, 0xFF, 0xFF}},
};

TEST(BitStream, PacksAndUnpacksEveryDepth) {
    for (const DepthCase& c : depthCases) {
        BitStream writer(BitStream::Write);
        for (uint32_t v : c.values)
            writer.writeValue(c.bits, v);
        writer.alignWrite();
        Bytes written;
        writer.assign(written);
        EXPECT_EQ(written, c.packed) << c.bits << " bits";

        BitStream reader = readerOf(c.packed);
        for (uint32_t v : c.values)
            EXPECT_EQ(reader.readValue(c.bits), v) << c.bits << " bits";
        // The padding bits stay unread, so taking exactly the written values must not count as an
        // overrun.
        EXPECT_FALSE(reader.isOverrun());
    }
}

TEST(BitStream, ReadsAcrossByteBoundaries) {
    BitStream nibbles = readerOf({0xAB, 0xCD});
    for (uint32_t expected : {0xA, 0xB, 0xC}) {
        EXPECT_EQ(nibbles.readValue(4), expected);
        EXPECT_FALSE(nibbles.isEnd());
    }
    EXPECT_EQ(nibbles.readValue(4), 0xDu);
    EXPECT_TRUE(nibbles.isEnd());

    BitStream mixed = readerOf({0xAB, 0xCD});
    // 0xAB is 101 01011 in bits, which gives 5 and then 11; the next eight bits are 0xCD, or 205.
    EXPECT_EQ(mixed.readValue(3), 5u);
    EXPECT_EQ(mixed.readValue(5), 11u);
    EXPECT_EQ(mixed.readValue(8), 205u);

    BitStream offset = readerOf({0xAB, 0xCD, 0xEF});
    offset.skip(4);
    EXPECT_EQ(offset.readValue(12), 0xBCDu);

    BitStream block = readerOf({0xAB, 0xCD});
    Bytes out;
    // A block whose length is not whole bytes comes out right-aligned: the 12 bits ABC become 0x0A
    // 0xBC, with the spare zeros in front.
    block.readBlock(12, out);
    EXPECT_EQ(out, (Bytes{0x0A, 0xBC}));
}

TEST(BitStream, OverrunIsStickyAndLeavesTheBlockAlone) {
    BitStream stream = readerOf({0xAB, 0xCD});
    for (int i = 0; i < 4; ++i)
        stream.readValue(4);
    EXPECT_EQ(stream.readValue(4), 0u);
    EXPECT_TRUE(stream.isOverrun());
    EXPECT_TRUE(stream.isEnd());
    EXPECT_EQ(stream.readValue(1), 0u);

    BitStream short_ = readerOf({0xAB});
    Bytes block{0x77};
    // Twelve bits are asked of eight. The read is refused as a whole, so neither the output nor
    // the read position moves.
    short_.readBlock(12, block);
    EXPECT_EQ(block, Bytes{0x77});
    EXPECT_EQ(short_.getReadPosition(), 0u);

    Bytes again{0xFF};
    // Loading new data is what clears the overrun state.
    stream.assign(again);
    EXPECT_FALSE(stream.isOverrun());
    EXPECT_EQ(stream.readValue(8), 0xFFu);
}

TEST(BitStream, RescalesBetweenDepths) {
    BitStream stream = readerOf({0xF8});
    EXPECT_EQ(stream.readValue(4, 8), 255u);
    // The second nibble is 8, and 8 x 255 / 15 = 136; full scale maps to full scale.
    EXPECT_EQ(stream.readValue(4, 8), 136u);
    EXPECT_EQ(BitStream::Rescale(0xABC, 12, 16), 0xABCAu);
    EXPECT_EQ(BitStream::Rescale(0xFFFFFFFFu, 32, 8), 255u);
}

TEST(BitStream, RepacksIntoTheTargetDepthOnly) {
    struct Case {
        Bytes input;
        size_t count;
        unsigned bits, target;
        Bytes expected;
    } cases[] = {
        {{0xAB, 0xC0}, 3, 4, 8, {0xAA, 0xBB, 0xCC}},
        {{0x00, 0xFF, 0x80, 0x7F}, 4, 8, 4, {0x0F, 0x77}},
        {{0xA0}, 3, 1, 0, {0xA0}},
        {{0x12, 0x34, 0x56}, 3, 8, 0, {0x12, 0x34, 0x56}},
        {{0xAB, 0xC1, 0x23}, 2, 12, 16, {0xAB, 0xCA, 0x12, 0x31}},
    };
    // A target of 0 keeps the packed depth. Going from 8 to 4 bits scales and cuts: 0x80 gives 128
    // x 15 / 255 = 7.5, hence 7 and not the top nibble 8.
    for (const Case& c : cases) {
        BitStream stream = readerOf(c.input);
        Bytes out;
        EXPECT_EQ(stream.read(c.count, c.bits, out, c.target), 0u);
        EXPECT_EQ(out, c.expected) << c.bits << " -> " << c.target;
    }
}

TEST(BitStream, WritesFieldsAndFractions) {
    BitStream nibbles(BitStream::Write);
    for (uint32_t v : {1, 2, 3})
        nibbles.writeValue(4, v);
    Bytes out;
    nibbles.assign(out);
    EXPECT_EQ(out, (Bytes{0x12, 0x30}));

    BitStream unaligned(BitStream::Write);
    unaligned.writeValue(1, 1);
    unaligned.writeValue(12, 0xABC);
    // The bits 1 and 1010 1011 1100 run together as 1101 0101 1110 0, and the last byte is filled
    // with zeros.
    unaligned.assign(out);
    EXPECT_EQ(out, (Bytes{0xD5, 0xE0}));

    BitStream block(BitStream::Write);
    block.writeValue(4, 0xF);
    // Only the low 12 bits of the two bytes count, so ABC follows the F directly.
    block.writeBlock(12, {0x0A, 0xBC});
    block.assign(out);
    EXPECT_EQ(out, (Bytes{0xFA, 0xBC}));

    BitStream fractions(BitStream::Write);
    // 0.5 x 255 = 127.5 is cut to 127, or 0x7F.
    fractions.write(3, {1.0f, 0.0f, 0.5f}, 8);
    fractions.assign(out);
    EXPECT_EQ(out, (Bytes{0xFF, 0x00, 0x7F}));

    BitStream floats = readerOf({0xFF, 0x00});
    std::vector<float> values;
    floats.read(2, 8, values);
    EXPECT_EQ(values, (std::vector<float>{1.0f, 0.0f}));
}

TEST(BitStream, AttachReadsTheCallersBuffer) {
    const uint8_t data[] = {0x5A};
    BitStream stream(BitStream::Read);
    // The stream points into the caller's array instead of its own storage, so the array must
    // outlive the reads.
    stream.attach(data, sizeof data);
    EXPECT_EQ(stream.getData(), data);
    // Loops that read until the end start with the end flag clear.
    EXPECT_FALSE(stream.isEnd());
    EXPECT_EQ(stream.readValue(8), 0x5Au);
    EXPECT_TRUE(stream.isEnd());
    stream.attach(data, 0);
    EXPECT_TRUE(stream.isEnd());
}

TEST(BitStream, Misuse) {
    // Forty bits are available, so it is the field width that is refused, not a shortage of data.
    EXPECT_EQ(messageOf([] { readerOf({1, 2, 3, 4, 5}).readValue(33); }), "33 is too big");
    EXPECT_EQ(messageOf([] { BitStream(BitStream::Write).readValue(8); }), "Stream must be opened for reading");
    EXPECT_EQ(messageOf([] { BitStream(BitStream::Read).writeValue(8, 1); }), "Stream must be opened for writing");
    EXPECT_EQ(messageOf([] { BitStream(BitStream::Write).writeBlock(9, {0xFF}); }), "9 is too big");
}
