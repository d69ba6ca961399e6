/*
 * Checks how DeviceNColorSpace turns a list of named inks into a PostScript program that mixes
 * them into CMYK, and how it answers colour questions. Create writes the program from each ink's
 * full-strength colour; ExecTintTransform then runs it on tints, and black, white and neutral are
 * judged by its result. Colour modes are judged by the tints themselves. The space also builds an
 * identifier from its content and caches it, so tests that change a space read the identifier
 * before and after. The fixture supplies a CMYK alternate space, a two-ink sample space and
 * helpers to read and run the program.
 */
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"

#include "../ColorTestSupport.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/DeviceNColorSpaceAttributes.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "pdf/BaseTypes/MemoryDataSource.h"

#include <gtest/gtest.h>

#include <regex>

using ZRN::ColorInstance;
using ZRN::ColorMode;
using ZRN::ColorSpace;
using ZRN::DeviceColorSpace;
using ZRN::DeviceNColorSpace;
using ZRN::DeviceNColorSpaceAttributes;
using ZRN::PostScriptFunction;
using ZRN::SampleReader;
using Kind = ZRN::DeviceColorSpace::Kind;
using Bytes = std::vector<uint8_t>;
using Floats = std::vector<float>;
using ColorTest::messageOf;
using ColorTest::words;

namespace {

class DeviceNTest : public testing::Test {
protected:
    std::shared_ptr<DeviceColorSpace> cmyk = DeviceColorSpace::Create(Kind::CMYK);

    // Builds an ink from its colour at full tint. The pointer carries no length, so values must
    // hold the four CMYK components.
    DeviceNColorSpace::Colorant colorant(const std::string& name, const Floats& values) {
        return {name, ColorInstance(cmyk, values.data())};
    }

    // At full tint the two inks add up to 0.6, 0.8, 1.0 and 1.2, so black passes 1 and exercises
    // the clamp.
    std::shared_ptr<DeviceNColorSpace> twoInks() {
        return DeviceNColorSpace::Create({colorant("A", {0.1f, 0.2f, 0.3f, 0.4f}), colorant("B", {0.5f, 0.6f, 0.7f, 0.8f})},
                                         cmyk);
    }

    static std::string programOf(const DeviceNColorSpace& space) {
        auto function = std::dynamic_pointer_cast<PostScriptFunction>(space.GetTintTransform());
        EXPECT_TRUE(function);
        // EXPECT_TRUE does not stop the test, so this return is what prevents a null dereference.
        // The empty string then fails the caller's comparison.
        if (!function)
            return std::string();
        auto source = std::dynamic_pointer_cast<PDF::MemoryDataSource>(function->GetProgram());
        return source ? std::string(source->GetData().begin(), source->GetData().end()) : std::string();
    }

    static Floats run(const DeviceNColorSpace& space, const Floats& tints) {
        // Splits the flat tint list into colours by the number of names, so the space needs at
        // least one colorant name.
        const size_t count = tints.size() / space.GetColorantNames().size();
        // Mixed values lie between 0 and 1, so a -1 left in the result marks a slot that was not
        // written. The 4 is the component count of the CMYK alternate.
        Floats out(count * 4, -1.0f);
        space.ExecTintTransform(tints.data(), out.data(), count);
        return out;
    }
};

void expectNear(const Floats& expected, const Floats& got) {
    // Stops this helper on a size mismatch, since the loop below would otherwise index past the
    // shorter vector.
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], got[i], 1e-5) << "value " << i;
}

} // namespace

TEST_F(DeviceNTest, CreateWritesTheMixingProgram) {
    auto one = DeviceNColorSpace::Create({colorant("Spot", {0, 0.5f, 1, 0})}, cmyk);
    // The copies give each of the four outputs its own tint. Each line scales the top tint, cuts
    // it to 1 and rolls the result below the tints still waiting; the roll shrinks from 4 to 2 so
    // that the outputs end up in the order C, M, Y, K. The last one is already in place and needs
    // no roll.
    EXPECT_EQ("{1 copy 1 copy 1 copy\n"
              "0 mul dup 1 gt {pop 1} if 4 1 roll\n"
              "0.5 mul dup 1 gt {pop 1} if 3 1 roll\n"
              "1 mul dup 1 gt {pop 1} if 2 1 roll\n"
              "0 mul dup 1 gt {pop 1} if}",
              programOf(*one));

    auto two = twoInks();
    // With two inks the stack starts as four A B pairs. B is on top, so its factor comes first,
    // and exch brings up A. After the first sum one result and six tints remain, hence 7 1 roll,
    // then 5 and 3 as each step uses up a pair.
    EXPECT_EQ("{2 copy 2 copy 2 copy\n"
              "0.5 mul exch 0.1 mul add dup 1 gt {pop 1} if 7 1 roll\n"
              "0.6 mul exch 0.2 mul add dup 1 gt {pop 1} if 5 1 roll\n"
              "0.7 mul exch 0.3 mul add dup 1 gt {pop 1} if 3 1 roll\n"
              "0.8 mul exch 0.4 mul add dup 1 gt {pop 1} if}",
              programOf(*two));
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), two->GetColorantNames());
    EXPECT_EQ(cmyk, two->GetAlternateColorSpace());
    EXPECT_EQ("DeviceN", two->GetFamilyName());
    EXPECT_EQ(ColorSpace::Type::DeviceN, two->GetType());
    EXPECT_EQ(ColorSpace::Family::Special, two->GetFamily());
    EXPECT_EQ(2, two->GetComponentsNumber());
    // The domain has one 0 to 1 pair per colorant, the range one per CMYK component.
    EXPECT_EQ((Floats{0, 1, 0, 1}), two->GetTintTransform()->GetDomain());
    EXPECT_EQ((Floats{0, 1, 0, 1, 0, 1, 0, 1}), two->GetTintTransform()->GetRange());
}

TEST_F(DeviceNTest, TheProgramMixesTheColoursTintByTint) {
    auto two = twoInks();
    // Both colours at once through one evaluation run.
    expectNear({0.55f, 0.7f, 0.85f, 1, 0.6f, 0.8f, 1, 1, 0, 0, 0, 0}, run(*two, {0.5f, 1, 1, 1, 0, 0}));

    auto cyans = DeviceNColorSpace::Create({colorant("C1", {0.7f, 0, 0, 0}), colorant("C2", {0.6f, 0, 0, 0})}, cmyk);
    // 0.7 + 0.6 is 1.3, which the clamp brings back to 1.
    expectNear({1, 0, 0, 0}, run(*cyans, {1, 1}));
}

TEST_F(DeviceNTest, CoefficientsAreWrittenWithoutExponents) {
    auto space = DeviceNColorSpace::Create({colorant("K", {0, 0, 0, 0.0000153f}), colorant("C", {0.333333f, 1, 0, 0})},
                                           cmyk);
    const std::string program = programOf(*space);
    // PDF number syntax has no exponent form, so a factor such as 1.53e-05 would make the program
    // unreadable. The pattern wants a digit before the e, so the operator exch does not match.
    EXPECT_FALSE(std::regex_search(program, std::regex("[0-9][eE][-+]"))) << program;
    // The tiny factor is expected as 0.0001, not as 0, so the ink does not vanish from the
    // program.
    EXPECT_NE(std::string::npos, program.find("0.0001 mul add dup")) << program;
    EXPECT_NE(std::string::npos, program.find("0.333333 mul exch")) << program;
}

TEST_F(DeviceNTest, ColorantsKeepTheirOrderAndTheFirstEntryOfARepeatedName) {
    auto space = DeviceNColorSpace::Create(
        {colorant("Z", {1, 0, 0, 0}), colorant("A", {0, 1, 0, 0}), colorant("Z", {0, 0, 1, 0})}, cmyk);
    // The order is that of the list, not alphabetical, and tints are matched to names by it. The
    // second Z would have been yellow; the run below gives cyan, so its colour was dropped with
    // it.
    EXPECT_EQ((std::vector<std::string>{"Z", "A"}), space->GetColorantNames());
    expectNear({1, 0, 0, 0}, run(*space, {1, 0}));
    expectNear({0, 1, 0, 0}, run(*space, {0, 1}));
}

TEST_F(DeviceNTest, TwentyFourColorantsRunAndMoreAreRefused) {
    std::vector<DeviceNColorSpace::Colorant> inks;
    for (int i = 0; i < 25; ++i)
        inks.push_back(colorant("Ink" + std::to_string(i), {0.01f, 0.02f, 0.03f, 0.04f}));
    EXPECT_EQ("Too many colorants: 25", messageOf([&] { DeviceNColorSpace::Create(inks, cmyk); }));
    inks.pop_back();
    auto space = DeviceNColorSpace::Create(inks, cmyk);
    // The 24 equal inks at full tint add up to 24 x 0.01 = 0.24 cyan and so on, below the clamp,
    // so a lost or doubled ink would show.
    expectNear({0.24f, 0.48f, 0.72f, 0.96f}, run(*space, Floats(24, 1.0f)));
}

TEST_F(DeviceNTest, CreateRefusesWhatCannotBeMixed) {
    auto rgb = DeviceColorSpace::Create(Kind::RGB);
    EXPECT_EQ("Empty colorants list", messageOf([&] { DeviceNColorSpace::Create({}, cmyk); }));
    EXPECT_EQ("Null alternate color space",
              messageOf([&] { DeviceNColorSpace::Create({colorant("A", {0, 0, 0, 1})}, nullptr); }));
    // The ink itself is still CMYK here; the three-component alternate alone causes the refusal.
    EXPECT_EQ("Can be used 4-component alternate color spaces only",
              messageOf([&] { DeviceNColorSpace::Create({colorant("A", {0, 0, 0, 1})}, rgb); }));
}

TEST_F(DeviceNTest, TheIdentifierCoversNamesAlternateTransformAndNChannel) {
    auto first = twoInks();
    auto other = DeviceNColorSpace::Create({colorant("A", {1, 0, 0, 0}), colorant("B", {0, 1, 0, 0})}, cmyk);
    const std::string id = first->GetGlobalResourceID();
    EXPECT_TRUE(std::regex_match(id, std::regex("_[0-9A-F]{32}")));
    // The names and the alternate are equal, so the difference has to come from the transform's
    // content.
    EXPECT_NE(id, other->GetGlobalResourceID()) << "same names and alternate, other transform";
    // A second, separately built space gets the same identifier, so it does not depend on object
    // addresses.
    EXPECT_EQ(id, twoInks()->GetGlobalResourceID());

    // Every setter of identifying content clears the cached identifier.
    auto space = twoInks();
    // Fills the cache first; without this read a setter that forgot to clear it would go
    // unnoticed.
    space->GetGlobalResourceID();
    space->SetTintTransform(other->GetTintTransform());
    EXPECT_EQ(other->GetGlobalResourceID(), space->GetGlobalResourceID());
    space->SetAlternateColorSpace(DeviceColorSpace::Create(Kind::Gray));
    EXPECT_NE(other->GetGlobalResourceID(), space->GetGlobalResourceID());
    space->copyContentFrom(first.get(), false);
    EXPECT_EQ(id, space->GetGlobalResourceID());

    auto attributes = DeviceNColorSpaceAttributes::Create();
    attributes->SetPrintingOrder({"B", "A"});
    space->SetAttributes(attributes);
    EXPECT_EQ("DeviceN", space->GetFamilyName());
    EXPECT_EQ(id, space->GetGlobalResourceID()) << "attributes other than NChannel stay out";
    attributes->SetNChannel(true);
    // The attributes object was changed in place, so it is set again to run the space's setter
    // after the flag has its new value.
    space->SetAttributes(attributes);
    EXPECT_EQ("NChannel", space->GetFamilyName());
    EXPECT_NE(id, space->GetGlobalResourceID());

    // Names do not run together.
    auto ab = DeviceNColorSpace::Create({colorant("AB", {1, 0, 0, 0}), colorant("C", {1, 0, 0, 0})}, cmyk);
    auto bc = DeviceNColorSpace::Create({colorant("A", {1, 0, 0, 0}), colorant("BC", {1, 0, 0, 0})}, cmyk);
    EXPECT_NE(ab->GetGlobalResourceID(), bc->GetGlobalResourceID());
}

TEST_F(DeviceNTest, CloneCopiesNamesAndTransformAndSharesTheAlternate) {
    auto space = twoInks();
    auto gray = DeviceColorSpace::Create(Kind::Gray);
    auto dotGain = ZRN::ExponentialFunction::Create();
    auto attributes = DeviceNColorSpaceAttributes::Create();
    attributes->SetNChannel(true);
    attributes->SetColorants({{"A", gray}});
    attributes->SetProcessColorSpace(cmyk);
    attributes->SetProcessComponents({"Cyan", "Magenta", "Yellow", "Black"});
    attributes->SetSolidities({{"A", 0.5f}});
    attributes->SetPrintingOrder({"A", "B"});
    attributes->SetDotGain({{"A", dotGain}});
    space->SetAttributes(attributes);

    auto copy = ZRN::BaseObject::CloneAs<DeviceNColorSpace>(*space, false);
    EXPECT_EQ(space->GetColorantNames(), copy->GetColorantNames());
    EXPECT_EQ(cmyk, copy->GetAlternateColorSpace());
    // The transform is a new object, yet the identifiers match because they follow its content.
    EXPECT_NE(space->GetTintTransform(), copy->GetTintTransform());
    EXPECT_EQ(space->GetGlobalResourceID(), copy->GetGlobalResourceID());
    expectNear(run(*space, {0.5f, 1}), run(*copy, {0.5f, 1}));

    const auto& copied = copy->GetAttributes();
    ASSERT_TRUE(copied);
    EXPECT_NE(attributes, copied);
    EXPECT_TRUE(copied->IsNChannel());
    // Colour spaces inside the attributes are shared with the source, whereas the attributes
    // object and the dot gain function are copied.
    EXPECT_EQ(gray, copied->GetColorants().at("A"));
    EXPECT_EQ(cmyk, copied->GetProcessColorSpace());
    EXPECT_EQ(attributes->GetProcessComponents(), copied->GetProcessComponents());
    EXPECT_EQ(attributes->GetSolidities(), copied->GetSolidities());
    EXPECT_EQ(attributes->GetPrintingOrder(), copied->GetPrintingOrder());
    ASSERT_TRUE(copied->GetDotGain().at("A"));
    EXPECT_NE(dotGain, copied->GetDotGain().at("A"));

    // A source without transform or attributes leaves none behind.
    copy->copyContentFrom(DeviceNColorSpace::Create().get(), false);
    EXPECT_FALSE(copy->GetTintTransform());
    EXPECT_FALSE(copy->GetAttributes());
    EXPECT_EQ(0, copy->GetComponentsNumber());
}

TEST_F(DeviceNTest, ColourTestsAnswerForTheAlternateColour) {
    // With these two inks the first tint becomes K and the second becomes cyan, so the expected
    // CMYK can be read straight from the tints.
    auto space = DeviceNColorSpace::Create({colorant("Black", {0, 0, 0, 1}), colorant("Cyan", {1, 0, 0, 0})}, cmyk);
    EXPECT_TRUE(space->IsBlack(Floats{1, 0}, 1));
    EXPECT_FALSE(space->IsBlack(Floats{0.5f, 0}, 1));
    EXPECT_TRUE(space->IsBlack(Floats{1, 0, 1, 0}, 2));
    EXPECT_FALSE(space->IsBlack(Floats{1, 0, 1}, 2)) << "not count x N values";
    EXPECT_TRUE(space->IsWhite(Floats{0, 0}, 1));
    EXPECT_FALSE(space->IsWhite(Floats{0, 0.5f}, 1));
    EXPECT_TRUE(space->IsNeutral(Floats{0.5f, 0}, 1));
    EXPECT_FALSE(space->IsNeutral(Floats{0, 0.5f}, 1));

    EXPECT_TRUE(space->IsBlack(Bytes{255, 0}.data(), 1, 8));
    EXPECT_FALSE(space->IsBlack(Bytes{200, 0}.data(), 1, 8)) << "200 is tint 0.784";
    EXPECT_TRUE(space->IsBlack(words({65535, 0}).data(), 1, 16));
    // One step of 65535 in cyan is neither 0 nor full ink, which is enough to make the colour not
    // black.
    EXPECT_FALSE(space->IsBlack(words({65535, 1}).data(), 1, 16));
    EXPECT_TRUE(space->IsWhite(words({0, 0}).data(), 1, 16));
    EXPECT_FALSE(space->IsWhite(words({0, 1}).data(), 1, 16));
    // As with the device spaces, a packed depth or a null pointer gives no.
    EXPECT_FALSE(space->IsBlack(Bytes{255, 0}.data(), 1, 4));
    EXPECT_FALSE(space->IsBlack(nullptr, 1, 8));

    EXPECT_TRUE(space->IsValidComponents(Floats{0, 0}));
    EXPECT_FALSE(space->IsValidComponents(Floats{0, 0, 0}));
}

TEST_F(DeviceNTest, TestsWithoutTransformOrAlternate) {
    auto bare = DeviceNColorSpace::Create();
    bare->SetColorantNames({"A", "B"});
    EXPECT_TRUE(bare->IsWhite(Floats{0, 0}, 1)) << "all tints 0 need no transform";
    EXPECT_TRUE(bare->IsWhite(Bytes{0, 0}.data(), 1, 8));
    // Zero tints shortcut the white test only; the black test has to run the transform. Neither
    // part is set here and the message names the transform, so that is checked first.
    EXPECT_EQ("Null tint transform function", messageOf([&] { bare->IsBlack(Floats{0, 0}, 1); }));

    bare->SetTintTransform(twoInks()->GetTintTransform());
    EXPECT_EQ("Null alternate color space", messageOf([&] { bare->IsBlack(Floats{1, 0}, 1); }));
    EXPECT_EQ("Null alternate color space", messageOf([&] { bare->IsNeutral(Bytes{1, 0}.data(), 1, 8); }));
}

TEST_F(DeviceNTest, ColourModeLooksAtTheTints) {
    auto space = twoInks();
    // A tint up to 8 is no ink and from 248 it is solid; 9 to 247 make SpotTints, even next to a
    // solid ink. The mode is found without mixing, so it does not change with the inks' colours.
    const struct {
        Bytes samples;
        ColorMode mode;
    } cases[] = {
        {{247, 0}, ColorMode::SpotTints},
        {{248, 0}, ColorMode::SpotSolid},
        {{255, 9}, ColorMode::SpotTints},
        {{8, 0, 3, 8}, ColorMode::NoInk},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mode, space->GetColorMode(c.samples.data(), c.samples.size() / 2, 8)) << int(c.samples[0]);
    EXPECT_EQ(ColorMode::SpotSolid, space->GetColorMode(Floats{1, 0}, 1));
    EXPECT_EQ(ColorMode::SpotTints, space->GetColorMode(Floats{1, 0.5f}, 1));
    EXPECT_EQ(ColorMode::NoInk, space->GetColorMode(Floats{0.001f, 0}, 1));
}

TEST_F(DeviceNTest, WhiteNearWhiteAndTints) {
    auto space = twoInks();
    Bytes samples(7, 0xAA);
    space->FillWhite(samples.data(), 3, 8);
    // Three colours of two tints take six bytes. Zero tints mean bare paper, and the 0xAA behind
    // them must stay.
    EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0, 0xAA}), samples);
    samples.assign(9, 0xAA);
    space->FillWhite(samples.data(), 2, 16);
    EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0xAA}), samples);

    EXPECT_TRUE(space->IsNearWhite(SampleReader(8, Bytes{1, 0}.data())));
    EXPECT_FALSE(space->IsNearWhite(SampleReader(8, Bytes{1, 200}.data())));

    // The 9 lies behind the two colours of two tints and must not be scaled. Halving a float is
    // exact, so the results can be compared with equality.
    Floats tints{1, 0.5f, 0.2f, 0.4f, 9};
    space->ApplyTint(0.5f, tints.data(), 2);
    EXPECT_EQ((Floats{0.5f, 0.25f, 0.1f, 0.2f, 9}), tints);
}
