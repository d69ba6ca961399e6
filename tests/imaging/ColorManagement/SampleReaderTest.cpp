/*
 * Pins down how packed bytes become unsigned samples of 1, 2, 4, 8 or 16 bits. A reader takes a
 * depth, a byte pointer and an optional starting bit, and counts its components from that start,
 * highest bit of a byte first. Other depths give 0 instead of an error.
 */
#include "imaging/ColorManagement/SampleReader.h"

#include <gtest/gtest.h>

#include <vector>

using ZRN::SampleReader;

TEST(SampleReader, LimitsByDepth) {
    struct Case {
        int bits;
        uint32_t high;
        uint32_t low;
    };
    // In each supported row the two limits add up to the largest sample: 14 + 1 = 15, 240 + 15 =
    // 255, 65280 + 255 = 65535. At 1 and 2 bits the low limit is 0, so the high one is the maximum
    // itself.
    const Case cases[] = {{1, 1, 0}, {2, 3, 0}, {4, 14, 1}, {8, 240, 15}, {16, 65280, 255}, {3, 0, 0}, {32, 0, 0}};
    const uint8_t byte = 0;
    for (const Case& c : cases) {
        SampleReader reader(c.bits, &byte);
        EXPECT_EQ(c.high, reader.GetHighLimit()) << c.bits;
        EXPECT_EQ(c.low, reader.GetLowLimit()) << c.bits;
    }
}

TEST(SampleReader, ComponentsOfByteAlignedSamples) {
    const uint8_t bytes[] = {0xB1, 0x4E};  // 1011 0001 0100 1110
    SampleReader one(1, bytes);
    EXPECT_EQ(1u, one.GetComponent0());
    EXPECT_EQ(0u, one.GetComponent1());
    EXPECT_EQ(1u, one.GetComponent2());
    EXPECT_EQ(1u, one.GetComponent3());
    // Component 7 is the last bit of 0xB1 and component 8 the first bit of 0x4E.
    EXPECT_EQ(1u, one.GetComponent(7));
    EXPECT_EQ(0u, one.GetComponent(8));
    EXPECT_EQ(1u, one.GetComponent(9));

    SampleReader two(2, bytes);
    EXPECT_EQ(2u, two.GetComponent0());
    EXPECT_EQ(3u, two.GetComponent1());
    EXPECT_EQ(0u, two.GetComponent2());
    EXPECT_EQ(1u, two.GetComponent3());
    EXPECT_EQ(1u, two.GetComponent(4));

    SampleReader four(4, bytes);
    EXPECT_EQ(0xBu, four.GetComponent0());
    EXPECT_EQ(0x1u, four.GetComponent1());
    EXPECT_EQ(0x4u, four.GetComponent2());
    EXPECT_EQ(0xEu, four.GetComponent3());

    SampleReader eight(8, bytes);
    EXPECT_EQ(0xB1u, eight.GetComponent0());
    EXPECT_EQ(0x4Eu, eight.GetComponent1());
}

// A sample that starts inside a byte reads on from its own first bit, and its
// later components run on into the next byte.
TEST(SampleReader, ComponentsAfterABitOffset) {
    const uint8_t bytes[] = {0xB1, 0x4E};  // 1011 0001 0100 1110
    SampleReader one(1, bytes, 5);
    EXPECT_EQ(0u, one.GetComponent0());
    EXPECT_EQ(0u, one.GetComponent1());
    EXPECT_EQ(1u, one.GetComponent2());
    EXPECT_EQ(0u, one.GetComponent3());
    EXPECT_EQ(1u, one.GetComponent(4));

    SampleReader two(2, bytes, 6);
    EXPECT_EQ(1u, two.GetComponent0());
    EXPECT_EQ(1u, two.GetComponent1());
    EXPECT_EQ(0u, two.GetComponent2());
    EXPECT_EQ(3u, two.GetComponent3());

    // Component 2 begins at bit 4 + 2 * 4 = 12. GetSample(8) below counts from the reader's start
    // too, 4 + 8 = 12, hence the same 0xE; counted from the array's first bit it would read 0x4.
    SampleReader four(4, bytes, 4);
    EXPECT_EQ(0x1u, four.GetComponent0());
    EXPECT_EQ(0x4u, four.GetComponent1());
    EXPECT_EQ(0xEu, four.GetComponent2());
    // The caller may also name the bit position directly.
    EXPECT_EQ(0xEu, four.GetSample(8));
}

// 16-bit samples are read as PDF stores them, whatever the host's byte order.
TEST(SampleReader, SixteenBitSamplesMostSignificantByteFirst) {
    const std::vector<uint8_t> bytes = {0xFF, 0xFF, 0x01, 0x02, 0xFF, 0x00, 0x00, 0xFF};
    SampleReader reader(16, bytes.data());
    EXPECT_EQ(65535u, reader.GetComponent0());
    // 0x01 then 0x02 is 258; with the bytes swapped it would be 513.
    EXPECT_EQ(258u, reader.GetComponent1());
    EXPECT_EQ(65280u, reader.GetComponent2());
    EXPECT_EQ(255u, reader.GetComponent3());

    uint8_t written[2] = {};
    SampleReader::WriteWord(written, 0xABCD);
    EXPECT_EQ(0xAB, written[0]);
    EXPECT_EQ(0xCD, written[1]);
    EXPECT_EQ(0xABCD, SampleReader::ReadWord(written));
}

TEST(SampleReader, OtherDepthsReadZero) {
    // All bits are set, so decoding these depths in earnest would give a value other than 0.
    const uint8_t bytes[] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(0u, SampleReader(3, bytes).GetComponent0());
    EXPECT_EQ(0u, SampleReader(12, bytes).GetComponent1());
}
