/*
 * Checks colour conversion through ICC profiles, both for single colours and for blocks of packed
 * samples. Single colours go through the fixture's convert(), while blocks bring their own space,
 * depth and decode, and Process fills in the target's samples and decode. The fixture must start
 * the manager and load the further profiles before it takes the convertor that the tests share.
 * Expected values come from known colours, from a second route to the same colour, or from Little
 * CMS's transicc tool run on the same profiles. Tests are skipped where the Ghostscript profiles
 * are not installed.
 */
#include "imaging/ColorManagement/ICCColorConvertor.h"

#include "ColorTestSupport.h"
#include "ICCTestSupport.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "pdf/BaseTypes/FileRefDataSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using ColorTest::messageOf;
using ColorTest::words;
using ZRN::ByteColorBlock;
using ZRN::ColorInstance;
using ZRN::ColorManager;
using ZRN::ColorSpace;
using ZRN::ICCBasedColorSpace;
using ZRN::LabColorSpace;
using Bytes = std::vector<uint8_t>;

namespace {

// The process-wide manager with Ghostscript's defaults, Ghostscript's sRGB and
// lab.icc as further ICC spaces, and a Lab space.
class ICCColorConvertorTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"default_cmyk.icc", "default_rgb.icc", "default_gray.icc", "srgb.icc", "lab.icc"}) {
            // GTEST_SKIP returns from SetUp at once and the test body is not run, so no test meets
            // the members while they are still null.
            if (!ICCTest::exists(ICCTest::ghostscriptProfile(name)))
                GTEST_SKIP() << "not installed: " << name;
        }
        manager = ICCTest::startedManager();
        std::string id;
        // The call writes the identifier of the loaded space into id. The string is used again for
        // the next profile, so each lookup must come before the next load.
        manager->LoadICCBasedColorSpace(ICCTest::ghostscriptProfile("srgb.icc"), id);
        srgb = manager->GetColorSpace(id, false);
        manager->LoadICCBasedColorSpace(ICCTest::ghostscriptProfile("lab.icc"), id);
        labProfileSpace = manager->GetColorSpace(id, false);
        lab = LabColorSpace::Create();
        manager->AddColorSpace(lab);
        convertor = manager->GetColorConvertor();
    }

    std::shared_ptr<ColorSpace> space(const std::string& name) const { return manager->GetColorSpace(name, false); }

    // Converts one colour given as plain floats in the units of its space: 0 to 1 for device
    // colours, L, a and b for Lab. The result starts empty, so whatever it holds was put there by
    // Process. Exceptions pass through, which lets Errors wrap this call in messageOf.
    ColorInstance convert(const std::shared_ptr<ColorSpace>& from, std::vector<float> values,
                          const std::shared_ptr<ColorSpace>& to) {
        ColorInstance source(from);
        source.SetComponents(std::move(values));
        ColorInstance result;
        convertor->Process(result, source, to);
        return result;
    }

    std::shared_ptr<ColorManager> manager;
    std::shared_ptr<ColorSpace> srgb;
    std::shared_ptr<ColorSpace> labProfileSpace;
    std::shared_ptr<LabColorSpace> lab;
    std::shared_ptr<ZRN::ICCColorConvertor> convertor;
};

// Returns a copy, so it can be called on the temporary colour that convert() gives back without
// leaving a dangling reference.
std::vector<float> componentsOf(const ColorInstance& colour) {
    return colour.GetValue().components;
}

} // namespace

TEST_F(ICCColorConvertorTest, GivesTheSourceBackWhenNothingIsToConvert) {
    std::shared_ptr<ColorSpace> rgb = space("DeviceRGB");
    ColorInstance same = convert(rgb, {0.2f, 0.4f, 0.6f}, rgb);
    EXPECT_EQ(rgb, same.GetColorSpace());
    // The floats are compared exactly, since a trip through a transform could shift them slightly.
    EXPECT_EQ((std::vector<float>{0.2f, 0.4f, 0.6f}), componentsOf(same));

    // DeviceRGB goes through the DefaultRGB profile: the same profile at the
    // same width needs no transform, and the colour stays DeviceRGB.
    ColorInstance untouched = convert(rgb, {0.2f, 0.4f, 0.6f}, manager->GetColorSpace("DefaultRGB", false));
    // The result keeps the source's space although DefaultRGB was asked for. A caller must read
    // the space from the result and not assume that it is the target.
    EXPECT_EQ(rgb, untouched.GetColorSpace());

    ColorInstance empty;
    // The result starts with a space of its own, so its being empty afterwards is the work of
    // Process.
    ColorInstance result(rgb);
    convertor->Process(result, empty, rgb);
    EXPECT_TRUE(result.IsEmpty());
}

TEST_F(ICCColorConvertorTest, KnownConversions) {
    ColorInstance cyan = convert(space("DeviceCMYK"), {1, 0, 0, 0}, srgb);
    ASSERT_EQ(srgb, cyan.GetColorSpace());
    const std::vector<float> rgb = componentsOf(cyan);
    // Written as 8-bit levels, while the components run from 0 to 1. They are scaled by 255 below
    // and may be off by one level.
    const float expected[] = {0, 176, 240};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], rgb[i] * 255.0f, 1.0f) << i;

    ColorInstance red = convert(space("DeviceRGB"), {1, 0, 0}, space("DeviceCMYK"));
    const std::vector<float> cmyk = componentsOf(red);
    // Pure RGB red is full magenta plus full yellow, with neither cyan nor black.
    const float inks[] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(inks[i], cmyk[i], 0.01f) << i;

    // Into Lab: light, red and yellow stay light, red and yellow.
    ColorInstance orange = convert(space("DeviceRGB"), {1, 0.6f, 0.2f}, lab);
    const std::vector<float> Lab = componentsOf(orange);
    // L runs from 0 to 100, positive a leans to red and positive b to yellow. Only the direction
    // is checked here, not exact values.
    EXPECT_GT(Lab[0], 50);
    EXPECT_GT(Lab[1], 0);
    EXPECT_GT(Lab[2], 0);
}

// Lab data in an ICC profile is converted as Lab whatever the alternate says.
TEST_F(ICCColorConvertorTest, LabProfileSpacesConvertAsLab) {
    // Components of the profile-based space are in Lab units as well, so the same three numbers
    // can be given to both spaces.
    ColorInstance fromLabProfile = convert(labProfileSpace, {50, -40, -30}, srgb);
    ColorInstance fromLabSpace = convert(lab, {50, -40, -30}, srgb);
    ASSERT_EQ(srgb, fromLabProfile.GetColorSpace());
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(componentsOf(fromLabSpace)[i], componentsOf(fromLabProfile)[i], 0.02f) << i;

    // The way back uses the same units: white has L near 100, not near 1.
    ColorInstance white = convert(space("DeviceRGB"), {1, 1, 1}, labProfileSpace);
    EXPECT_NEAR(100.0f, componentsOf(white)[0], 1.0f);
}

// Lab values are clamped before they become bytes: a = -130 is a = -128,
// never the byte 254 of a = 126.
TEST_F(ICCColorConvertorTest, LabComponentsAreClampedBeforeTheyBecomeBytes) {
    const std::vector<float> clamped = componentsOf(convert(lab, {50, -130, 0}, srgb));
    const std::vector<float> edge = componentsOf(convert(lab, {50, -128, 0}, srgb));
    // Bytes hold a with an offset of 128: -128 is 0 and 126 is 254. Unclamped, -130 would give -2,
    // which wraps to 254 in eight bits and turns a strong green into a strong red.
    const std::vector<float> wrapped = componentsOf(convert(lab, {50, 126, 0}, srgb));
    EXPECT_EQ(edge, clamped);
    EXPECT_NE(wrapped, clamped);
    // L has a limit of its own: 130 is taken as 100, so both colours come out the same.
    EXPECT_EQ(componentsOf(convert(lab, {100, 0, 0}, srgb)), componentsOf(convert(lab, {130, 0, 0}, srgb)));
}

// The white point of the first Lab space shapes the convertor's Lab profile;
// with the relative colorimetric intent no result depends on it.
TEST_F(ICCColorConvertorTest, LabWhitePointChangesNoResult) {
    const std::vector<float> d50 = componentsOf(convert(lab, {60, 30, -20}, srgb));
    std::shared_ptr<ColorManager> other = ICCTest::startedManager();
    std::shared_ptr<LabColorSpace> d65 = LabColorSpace::Create();
    // These are the XYZ values of D65 with Y scaled to 1. The same L, a and b are then converted
    // as for the fixture's Lab space.
    d65->SetWhitePoint({0.9505f, 1.0f, 1.089f});
    ColorInstance source(d65);
    source.SetComponents({60, 30, -20});
    ColorInstance result;
    other->GetColorConvertor()->Process(result, source, srgb);
    // The components run from 0 to 1, so the tolerance is one 8-bit level.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(d50[i], componentsOf(result)[i], 1.0f / 255) << i;
}

TEST_F(ICCColorConvertorTest, Errors) {
    std::shared_ptr<ColorSpace> cmyk = space("DeviceCMYK");
    ColorInstance gold(cmyk);
    gold.SetComponents({0, 0.2f, 0.8f, 0.1f});
    std::shared_ptr<ColorSpace> separation = ZRN::SeparationColorSpace::Create("Gold", gold);
    // A spot colour is not converted through its alternate here: the convertor refuses the space
    // itself. The same number 2 is reported for the pattern space below.
    EXPECT_EQ("Invalid input color space type 2", messageOf([&] { convert(separation, {1}, cmyk); }));
    EXPECT_EQ("Invalid output color space type 2",
              messageOf([&] { convert(cmyk, {1, 0, 0, 0}, ZRN::PatternColorSpace::Create()); }));

    ColorInstance bad(cmyk);
    // Three components on a four-component space. Process checks the count instead of reading a
    // fourth value that is not there.
    bad.SetValue({{1, 0, 0}, cmyk, {}});
    ColorInstance result;
    EXPECT_EQ("Bad color components", messageOf([&] { convertor->Process(result, bad, srgb); }));

    // N that does not fit the profile's data.
    std::shared_ptr<ICCBasedColorSpace> mismatch = ICCBasedColorSpace::Create();
    mismatch->SetProfile(ZRN::ICCColorProfile::Create(
        PDF::FileRefDataSource::Create(ICCTest::ghostscriptProfile("default_cmyk.icc"), 0, -1)));
    // The profile holds CMYK data, but the space claims three components. The RGB alternate agrees
    // with that claim, so the profile is the only thing that disagrees, and the error comes when
    // the transform is created.
    mismatch->SetComponentsNumber(3);
    mismatch->SetAlternateColorSpace(space("DeviceRGB"));
    EXPECT_EQ("Can't create LCMS color transform", messageOf([&] { convert(mismatch, {1, 0, 0}, srgb); }));

    std::shared_ptr<ColorManager> bare = ColorManager::Create();
    // With empty paths the manager has no default profiles. DeviceCMYK can still be looked up, and
    // the lack of DefaultCMYK shows only when a conversion needs it.
    bare->Initialize("", "", "");
    ColorInstance red(srgb);
    red.SetComponents({1, 0, 0});
    EXPECT_EQ("Can't find ICC color space 'DefaultCMYK'", messageOf([&] {
                  bare->GetColorConvertor()->Process(result, red, bare->GetColorSpace("DeviceCMYK", false));
              }));

    // A block can be built without a space, and Process is where that is refused, for the input as
    // well as for the output.
    ByteColorBlock noSpace(nullptr, 8);
    ByteColorBlock target(cmyk, 8);
    EXPECT_EQ("Null input color space", messageOf([&] { convertor->Process(noSpace, target); }));
    EXPECT_EQ("Null output color space", messageOf([&] {
                  ByteColorBlock none(nullptr, 8);
                  convertor->Process(target, none);
              }));
}

TEST_F(ICCColorConvertorTest, BlocksOfOneBitBecomeBytesBeforeTheTransform) {
    ByteColorBlock gray(space("DeviceGray"), 1);
    gray.GetSamples() = {0xF0};  // four white pixels, then four black ones
    ByteColorBlock cmyk(space("DeviceCMYK"), 8);
    ASSERT_TRUE(convertor->Process(gray, cmyk));
    // Eight pixels of four samples each. The target block was given no samples beforehand, so
    // Process sets the size of its buffer.
    ASSERT_EQ(size_t(8 * 4), cmyk.GetSamples().size());
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(Bytes(4, 0), Bytes(cmyk.GetSamples().begin() + 4 * p, cmyk.GetSamples().begin() + 4 * p + 4));
    // Index 31 is the black ink of the last pixel. It is only asked to be high, since the profile
    // may build black from the other inks too.
    EXPECT_GT(cmyk.GetSamples()[4 * 7 + 3], 200);
    // Process also sets the target's decode, one plain 0 to 1 pair for each of the four inks.
    EXPECT_EQ((std::vector<float>{0, 1, 0, 1, 0, 1, 0, 1}), cmyk.GetDecode());
}

TEST_F(ICCColorConvertorTest, FourBitTargetsArePackedTwoSamplesPerByte) {
    ByteColorBlock rgb(space("DeviceRGB"), 8);
    rgb.GetSamples() = {255, 255, 255, 200, 30, 90, 0, 0, 0};
    ByteColorBlock cmyk8(space("DeviceCMYK"), 8);
    ByteColorBlock cmyk4(space("DeviceCMYK"), 4);
    ASSERT_TRUE(convertor->Process(rgb, cmyk8));
    ASSERT_TRUE(convertor->Process(rgb, cmyk4));
    // Three pixels of four samples are twelve half bytes, which fill six bytes with nothing left
    // over.
    ASSERT_EQ(size_t(3 * 4 / 2), cmyk4.GetSamples().size());
    for (size_t i = 0; i < 12; ++i) {
        // Even samples sit in the high half of a byte and odd ones in the low half.
        const int nibble = (cmyk4.GetSamples()[i / 2] >> (i % 2 ? 0 : 4)) & 0xF;
        // The division truncates: 200 * 15 / 255 is 11. Merely dropping the low four bits of 200
        // would give 12, so the two ways of narrowing are not interchangeable.
        EXPECT_EQ(cmyk8.GetSamples()[i] * 15 / 255, nibble) << i;
    }
    EXPECT_EQ((std::vector<float>{0, 1, 0, 1, 0, 1, 0, 1}), cmyk4.GetDecode());
}

// 16-bit samples are most significant byte first on both sides: their high
// bytes agree with the 8-bit conversion.
TEST_F(ICCColorConvertorTest, SixteenBitBlocksAreMostSignificantByteFirst) {
    ByteColorBlock cmyk8(space("DeviceCMYK"), 8);
    cmyk8.GetSamples() = {255, 0, 0, 0, 0, 128, 255, 0};
    ByteColorBlock cmyk16(space("DeviceCMYK"), 16);
    // These are the 8-bit samples times 257, so they stand for the same fractions: 255 becomes
    // 65535 and 128 becomes 32896, which is 80 80 in bytes.
    cmyk16.GetSamples() = words({65535, 0, 0, 0, 0, 32896, 65535, 0});
    ByteColorBlock rgb8(srgb, 8);
    ByteColorBlock rgb16(srgb, 16);
    ASSERT_TRUE(convertor->Process(cmyk8, rgb8));
    ASSERT_TRUE(convertor->Process(cmyk16, rgb16));
    ASSERT_EQ(size_t(12), rgb16.GetSamples().size());
    // Each 16-bit sample takes two bytes with the high one first, so sample i has its high byte at
    // 2 * i.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(rgb8.GetSamples()[i], rgb16.GetSamples()[2 * i], 1) << i;
    // Byte 2 is the high byte of the first pixel's green, the same 176 that KnownConversions
    // expects for pure cyan.
    EXPECT_NEAR(176, rgb16.GetSamples()[2], 1);

    // A 12-bit source is read at its own width and widened to 16 bits.
    ByteColorBlock cmyk12(space("DeviceCMYK"), 12);
    // Four samples of 12 bits fill six bytes: FF F is the full cyan, and the remaining 36 bits are
    // three zeros.
    cmyk12.GetSamples() = {0xFF, 0xF0, 0x00, 0x00, 0x00, 0x00};
    ByteColorBlock rgbFrom12(srgb, 8);
    ASSERT_TRUE(convertor->Process(cmyk12, rgbFrom12));
    // The match is exact because a full 12-bit sample widens to the same full value as byte 255,
    // and zeros stay zeros.
    EXPECT_EQ(Bytes(rgb8.GetSamples().begin(), rgb8.GetSamples().begin() + 3), rgbFrom12.GetSamples());

    // Space and depth are the same on both sides, so there is nothing to do. Process then returns
    // false and leaves the target alone, and the caller has to go on with the source block.
    ByteColorBlock same(space("DeviceCMYK"), 8);
    same.GetSamples() = {1, 2};
    EXPECT_FALSE(convertor->Process(cmyk8, same));
    EXPECT_EQ((Bytes{1, 2}), same.GetSamples());
}

// Little CMS's own converter, on the same profiles with the same intent, is
// the judge: both results are compared in Lab through the target profile.
TEST_F(ICCColorConvertorTest, AgreesWithTransicc) {
    if (!ICCTest::exists(VYT_TRANSICC))
        GTEST_SKIP() << "transicc is not installed";
    struct Case {
        std::string from;  // file in Ghostscript's folder, or "Lab"
        std::vector<float> values;  // as our colours hold them
        std::string to;
    };
    const Case cases[] = {
        {"default_rgb.icc", {1, 0, 0}, "default_cmyk.icc"},
        {"default_rgb.icc", {0.12f, 0.8f, 0.35f}, "srgb.icc"},
        {"srgb.icc", {0.04f, 0.08f, 0.98f}, "default_cmyk.icc"},
        {"srgb.icc", {0.8f, 0.4f, 0.2f}, "Lab"},
        {"default_cmyk.icc", {1, 0, 0, 0}, "srgb.icc"},
        {"default_cmyk.icc", {0.2f, 0.6f, 0, 0.1f}, "default_rgb.icc"},
        {"default_cmyk.icc", {0, 0, 0, 1}, "default_gray.icc"},
        {"default_cmyk.icc", {0.1f, 0.8f, 0.3f, 0}, "Lab"},
        {"default_gray.icc", {0.5f}, "default_cmyk.icc"},
        {"default_gray.icc", {0.16f}, "srgb.icc"},
        {"Lab", {50, -40, -30}, "srgb.icc"},
        {"Lab", {70, 20, 60}, "default_cmyk.icc"},
        {"Lab", {35, 10, -45}, "default_gray.icc"},
        {"Lab", {62.5f, 17.3f, -21.9f}, "default_rgb.icc"},
        {"Lab", {88.1f, -3.7f, 41.2f}, "srgb.icc"},
        {"Lab", {41.3f, 27.9f, 11.4f}, "default_cmyk.icc"},
        {"lab.icc", {55.5f, 12.6f, -8.1f}, "srgb.icc"},
        {"default_rgb.icc", {0.503f, 0.251f, 0.749f}, "Lab"},
        {"default_cmyk.icc", {0.37f, 0.11f, 0.83f, 0.05f}, "srgb.icc"},
        {"default_gray.icc", {0.731f}, "Lab"},
    };
    // Maps a name in the table to a space. "Lab" and "lab.icc" use the ones from SetUp, and the
    // others are loaded by file name and fetched by the identifier that loading gives.
    auto spaceFor = [&](const std::string& name) -> std::shared_ptr<ColorSpace> {
        if (name == "Lab")
            return lab;
        if (name == "lab.icc")
            return labProfileSpace;
        std::string id;
        manager->LoadICCBasedColorSpace(ICCTest::ghostscriptProfile(name), id);
        return manager->GetColorSpace(id, false);
    };
    // transicc's scales: RGB and grey 0..255, CMYK 0..100, Lab as it is.
    auto scaleOf = [](const std::shared_ptr<ColorSpace>& s) {
        // Lab has to be tested before the component count, since it has three components like RGB
        // and would otherwise be scaled by 255. A Lab profile is not of type Lab, hence the second
        // test. For CMYK, 0.8 becomes 80.
        return s->GetType() == ColorSpace::Type::Lab || isLabColorSpace(*s) ? 1.0f
               : s->GetComponentsNumber() == 4                               ? 100.0f
                                                                             : 255.0f;
    };
    auto profileArgument = [](const std::string& name) {
        // "*Lab" names the Lab profile built into transicc, so no file path is made for it.
        return name == "Lab" ? std::string("*Lab") : ICCTest::ghostscriptProfile(name);
    };
    for (const Case& c : cases) {
        std::shared_ptr<ColorSpace> from = spaceFor(c.from);
        std::shared_ptr<ColorSpace> to = spaceFor(c.to);
        const std::vector<float> ours = componentsOf(convert(from, c.values, to));
        // Stops here if the count is wrong, because the loops and the comparison below rely on one
        // value per component of the target.
        ASSERT_EQ(size_t(to->GetComponentsNumber()), ours.size()) << c.from << " > " << c.to;

        std::ostringstream line;
        for (float v : c.values)
            line << v * scaleOf(from) << " ";
        line << "\n";
        // -t1 picks the relative colorimetric intent and -n gives bare numbers that can be parsed.
        // One line of components goes in and one comes back.
        const std::vector<double> theirs = ICCTest::numbers(
            ICCTest::transicc({"-t1", "-n", "-i" + profileArgument(c.from), "-o" + profileArgument(c.to)}, line.str()));
        ASSERT_EQ(ours.size(), theirs.size()) << c.from << " > " << c.to;

        // Both results to Lab through the target profile, then CIE76.
        std::ostringstream both;
        // Our colour goes first and transicc's second, and the two output lines are read in that
        // order. Only ours needs scaling, as the other is already in transicc's units.
        for (float v : ours)
            both << v * scaleOf(to) << " ";
        both << "\n";
        for (double v : theirs)
            both << v << " ";
        both << "\n";
        std::istringstream labs(
            ICCTest::transicc({"-t1", "-n", "-i" + profileArgument(c.to), "-o*Lab"}, both.str()));
        std::string first, second;
        std::getline(labs, first);
        std::getline(labs, second);
        const std::vector<double> a = ICCTest::numbers(first);
        const std::vector<double> b = ICCTest::numbers(second);
        ASSERT_EQ(size_t(3), a.size());
        ASSERT_EQ(size_t(3), b.size());
        // The plain distance between two points in Lab. Differences of 0.3, 0.4 and 0 give 0.5,
        // the most that is allowed.
        const double deltaE = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                        (a[2] - b[2]) * (a[2] - b[2]));
        // Single colours convert exactly, not through an 8-bit table.
        EXPECT_LE(deltaE, 0.5) << c.from << " > " << c.to;
    }
}

// A Lab image's samples mean what its decode pairs (by default the space's
// Range) make of them: byte 153 over [-100 100] is a = 20, not 153 - 128.
TEST_F(ICCColorConvertorTest, LabBlocksMapTheirSamplesThroughTheirDecode) {
    std::shared_ptr<LabColorSpace> range = LabColorSpace::Create();
    // The a and b samples of this space run from -100 to 100 unless a block brings its own decode.
    range->SetRange({-100, 100, -100, 100});
    manager->AddColorSpace(range);
    // Turns a colour with components from 0 to 1 into rounded 8-bit levels, so that a single
    // colour can be compared with the samples of a block.
    auto pixelOf = [&](const ColorInstance& colour) {
        std::vector<int> bytes;
        for (float v : componentsOf(colour))
            bytes.push_back(int(std::lround(v * 255)));
        return bytes;
    };
    auto bytesOf = [](const ByteColorBlock& block) {
        return std::vector<int>(block.GetSamples().begin(), block.GetSamples().end());
    };
    // L 60, a 20, b -20 in each of the three encodings.
    const std::vector<int> expected = pixelOf(convert(lab, {60, 20, -20}, srgb));

    ByteColorBlock byRange(range, 8);
    // L is 153 * 100 / 255 = 60, a is -100 + 153 * 200 / 255 = 20 and b is -100 + 102 * 200 / 255
    // = -20.
    byRange.GetSamples() = {153, 153, 102};
    ByteColorBlock rgb(srgb, 8);
    ASSERT_TRUE(convertor->Process(byRange, rgb));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], bytesOf(rgb)[i], 1) << i;

    ByteColorBlock byDecode(range, 8);
    byDecode.GetSamples() = {153, 255, 0};
    // Each pair gives its component a range of its own: 153 over 0 to 100 is 60, 255 over -30 to
    // 20 is 20, and 0 over -20 to 30 is -20. This decode replaces the one that follows from the
    // Range.
    byDecode.SetDecode({0, 100, -30, 20, -20, 30});
    ByteColorBlock rgb2(srgb, 8);
    ASSERT_TRUE(convertor->Process(byDecode, rgb2));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], bytesOf(rgb2)[i], 1) << i;

    ByteColorBlock wide(range, 16);
    // The 8-bit samples times 257: 39321 is 153 * 257 and 26214 is 102 * 257, so the fractions 0.6
    // and 0.4 stay the same.
    wide.GetSamples() = words({39321, 39321, 26214});
    ByteColorBlock rgb16(srgb, 16);
    ASSERT_TRUE(convertor->Process(wide, rgb16));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], rgb16.GetSamples()[2 * i], 1) << i;

    // transicc agrees on the pixel.
    if (ICCTest::exists(VYT_TRANSICC)) {
        // Lab values go in unscaled and sRGB comes back as 0 to 255, so the numbers can be set
        // directly against the bytes of the block.
        const std::vector<double> theirs = ICCTest::numbers(ICCTest::transicc(
            {"-t1", "-n", "-i*Lab", "-o" + ICCTest::ghostscriptProfile("srgb.icc")}, "60 20 -20\n"));
        ASSERT_EQ(size_t(3), theirs.size());
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(theirs[i], bytesOf(rgb)[i], 1) << i;
    }

    // Into Lab, samples are written over the target's Range.
    ByteColorBlock back(range, 8);
    ASSERT_TRUE(convertor->Process(rgb, back));
    // L has its fixed 0 to 100, and the pairs for a and b are the target's Range. The bytes below
    // mean nothing without this decode.
    EXPECT_EQ((std::vector<float>{0, 100, -100, 100, -100, 100}), back.GetDecode());
    const std::vector<int> labBytes = bytesOf(back);
    EXPECT_NEAR(60, labBytes[0] * 100.0 / 255, 1);
    // Undoes the decode by hand. One byte step is 200 / 255, about 0.78, so 1.5 leaves room for
    // not quite two steps. For L a step is only about 0.39.
    EXPECT_NEAR(20, -100 + labBytes[1] * 200.0 / 255, 1.5);
    EXPECT_NEAR(-20, -100 + labBytes[2] * 200.0 / 255, 1.5);
}

// Samples under a decode of their own are read through it: inverted CMYK
// converts as the plain samples it stands for.
TEST_F(ICCColorConvertorTest, BlocksUnderTheirOwnDecodeAreReadThroughIt) {
    ByteColorBlock plain(space("DeviceCMYK"), 8);
    plain.GetSamples() = {255, 0, 40, 0, 0, 200, 255, 30};
    ByteColorBlock inverted(space("DeviceCMYK"), 8);
    // Each byte is 255 minus the one in plain: 40 becomes 215, 200 becomes 55 and 30 becomes 225.
    inverted.GetSamples() = {0, 255, 215, 255, 255, 55, 0, 225};
    // A pair of 1, 0 turns byte 0 into 1 and byte 255 into 0. Byte 215 then reads as 1 - 215 /
    // 255, the same value as a plain 40.
    inverted.SetDecode({1, 0, 1, 0, 1, 0, 1, 0});
    ByteColorBlock a(srgb, 8), b(srgb, 8);
    ASSERT_TRUE(convertor->Process(plain, a));
    ASSERT_TRUE(convertor->Process(inverted, b));
    for (size_t i = 0; i < a.GetSamples().size(); ++i)
        EXPECT_NEAR(a.GetSamples()[i], b.GetSamples()[i], 1) << i;
    // The inversion is used up in reading the source. The target gets plain 0 to 1 pairs, so the
    // source's decode must not be applied to it again.
    EXPECT_EQ((std::vector<float>{0, 1, 0, 1, 0, 1}), b.GetDecode());
}
