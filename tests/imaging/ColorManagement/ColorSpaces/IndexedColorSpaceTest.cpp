/*
 * Exercises a palette colour space, whose single component is an index into colours of a base
 * space. The palette can come from a lookup string, from a filtered stream or from a table of
 * colours, and in each case it can be read back as packed bytes and as colour entries. Changing
 * the size or the table must also renew the identifier and the entries built earlier. Colour
 * questions go to the entries an index selects, and an index outside the table is rejected by some
 * calls and clamped by others.
 */
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"

#include "../ColorTestSupport.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/Filter.h"

#include <gtest/gtest.h>

#include <zlib.h>

using ZRN::ColorInstance;
using ZRN::ColorMode;
using ZRN::ColorSpace;
using ZRN::DeviceColorSpace;
using ZRN::IndexedColorSpace;
using ZRN::SampleReader;
using Kind = ZRN::DeviceColorSpace::Kind;
using Bytes = std::vector<uint8_t>;
using Floats = std::vector<float>;
using ColorTest::messageOf;
using ColorTest::words;

namespace {

class IndexedTest : public testing::Test {
protected:
    void SetUp() override { VytTest::EnsureLog(); }

    // Tests build colours and palettes from these same objects on purpose: SetColorTable compares
    // the space object, so a second CMYK space would be refused as a base mismatch.
    std::shared_ptr<DeviceColorSpace> rgb = DeviceColorSpace::Create(Kind::RGB);
    std::shared_ptr<DeviceColorSpace> cmyk = DeviceColorSpace::Create(Kind::CMYK);

    std::shared_ptr<IndexedColorSpace> fromString(const std::shared_ptr<ColorSpace>& base, int hival,
                                                  const Bytes& lookup) {
        auto space = IndexedColorSpace::Create();
        space->SetBaseColorSpace(base);
        // This is the highest index, not the count, so the palette has hival + 1 entries.
        space->SetMaxIndex(hival);
        space->SetLookupString(PDF::HexString::Create(lookup.data(), int(lookup.size())));
        return space;
    }

    ColorInstance color(const std::shared_ptr<ColorSpace>& space, const Floats& values) {
        // The pointer carries no length, so the caller must pass as many values as the space has
        // components: three for rgb, four for cmyk.
        return ColorInstance(space, values.data());
    }

    // A palette of `count` RGB entries: black first, then white, then reds.
    std::shared_ptr<IndexedColorSpace> palette(int count) {
        Bytes lookup;
        for (int i = 0; i < count; ++i) {
            // Index 0 gives 0 0 0, index 1 gives 255 255 255, and from index 2 on the entry is 255
            // 0 0.
            const uint8_t value = i == 0 ? 0 : 255;
            const uint8_t other = i == 1 ? 255 : 0;
            lookup.insert(lookup.end(), {value, other, other});
        }
        return fromString(rgb, count - 1, lookup);
    }
};

} // namespace

TEST_F(IndexedTest, ALookupStringGivesTheTable) {
    auto space = fromString(rgb, 1, {0, 0, 0, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ("Indexed", space->GetFamilyName());
    EXPECT_EQ(ColorSpace::Type::Indexed, space->GetType());
    EXPECT_EQ(1, space->GetComponentsNumber());
    ASSERT_EQ(2u, space->GetColorTable().size());
    EXPECT_EQ(color(rgb, {0, 0, 0}), space->GetColor(0));
    EXPECT_EQ(color(rgb, {1, 1, 1}), space->GetColor(1));
    // An index just past the end or below zero gives an empty colour rather than an exception.
    EXPECT_TRUE(space->GetColor(2).IsEmpty());
    EXPECT_TRUE(space->GetColor(-1).IsEmpty());
    EXPECT_EQ((Bytes{0, 0, 0, 0xFF, 0xFF, 0xFF}), space->GetLookupBytes());

    std::vector<float> decode;
    // The default decode maps a sample to itself, so it depends on the bit depth alone: 4 bits
    // give 0 to 15 although the highest index here is 1.
    space->GetDefaultDecode(decode, 4);
    EXPECT_EQ((Floats{0, 15}), decode);
    space->GetDefaultDecode(decode, 8);
    EXPECT_EQ((Floats{0, 255}), decode);
}

TEST_F(IndexedTest, ALookupStreamIsDecodedThroughItsFilters) {
    const Bytes plain{0, 0, 0, 0xFF, 0x80, 0x00};
    // compressBound gives the worst case size. compress then stores the real one in size, and the
    // buffer is cut to it so that no padding ends up in the stream.
    Bytes packed(compressBound(uLong(plain.size())));
    uLongf size = uLongf(packed.size());
    ASSERT_EQ(Z_OK, compress(packed.data(), &size, plain.data(), uLong(plain.size())));
    packed.resize(size);
    auto source = PDF::MemoryDataSource::Create();
    source->AddFilter(PDF::Filter::Create(PDF::FilterType::FlateDecode, true));
    source->SwapData(packed);

    auto space = IndexedColorSpace::Create();
    space->SetBaseColorSpace(rgb);
    space->SetMaxIndex(1);
    space->SetLookup(source);
    EXPECT_EQ(plain, space->GetLookupBytes());
    // Entry 1 is the second group of three decoded bytes, FF 80 00, and each byte is divided by
    // 255.
    EXPECT_EQ(color(rgb, {1, 128 / 255.0f, 0}), space->GetColor(1));
}

// Lookups from files may be short or promise more than PDF allows.
TEST_F(IndexedTest, ShortAndHugeLookupsStayInBounds) {
    // Three RGB entries need 9 bytes but 4 are given. The other five read as 0, so entry 1 is 80
    // 00 00 and entry 2 is black.
    auto shortOne = fromString(rgb, 2, {0xFF, 0xFF, 0xFF, 0x80});
    EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0}), shortOne->GetLookupBytes());
    ASSERT_EQ(3u, shortOne->GetColorTable().size());
    EXPECT_EQ(color(rgb, {0, 0, 0}), shortOne->GetColor(2));

    auto huge = fromString(rgb, 1000000, {1, 2, 3});
    // The table is capped at 256 entries whatever the highest index says, and the lookup is padded
    // to match: 256 * 3 = 768 bytes.
    EXPECT_EQ(256u, huge->GetColorTable().size());
    EXPECT_EQ(size_t(256 * 3), huge->GetLookupBytes().size());

    // A highest index of -1 means no entries. Colour tests then have nothing to ask: index 0 is
    // not black, and the colour mode stays at NoInk.
    auto empty = fromString(rgb, -1, {1, 2, 3});
    EXPECT_TRUE(empty->GetColorTable().empty());
    EXPECT_FALSE(empty->IsBlack(Floats{0}, 1));
    EXPECT_EQ(ColorMode::NoInk, empty->GetColorMode(Bytes{0}.data(), 1, 8));
}

TEST_F(IndexedTest, SetColorTableKeepsThePackedTableAsTheLookup) {
    auto space = IndexedColorSpace::Create();
    space->SetBaseColorSpace(cmyk);
    space->SetColorTable({color(cmyk, {0, 0, 0, 0}), color(cmyk, {1, 0, 0, 0}), color(cmyk, {0, 0.5f, 0, 1})});
    // Three colours make the highest index 2, without a call to SetMaxIndex.
    EXPECT_EQ(2, space->GetMaxIndex());
    EXPECT_FALSE(space->GetLookup());
    ASSERT_TRUE(space->GetLookupString());
    // Components are scaled by 255 and cut, not rounded: 0.5 gives 127.5, stored as 127.
    const Bytes expected{0, 0, 0, 0, 255, 0, 0, 0, 0, 127, 0, 255};
    EXPECT_EQ(expected, space->GetLookupBytes());
    EXPECT_EQ(std::string(expected.begin(), expected.end()), space->GetLookupString()->GetBytes());

    // Two tables over one base and size are two resources.
    auto other = IndexedColorSpace::Create();
    other->SetBaseColorSpace(cmyk);
    other->SetColorTable({color(cmyk, {0, 0, 0, 0}), color(cmyk, {0, 1, 0, 0}), color(cmyk, {0, 0.5f, 0, 1})});
    EXPECT_NE(space->GetGlobalResourceID(), other->GetGlobalResourceID());
    const std::string before = other->GetGlobalResourceID();
    // Replacing the table must drop the identifier read just before. With equal contents the two
    // spaces then become the same resource.
    other->SetColorTable({color(cmyk, {0, 0, 0, 0}), color(cmyk, {1, 0, 0, 0}), color(cmyk, {0, 0.5f, 0, 1})});
    EXPECT_EQ(space->GetGlobalResourceID(), other->GetGlobalResourceID()) << "was " << before;

    // A colour of another space changes nothing.
    auto separate = DeviceColorSpace::Create(Kind::CMYK);
    EXPECT_EQ("Color table item has invalid color space",
              messageOf([&] { space->SetColorTable({color(separate, {0, 0, 0, 1})}); }));
    // The refused table had one entry, so an unchanged highest index and lookup show that the
    // check comes before anything is stored.
    EXPECT_EQ(2, space->GetMaxIndex());
    EXPECT_EQ(expected, space->GetLookupBytes());
    // The base is required even for an empty table.
    EXPECT_EQ("Null base color space", messageOf([&] { IndexedColorSpace::Create()->SetColorTable({}); }));
}

TEST_F(IndexedTest, TheIdentifierCoversBaseSizeAndLookup) {
    const Bytes lookup{0, 0, 0, 0xFF, 0xFF, 0xFF};
    auto space = fromString(rgb, 1, lookup);
    const std::string id = space->GetGlobalResourceID();
    space->GetColorTable();
    EXPECT_EQ(id, fromString(rgb, 1, lookup)->GetGlobalResourceID()) << "built tables do not count";
    // A difference of one in the last lookup byte is enough to make another resource.
    EXPECT_NE(id, fromString(rgb, 1, {0, 0, 0, 0xFF, 0xFF, 0xFE})->GetGlobalResourceID());
    EXPECT_NE(id, fromString(cmyk, 1, lookup)->GetGlobalResourceID());

    space->SetMaxIndex(0);
    EXPECT_NE(id, space->GetGlobalResourceID()) << "SetMaxIndex clears the identifier";
    EXPECT_EQ(1u, space->GetColorTable().size()) << "and the tables";
    // Shrinking the palette did not discard the lookup, so going back to two entries restores the
    // same identifier.
    space->SetMaxIndex(1);
    EXPECT_EQ(id, space->GetGlobalResourceID());
}

TEST_F(IndexedTest, ClonesKeepTheLookup) {
    auto rebuilt = IndexedColorSpace::Create();
    rebuilt->SetBaseColorSpace(rgb);
    rebuilt->SetColorTable({color(rgb, {1, 0, 0}), color(rgb, {1, 1, 1})});
    auto streamed = IndexedColorSpace::Create();
    auto source = PDF::MemoryDataSource::Create();
    Bytes bytes{9, 8, 7};
    source->SwapData(bytes);
    // No highest index is set here. The three bytes expected back below show that a new space
    // starts with one RGB entry.
    streamed->SetBaseColorSpace(rgb);
    streamed->SetLookup(source);

    for (bool share : {false, true}) {
        auto copy = ZRN::BaseObject::CloneAs<IndexedColorSpace>(*rebuilt, share);
        // The base is the same object in both modes, which keeps copied colours comparable with
        // those of the source.
        EXPECT_EQ(rgb, copy->GetBaseColorSpace());
        EXPECT_EQ(1, copy->GetMaxIndex());
        EXPECT_EQ((Bytes{255, 0, 0, 255, 255, 255}), copy->GetLookupBytes());
        EXPECT_EQ(color(rgb, {1, 0, 0}), copy->GetColor(0));
        EXPECT_EQ(rebuilt->GetGlobalResourceID(), copy->GetGlobalResourceID());
        // Sharing reuses the lookup string object. Otherwise the copy owns another one with equal
        // bytes, which is why the identifiers still match.
        EXPECT_EQ(share, copy->GetLookupString() == rebuilt->GetLookupString());

        auto streamCopy = ZRN::BaseObject::CloneAs<IndexedColorSpace>(*streamed, share);
        EXPECT_EQ(share, streamCopy->GetLookup() == source);
        EXPECT_EQ((Bytes{9, 8, 7}), streamCopy->GetLookupBytes());
    }
}

TEST_F(IndexedTest, ColourTestsAskTheEntries) {
    auto space = palette(100);  // black, white, then red
    EXPECT_TRUE(space->IsBlack(Floats{0}, 1));
    // A fractional index is cut, so 0.7 selects entry 0.
    EXPECT_TRUE(space->IsBlack(Floats{0.7f, 0}, 2));
    EXPECT_FALSE(space->IsBlack(Floats{0, 1}, 2));
    // Black, white and neutral tests do not clamp: -1 and 100 lie outside indices 0 to 99 and
    // simply give false.
    EXPECT_FALSE(space->IsBlack(Floats{-1}, 1));
    EXPECT_FALSE(space->IsBlack(Floats{100}, 1));
    EXPECT_FALSE(space->IsBlack(Floats{0}, 2)) << "not count values";
    // No values at all count as black here, whereas the white test on raw samples further down
    // answers false for a count of 0.
    EXPECT_TRUE(space->IsBlack(Floats{}, 0));
    EXPECT_TRUE(space->IsWhite(Floats{1.9f}, 1));
    EXPECT_TRUE(space->IsNeutral(Floats{0, 1}, 2));
    EXPECT_FALSE(space->IsNeutral(Floats{2.7f}, 1)) << "entry 2 is red";

    EXPECT_TRUE(space->IsBlack(Bytes{0, 0}.data(), 2, 8));
    EXPECT_FALSE(space->IsBlack(Bytes{200}.data(), 1, 8)) << "past the 100 entries";
    EXPECT_TRUE(space->IsWhite(words({1, 1}).data(), 2, 16));
    EXPECT_FALSE(space->IsWhite(words({1, 256}).data(), 2, 16));
    // Index 1 is white, but 4-bit samples are not examined by this test and give false.
    EXPECT_FALSE(space->IsWhite(Bytes{1}.data(), 1, 4));
    EXPECT_FALSE(space->IsWhite(Bytes{1}.data(), 0, 8));

    EXPECT_TRUE(space->IsNearWhite(SampleReader(8, Bytes{1}.data())));
    EXPECT_FALSE(space->IsNearWhite(SampleReader(8, Bytes{0}.data())));
    // Unlike IsWhite, which answers false for an index past the end, IsNearWhite throws and names
    // the index.
    EXPECT_EQ("Color index 150 out of range", messageOf([&] { space->IsNearWhite(SampleReader(8, Bytes{150}.data())); }));
}

TEST_F(IndexedTest, ColourModeMergesTheEntriesClampingTheIndex) {
    auto gray = DeviceColorSpace::Create(Kind::Gray);
    // Entries: white, black, mid grey, red (RGB entries are asked in RGB).
    auto grays = fromString(gray, 2, {255, 0, 128});
    // White alone is no ink, white with black is black and white, and one grey entry raises the
    // result to grayscale. The result depends on the entries used, not on the whole palette.
    const struct {
        Bytes samples;
        ColorMode mode;
    } cases[] = {
        {{0}, ColorMode::NoInk},
        {{0, 1}, ColorMode::BlackAndWhite},
        {{1, 2}, ColorMode::Grayscale},
        {{1, 200}, ColorMode::Grayscale},  // 200 is past the three entries: the last one
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mode, grays->GetColorMode(c.samples.data(), c.samples.size(), 8)) << c.samples.size();
    EXPECT_EQ(ColorMode::BlackAndWhite, grays->GetColorMode(Floats{1.5f, -3}, 2));
    EXPECT_EQ(ColorMode::Grayscale, grays->GetColorMode(Floats{1, 7}, 2));
    EXPECT_EQ(ColorMode::Color, palette(4)->GetColorMode(Bytes{200}.data(), 1, 8)) << "entry 3 is red";
}

TEST_F(IndexedTest, FillWhiteWritesTheFirstWhiteIndex) {
    // Entries 1 and 2 are both white, so the expected index 1 shows that the first match wins.
    auto space = fromString(rgb, 2, {255, 0, 0, 255, 255, 255, 255, 255, 255});
    Bytes samples(4, 9);
    space->FillWhite(samples.data(), 3, 8);
    EXPECT_EQ((Bytes{1, 1, 1, 9}), samples);
    samples.assign(5, 9);
    // A 16-bit index takes two bytes, high byte first, so two samples fill four bytes and the
    // fifth must keep its 9.
    space->FillWhite(samples.data(), 2, 16);
    EXPECT_EQ((Bytes{0, 1, 0, 1, 9}), samples);

    samples.assign(2, 9);
    fromString(rgb, 0, {255, 0, 0})->FillWhite(samples.data(), 2, 8);
    EXPECT_EQ((Bytes{9, 9}), samples) << "no white entry";

    Floats values{0.5f};
    // An index is not an amount of ink: scaling it would select another entry, so the tint leaves
    // it alone.
    space->ApplyTint(0.2f, values.data(), 1);
    EXPECT_EQ(Floats{0.5f}, values);
}
