/*
 * Checks a spot colour space that has one tint component and reaches real colour through an
 * alternate space and a tint transform. The tests mostly build a CMYK-backed space from one
 * process colour through the fixture's spot(), then ask it for tints, identifiers, clones, colour
 * tests, ink modes or white fills. Samples go in as floats and as packed integers of several
 * depths, because limits and shortcuts differ between those paths. Errors are compared by their
 * text, which messageOf turns from an exception into a string. Spaces made by Create() without
 * arguments show what still works when the name, alternate or transform is not set.
 */
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"

#include "../ColorTestSupport.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"

#include <gtest/gtest.h>

#include <regex>

using ZRN::ColorInstance;
using ZRN::ColorMode;
using ZRN::ColorSpace;
using ZRN::DeviceColorSpace;
using ZRN::SampleReader;
using ZRN::SeparationColorSpace;
using Kind = ZRN::DeviceColorSpace::Kind;
using Bytes = std::vector<uint8_t>;
using Floats = std::vector<float>;
using ColorTest::messageOf;
using ColorTest::words;

namespace {

class SeparationTest : public testing::Test {
protected:
    // The alternate handed to spaces made by spot(). Tests compare it by pointer with what a space
    // returns, so it must stay one object for the whole test.
    std::shared_ptr<DeviceColorSpace> cmyk = DeviceColorSpace::Create(Kind::CMYK);

    // Makes a space whose tint 1 is the given CMYK colour. The vector must hold four floats, since
    // only its pointer is passed on and no length goes with it.
    std::shared_ptr<SeparationColorSpace> spot(const char* name, const Floats& cmykValues) {
        return SeparationColorSpace::Create(name, ColorInstance(cmyk, cmykValues.data()));
    }

    // The alternate colour at each tint, within the colour tolerance.
    void expectTints(SeparationColorSpace& space, const Floats& tints, const std::vector<Floats>& expected) {
        // Four floats per tint, one for each CMYK component. The -1 fill is no valid ink, so a
        // component left unwritten is not mistaken for a real 0.
        Floats out(tints.size() * 4, -1.0f);
        space.ExecTintTransform(tints.data(), out.data(), tints.size());
        for (size_t i = 0; i < tints.size(); ++i) {
            ColorInstance got(cmyk, out.data() + 4 * i);
            EXPECT_EQ(ColorInstance(cmyk, expected[i].data()), got) << "tint " << tints[i];
        }
    }
};

} // namespace

TEST_F(SeparationTest, CreatedFromAProcessColour) {
    auto gold = spot("Gold", {0, 0.2f, 0.8f, 0.1f});
    EXPECT_EQ("Gold", gold->GetColorantName());
    EXPECT_EQ(cmyk, gold->GetAlternateColorSpace());
    EXPECT_EQ(ColorSpace::Family::Special, gold->GetFamily());
    EXPECT_EQ(ColorSpace::Type::Separation, gold->GetType());
    EXPECT_EQ("Separation", gold->GetFamilyName());
    // The tint runs linearly from no ink to the full colour: at 0.5, the inks 0.2, 0.8 and 0.1
    // become 0.1, 0.4 and 0.05.
    expectTints(*gold, {0, 0.5f, 1}, {{0, 0, 0, 0}, {0, 0.1f, 0.4f, 0.05f}, {0, 0.2f, 0.8f, 0.1f}});
    // regex_match needs the whole string to fit: an underscore and exactly 32 upper case hex
    // digits.
    EXPECT_TRUE(std::regex_match(gold->GetGlobalResourceID(), std::regex("_[0-9A-F]{32}")));

    // From RGB the tint runs from RGB paper white.
    auto rgb = DeviceColorSpace::Create(Kind::RGB);
    const Floats red{1, 0, 0};
    auto spotRed = SeparationColorSpace::Create("Red", ColorInstance(rgb, red.data()));
    Floats out(3);
    const float half = 0.5f;
    spotRed->ExecTintTransform(&half, out.data(), 1);
    // RGB paper is 1, 1, 1 and full tint is 1, 0, 0, so halfway between them red stays at 1 while
    // green and blue drop to 0.5.
    EXPECT_EQ(ColorInstance(rgb, Floats{1, 0.5f, 0.5f}.data()), ColorInstance(rgb, out.data()));
}

TEST_F(SeparationTest, CreateRefusesWhatItCannotTint) {
    const Floats cyan{1, 0, 0, 0};
    EXPECT_EQ("Empty name", messageOf([&] { SeparationColorSpace::Create("", ColorInstance(cmyk, cyan.data())); }));
    // A default colour carries no space that could become the alternate. That is reported as a
    // missing colour, before any talk of a family.
    EXPECT_EQ("None color", messageOf([&] { SeparationColorSpace::Create("Cyan", ColorInstance()); }));
    auto deviceN = ZRN::DeviceNColorSpace::Create();
    // The message prints the family as a number. DeviceN gets the same 2 as the spot space below,
    // whose family is Special.
    EXPECT_EQ("Invalid color space family: 2",
              messageOf([&] { SeparationColorSpace::Create("Mix", ColorInstance(deviceN)); }));
    auto gold = spot("Gold", {0, 0.2f, 0.8f, 0.1f});
    // A spot space cannot be the alternate of another one, so tint transforms are not chained.
    EXPECT_EQ("Invalid color space family: 2",
              messageOf([&] { SeparationColorSpace::Create("Gold2", ColorInstance(gold)); }));
}

TEST_F(SeparationTest, IdentifierFollowsNameAlternateAndTransform) {
    auto gold = spot("Gold", {0, 0.2f, 0.8f, 0.1f});
    auto sameGold = spot("Gold", {0, 0.2f, 0.8f, 0.1f});
    const std::string id = gold->GetGlobalResourceID();
    EXPECT_EQ(id, sameGold->GetGlobalResourceID());
    // Only the black ink differs, 0.2 against 0.1. Name and alternate are the same, so the
    // transform's own values must enter the identifier.
    EXPECT_NE(id, spot("Gold", {0, 0.2f, 0.8f, 0.2f})->GetGlobalResourceID());
    EXPECT_NE(id, spot("Brass", {0, 0.2f, 0.8f, 0.1f})->GetGlobalResourceID());

    // The identifier of sameGold has already been read once, so a stored value must not survive a
    // setter. Going back to "Gold" gives the first identifier again: it depends on the present
    // content, not on the edits made.
    sameGold->SetColorantName("Brass");
    EXPECT_NE(id, sameGold->GetGlobalResourceID());
    sameGold->SetColorantName("Gold");
    EXPECT_EQ(id, sameGold->GetGlobalResourceID());

    sameGold->SetAlternateColorSpace(DeviceColorSpace::Create(Kind::RGB));
    EXPECT_NE(id, sameGold->GetGlobalResourceID());
    // The alternate goes back first, so that the missing transform is the only difference left
    // from gold.
    sameGold->SetAlternateColorSpace(cmyk);
    sameGold->SetTintTransform(nullptr);
    EXPECT_NE(id, sameGold->GetGlobalResourceID());

    // An empty space still has an identifier of its own kind.
    EXPECT_TRUE(std::regex_match(SeparationColorSpace::Create()->GetGlobalResourceID(), std::regex("_[0-9A-F]{32}")));
}

TEST_F(SeparationTest, CloneSharesTheAlternateAndCopiesTheTransform) {
    auto gold = spot("Gold", {0, 0.2f, 0.8f, 0.1f});
    // The clone behaves alike for both values of the flag: the alternate is the same object, the
    // transform a separate one.
    for (bool share : {false, true}) {
        auto copy = ZRN::BaseObject::CloneAs<SeparationColorSpace>(*gold, share);
        EXPECT_EQ("Gold", copy->GetColorantName());
        EXPECT_EQ(gold->GetAlternateColorSpace(), copy->GetAlternateColorSpace());
        ASSERT_NE(nullptr, copy->GetTintTransform());
        EXPECT_NE(gold->GetTintTransform(), copy->GetTintTransform());
        EXPECT_EQ(gold->GetGlobalResourceID(), copy->GetGlobalResourceID());
        // Equal identifiers alone would not show that the copied transform still computes, so one
        // tint is run through it.
        expectTints(*copy, {0.5f}, {{0, 0.1f, 0.4f, 0.05f}});
    }
    // Members that are null stay null in the clone, and cloning them raises no error.
    auto bare = ZRN::BaseObject::CloneAs<SeparationColorSpace>(*SeparationColorSpace::Create(), false);
    EXPECT_EQ(nullptr, bare->GetTintTransform());
    EXPECT_EQ(nullptr, bare->GetAlternateColorSpace());
}

TEST_F(SeparationTest, OneTintComponent) {
    auto gold = spot("Gold", {0, 0.2f, 0.8f, 0.1f});
    EXPECT_EQ(1, gold->GetComponentsNumber());
    EXPECT_TRUE(gold->IsValidComponents({0.3f}));
    EXPECT_FALSE(gold->IsValidComponents({0.3f, 0.3f}));
    EXPECT_FALSE(gold->IsValidComponents({}));
    ColorInstance paper = gold->GetDefaultColor();
    // The default colour is tint 0, bare paper, which is why it also counts as white.
    EXPECT_EQ((Floats{0}), paper.GetValue().components);
    EXPECT_EQ(gold, paper.GetColorSpace());
    EXPECT_TRUE(paper.IsWhite());

    Floats decode;
    gold->GetDefaultDecode(decode, 8);
    // A decode holds one low and high pair for each component, so a single tint gives two numbers.
    EXPECT_EQ((Floats{0, 1}), decode);
}

TEST_F(SeparationTest, TestsAskTheAlternate) {
    auto black = spot("Black", {0, 0, 0, 1});
    // Byte 255 is tint 1, which the transform turns into full black ink. Byte 128 is a tint of
    // about 0.5 and so only a grey.
    EXPECT_TRUE(black->IsBlack(Bytes{255}.data(), 1, 8));
    EXPECT_FALSE(black->IsBlack(Bytes{128}.data(), 1, 8));
    EXPECT_TRUE(black->IsBlack(words({65535, 65535}).data(), 2, 16));
    // 65534 is FF FE in bytes. It differs from full tint in the low byte alone, so 16-bit samples
    // are judged at full width.
    EXPECT_FALSE(black->IsBlack(words({65535, 65534}).data(), 2, 16));
    EXPECT_TRUE(black->IsBlack(Floats{1, 1}, 2));
    // Black ink on its own is grey at any strength, so tints as far apart as 30 and 200 both stay
    // neutral.
    EXPECT_TRUE(black->IsNeutral(Floats{0.3f}, 1));
    EXPECT_TRUE(black->IsNeutral(Bytes{30, 200}.data(), 2, 8));

    auto gold = spot("Gold", {0, 0.2f, 0.8f, 0.1f});
    // Gold has unequal magenta and yellow, so ink brings colour with it. At tint 0 no ink is left
    // and the paper is neutral.
    EXPECT_FALSE(gold->IsNeutral(Floats{0.5f}, 1));
    EXPECT_TRUE(gold->IsNeutral(Floats{0}, 1));
    // The answer covers the whole run: one inked sample after a white one is enough to refuse.
    EXPECT_FALSE(gold->IsWhite(Bytes{0, 200}.data(), 2, 8));
    EXPECT_FALSE(gold->IsWhite(Floats{0, 0.5f}, 2));
    EXPECT_TRUE(gold->IsWhite(Floats{0, 0}, 2));

    // Wrong counts and unsupported depths say no.
    EXPECT_FALSE(gold->IsWhite(Floats{0, 0}, 1));
    EXPECT_FALSE(gold->IsBlack(Bytes{255}.data(), 0, 8));
    EXPECT_FALSE(gold->IsWhite(Bytes{0}.data(), 1, 4));
    EXPECT_FALSE(gold->IsNeutral(nullptr, 1, 8));
}

TEST_F(SeparationTest, WhiteWithoutInkNeedsNoTransform) {
    // This space has neither alternate nor transform. Tints that are all 0 can be called white
    // from the samples alone.
    auto bare = SeparationColorSpace::Create();
    EXPECT_TRUE(bare->IsWhite(Floats{0, 0}, 2));
    EXPECT_TRUE(bare->IsWhite(Bytes{0, 0}.data(), 2, 8));
    EXPECT_TRUE(bare->IsWhite(words({0, 0, 0}).data(), 3, 16));

    EXPECT_EQ("Null tint transform function", messageOf([&] { bare->IsWhite(Floats{0.5f}, 1); }));
    // The leading 0 does not settle the matter. The 200 after it is ink, and judging ink takes the
    // transform.
    EXPECT_EQ("Null tint transform function", messageOf([&] { bare->IsWhite(Bytes{0, 200}.data(), 2, 8); }));
    // One low byte set in a 16-bit word is ink.
    EXPECT_EQ("Null tint transform function", messageOf([&] { bare->IsWhite(words({0, 1}).data(), 2, 16); }));
    // The shortcut belongs to IsWhite alone. IsBlack and IsNeutral ask for the transform even when
    // the tint is 0.
    EXPECT_EQ("Null tint transform function", messageOf([&] { bare->IsBlack(Floats{0}, 1); }));
    EXPECT_EQ("Null tint transform function", messageOf([&] { bare->IsNeutral(Bytes{0}.data(), 1, 8); }));
    const float tint = 0.5f;
    float out[4];
    EXPECT_EQ("Null tint transform function", messageOf([&] { bare->ExecTintTransform(&tint, out, 1); }));
}

TEST_F(SeparationTest, ColorMode) {
    auto gold = spot("Gold", {0, 0.2f, 0.8f, 0.1f});
    struct ByteCase {
        Bytes samples;
        ColorMode mode;
    };
    // Bytes up to 8 count as no ink and bytes from 248 as solid, with 9 and 247 already tints.
    // Unprinted samples beside solid ones leave the run SpotSolid, while one value in between
    // makes it SpotTints. An empty run has no ink.
    for (const ByteCase& c : {ByteCase{{0, 255, 0}, ColorMode::SpotSolid}, ByteCase{{0, 100}, ColorMode::SpotTints},
                              ByteCase{{3, 8}, ColorMode::NoInk}, ByteCase{{248}, ColorMode::SpotSolid},
                              ByteCase{{247}, ColorMode::SpotTints}, ByteCase{{255, 9}, ColorMode::SpotTints},
                              ByteCase{{}, ColorMode::NoInk}}) {
        EXPECT_EQ(c.mode, gold->GetColorMode(c.samples.data(), c.samples.size(), 8)) << c.samples.size();
    }
    // A null pointer gives NoInk even with a count of 3, so the count is not trusted to mean that
    // data exists.
    EXPECT_EQ(ColorMode::NoInk, gold->GetColorMode(nullptr, 3, 8));

    struct FloatCase {
        Floats tints;
        ColorMode mode;
    };
    // The float limits are tighter than the byte ones: 0.999 is still a tint here, whereas byte
    // 248, about 0.973, is solid.
    for (const FloatCase& c : {FloatCase{{0, 1, 0}, ColorMode::SpotSolid}, FloatCase{{0, 0.5f}, ColorMode::SpotTints},
                               FloatCase{{0.001f, 0}, ColorMode::NoInk}, FloatCase{{0.999f}, ColorMode::SpotTints},
                               FloatCase{{0.9995f}, ColorMode::SpotSolid}}) {
        EXPECT_EQ(c.mode, gold->GetColorMode(c.tints, c.tints.size()));
    }
}

TEST_F(SeparationTest, NearWhiteByTintLimit) {
    auto gold = spot("Gold", {0, 0.2f, 0.8f, 0.1f});
    const uint8_t fifteen = 15;
    const uint8_t sixteen = 16;
    // The limit is a raw sample value that depends on the depth, not one fraction of full tint. An
    // 8-bit 16, about 0.063, fails, yet the 4-bit 1 below, about 0.067, passes.
    EXPECT_TRUE(gold->IsNearWhite(SampleReader(8, &fifteen)));
    EXPECT_FALSE(gold->IsNearWhite(SampleReader(8, &sixteen)));
    const uint8_t oneBit = 0x80;
    EXPECT_FALSE(gold->IsNearWhite(SampleReader(1, &oneBit)));
    // The third argument skips bits. After one bit of 0x80 the reader stands on a 0, and in 0x12 a
    // skip of 4 moves it from the 1 to the 2.
    EXPECT_TRUE(gold->IsNearWhite(SampleReader(1, &oneBit, 1)));
    const uint8_t nibbles = 0x12;
    EXPECT_TRUE(gold->IsNearWhite(SampleReader(4, &nibbles)));
    EXPECT_FALSE(gold->IsNearWhite(SampleReader(4, &nibbles, 4)));
    // The vector from words() is a temporary that lives until the full expression ends. Reader and
    // call must stay in one expression, or the pointer dangles.
    EXPECT_TRUE(gold->IsNearWhite(SampleReader(16, words({255}).data())));
    EXPECT_FALSE(gold->IsNearWhite(SampleReader(16, words({256}).data())));
}

TEST_F(SeparationTest, FillWhiteAndTint) {
    auto gold = spot("Gold", {0, 0.2f, 0.8f, 0.1f});
    // Three 16-bit samples take six bytes. The seventh keeps its 0x55 only if the fill stops
    // there.
    Bytes words16(7, 0x55);
    gold->FillWhite(words16.data(), 3, 16);
    EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0, 0x55}), words16);
    Bytes bytes(3, 0x55);
    gold->FillWhite(bytes.data(), 2, 8);
    EXPECT_EQ((Bytes{0, 0, 0x55}), bytes);
    // Three samples of 4 bits need no more than two bytes, so the last byte must keep its 0x55
    // here too.
    gold->FillWhite(bytes.data(), 3, 4);
    EXPECT_EQ((Bytes{0, 0, 0x55}), bytes);

    Floats tints{1, 0.5f, 0};
    // Scales in place: 1 and 0.5 times 0.5 give 0.5 and 0.25. The count of 2 leaves the third
    // value out.
    gold->ApplyTint(0.5f, tints.data(), 2);
    EXPECT_EQ((Floats{0.5f, 0.25f, 0}), tints);
}

// A transform from a file that gives fewer or more values than the alternate
// has components fills the caller's buffer and nothing beyond it.
TEST_F(SeparationTest, MismatchedTransformStaysInsideTheBuffer) {
    auto space = SeparationColorSpace::Create();
    space->SetAlternateColorSpace(cmyk);
    // With N = 1, C0 all 0 and C1 all 1, each output equals the tint. The length of C0 and C1 sets
    // how many outputs there are, here two against the four that CMYK needs.
    auto two = ZRN::ExponentialFunction::Create();
    two->SetDomain({0, 1});
    two->SetN(1);
    two->SetC0({0, 0});
    two->SetC1({1, 1});
    space->SetTintTransform(two);

    const Floats tints{0.5f, 1};
    // Two colours of four floats fill the first eight places, and the ninth is there to reveal a
    // write past the end.
    Floats out(9, -1.0f);
    space->ExecTintTransform(tints.data(), out.data(), 2);
    // Components the function does not give become 0. The second colour starts at index 4, not 2,
    // because the step follows the alternate's width and not the function's.
    EXPECT_EQ((Floats{0.5f, 0.5f, 0, 0, 1, 1, 0, 0, -1}), out);

    auto six = ZRN::ExponentialFunction::Create();
    six->SetDomain({0, 1});
    six->SetN(1);
    six->SetC0({0, 0, 0, 0, 0, 0});
    six->SetC1({1, 1, 1, 1, 1, 1});
    space->SetTintTransform(six);
    out.assign(5, -1.0f);
    space->ExecTintTransform(tints.data(), out.data(), 1);
    // Of six outputs the first four are kept and the other two dropped, so the -1 behind them
    // survives.
    EXPECT_EQ((Floats{0.5f, 0.5f, 0.5f, 0.5f, -1}), out);
}
