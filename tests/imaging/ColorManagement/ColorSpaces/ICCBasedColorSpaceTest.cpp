/*
 * Checks an ICC-based colour space against real profile files and against bare objects given just
 * a component count. The path under test runs from a profile, through initialisation with a colour
 * manager, to a component count, a Range and a device space as alternate. The profile has to be
 * set before initialising, and the manager must already hold its device spaces. Later tests show
 * which answers come from the profile (the identifier), from the component count (tint, near
 * white, default Range) and from the alternate (black, white, colour mode).
 */
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"

#include "../ColorTestSupport.h"
#include "../ICCTestSupport.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "pdf/BaseTypes/FileRefDataSource.h"

#include <gtest/gtest.h>

#include <regex>

using ColorTest::messageOf;
using ZRN::ColorManager;
using ZRN::ICCBasedColorSpace;
using ZRN::ICCColorProfile;

namespace {

// A space over the profile file, initialised as start-up does it.
std::shared_ptr<ICCBasedColorSpace> spaceOver(const std::string& path, const ColorManager& manager) {
    std::shared_ptr<ICCBasedColorSpace> space = ICCBasedColorSpace::Create();
    space->SetProfile(ICCColorProfile::Create(PDF::FileRefDataSource::Create(path, 0, -1)));
    // Needs the profile set above and a manager that can supply an alternate. It throws when the
    // profile's colour space is unsupported or no alternate is found, so callers that expect a
    // failure wrap the whole helper in messageOf.
    space->InitializeFromDataSource(manager);
    return space;
}

class ICCBasedColorSpaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        VytTest::EnsureLog();
        manager = ColorManager::Create();
        // Until this call the manager has no device spaces to hand out, and initialising a space
        // over a profile fails with "Null alternate color space".
        manager->Initialize("", "", "");
    }
    std::shared_ptr<ColorManager> manager;
};

} // namespace

TEST_F(ICCBasedColorSpaceTest, TakesComponentsAndAlternateFromTheProfile) {
    struct Case {
        std::string path;
        int n;
        std::string alternate;
    };
    const Case cases[] = {
        {ICCTest::ghostscriptProfile("default_gray.icc"), 1, "DeviceGray"},
        {ICCTest::ghostscriptProfile("default_rgb.icc"), 3, "DeviceRGB"},
        {ICCTest::ghostscriptProfile("default_cmyk.icc"), 4, "DeviceCMYK"},
        // Lab data still gets a device RGB alternate for the colour tests.
        {ICCTest::ghostscriptProfile("lab.icc"), 3, "DeviceRGB"},
    };
    for (const Case& c : cases) {
        // A profile that is not installed is passed over, so the test can succeed having checked
        // fewer cases than the table lists.
        if (!ICCTest::exists(c.path))
            continue;
        std::shared_ptr<ICCBasedColorSpace> space = spaceOver(c.path, *manager);
        EXPECT_EQ(c.n, space->GetComponentsNumber()) << c.path;
        // A device space uses its plain name as its identifier, so comparing strings is enough to
        // tell which alternate was chosen.
        EXPECT_EQ(c.alternate, space->GetAlternateColorSpace()->GetGlobalResourceID()) << c.path;
        // Range holds a minimum and a maximum per component: 2 values for gray, 6 for RGB and Lab,
        // 8 for CMYK.
        EXPECT_EQ(size_t(2 * c.n), space->GetRange().size());
        EXPECT_EQ("ICCBased", space->GetFamilyName());
    }
}

TEST_F(ICCBasedColorSpaceTest, RefusesWhatItCannotStandFor) {
    std::shared_ptr<ICCBasedColorSpace> tritone = ICCBasedColorSpace::Create();
    tritone->SetProfile(ICCColorProfile::Create(
        PDF::FileRefDataSource::Create(ICCTest::corpusProfile("gs__artifex_tritone.icc"), 0, -1)));
    // SetProfile ran outside the lambda, so the refusal is shown to come from initialisation,
    // where the profile's colour space is examined.
    EXPECT_EQ("Unsupported ICC color space", messageOf([&] { tritone->InitializeFromDataSource(*manager); }));

    std::shared_ptr<ICCBasedColorSpace> bare = ICCBasedColorSpace::Create();
    // The identifier is derived from the profile, so without one there is nothing to build it from
    // and the call throws.
    EXPECT_EQ("Null ICC profile", messageOf([&] { bare->GetGlobalResourceID(); }));
    EXPECT_EQ("Null alternate color space", messageOf([&] { bare->SetAlternateColorSpace(nullptr); }));

    // A manager without device spaces has no alternate to give.
    std::shared_ptr<ColorManager> empty = ColorManager::Create();
    const std::string gray = ICCTest::ghostscriptProfile("default_gray.icc");
    if (ICCTest::exists(gray)) {
        // Failing to find an alternate gives the same message as setting a null one.
        EXPECT_EQ("Null alternate color space", messageOf([&] { spaceOver(gray, *empty); }));
    }
}

// Spaces over one profile are one resource whatever their Range; a clone keeps
// the Range, which export writes.
TEST_F(ICCBasedColorSpaceTest, IdentifierFollowsTheProfileAndClonesKeepTheRange) {
    const std::string path = ICCTest::ghostscriptProfile("lab.icc");
    ICC_REQUIRE_FILE(path);
    std::shared_ptr<ICCBasedColorSpace> first = spaceOver(path, *manager);
    std::shared_ptr<ICCBasedColorSpace> second = spaceOver(path, *manager);
    // Changing the Range of one space alone makes the equal identifiers below proof that Range is
    // not part of them.
    second->SetRange({0, 100, -128, 127, -128, 127});
    // The profile's own identifier already starts with an underscore and the space puts another in
    // front, which gives the two expected here.
    EXPECT_TRUE(std::regex_match(first->GetGlobalResourceID(), std::regex("__[0-9A-F]{32}")));
    EXPECT_EQ(first->GetGlobalResourceID(), second->GetGlobalResourceID());
    EXPECT_EQ("_" + first->GetProfile()->GetGlobalResourceID(), first->GetGlobalResourceID());

    // The flag decides whether the copy's profile uses the same data object as the source or a
    // separate one. Everything else that is compared, including the alternate's pointer, is the
    // same in both modes.
    for (bool share : {true, false}) {
        auto copy = ZRN::BaseObject::CloneAs<ICCBasedColorSpace>(*second, share);
        std::vector<float> decode;
        // The default decode of this space is its Range, so this also shows that the clone kept
        // the values set on the source.
        copy->GetDefaultDecode(decode, 8);
        EXPECT_EQ((std::vector<float>{0, 100, -128, 127, -128, 127}), decode);
        EXPECT_EQ(3, copy->GetComponentsNumber());
        EXPECT_EQ(second->GetAlternateColorSpace(), copy->GetAlternateColorSpace());
        EXPECT_EQ(second->GetGlobalResourceID(), copy->GetGlobalResourceID());
        EXPECT_EQ(share, copy->GetProfile()->GetData() == second->GetProfile()->GetData());
    }

    // A new profile is a new resource.
    const std::string before = first->GetGlobalResourceID();
    const std::string gray = ICCTest::ghostscriptProfile("default_gray.icc");
    // The identifier has been read several times by now, so one kept from those reads must be
    // dropped when the profile changes.
    first->SetProfile(ICCColorProfile::Create(PDF::FileRefDataSource::Create(gray, 0, -1)));
    EXPECT_NE(before, first->GetGlobalResourceID());
}

TEST_F(ICCBasedColorSpaceTest, RangeFollowsTheComponentCountUnlessItFits) {
    std::shared_ptr<ICCBasedColorSpace> space = ICCBasedColorSpace::Create();
    space->SetComponentsNumber(3);
    EXPECT_EQ((std::vector<float>{0, 1, 0, 1, 0, 1}), space->GetRange());
    space->SetRange({0, 100, -128, 127, -128, 127});
    // Three components need six Range values and six are present, so the custom Range survives.
    space->SetComponentsNumber(3);
    EXPECT_EQ((std::vector<float>{0, 100, -128, 127, -128, 127}), space->GetRange());
    // One component needs two values. The six held no longer fit and are replaced by the default 0
    // to 1.
    space->SetComponentsNumber(1);
    EXPECT_EQ((std::vector<float>{0, 1}), space->GetRange());
}

TEST_F(ICCBasedColorSpaceTest, NearWhiteAndTintFollowTheComponentCount) {
    std::shared_ptr<ICCBasedColorSpace> cmyk = ICCBasedColorSpace::Create();
    cmyk->SetComponentsNumber(4);
    // The alternate would call this RGB sample white; the count decides.
    cmyk->SetAlternateColorSpace(manager->GetColorSpace("DeviceRGB", false));
    // One CMYK pixel of 8-bit samples. Ink up to 15 still counts as near white, and a single
    // component at 16 is enough to fail.
    const uint8_t paper[] = {15, 0, 15, 0};
    const uint8_t inked[] = {15, 0, 16, 0};
    EXPECT_TRUE(cmyk->IsNearWhite(ZRN::SampleReader(8, paper)));
    EXPECT_FALSE(cmyk->IsNearWhite(ZRN::SampleReader(8, inked)));

    std::vector<float> four{0.2f, 0.4f, 0.0f, 1.0f};
    // With four components the tint scales the ink, so 0.2 becomes 0.1 and full black becomes 0.5.
    cmyk->ApplyTint(0.5f, four.data(), 1);
    EXPECT_EQ((std::vector<float>{0.1f, 0.2f, 0.0f, 0.5f}), four);

    std::shared_ptr<ICCBasedColorSpace> gray = ICCBasedColorSpace::Create();
    gray->SetComponentsNumber(1);
    float one = 0.2f;
    // Gray is additive, so the tint scales the distance from white instead: 1 - (1 - 0.2) * 0.5 =
    // 0.6.
    gray->ApplyTint(0.5f, &one, 1);
    EXPECT_FLOAT_EQ(0.6f, one);
    // One 16-bit sample, high byte first: 0xFF00 is 65280 out of 65535.
    const uint8_t light[] = {0xFF, 0x00};
    EXPECT_TRUE(gray->IsNearWhite(ZRN::SampleReader(16, light)));
}

TEST_F(ICCBasedColorSpaceTest, ColourTestsAskTheAlternate) {
    const std::string path = ICCTest::ghostscriptProfile("default_cmyk.icc");
    ICC_REQUIRE_FILE(path);
    std::shared_ptr<ICCBasedColorSpace> space = spaceOver(path, *manager);
    EXPECT_TRUE(space->IsBlack(std::vector<float>{0, 0, 0, 1}, 1));
    EXPECT_TRUE(space->IsWhite(std::vector<float>{0, 0, 0, 0}, 1));
    EXPECT_EQ(ZRN::ColorMode::Color, space->GetColorMode(std::vector<float>{0.5f, 0, 0, 0}, 1));
    // The default colour belongs to the alternate, not to the ICC space itself.
    EXPECT_EQ("DeviceCMYK", space->GetDefaultColor().GetColorSpace()->GetGlobalResourceID());
    // Filling with 9 beforehand makes the written zeros visible. White in CMYK is no ink, so all
    // four bytes become 0.
    std::vector<uint8_t> samples(4, 9);
    space->FillWhite(samples.data(), 1, 8);
    EXPECT_EQ(std::vector<uint8_t>(4, 0), samples);
}
