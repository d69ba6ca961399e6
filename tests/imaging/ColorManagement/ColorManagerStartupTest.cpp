/*
 * Checks how a colour manager fills itself at start-up and how it takes in ICC profiles.
 * Initialize registers the built-in device and pattern spaces first, and the default profiles,
 * when present, then stand in for the device spaces on request. Loading a profile reports the
 * identifier of its space through an output string, which is the key for fetching that space
 * afterwards. The profiles come from files on disk, so the tests that need them name the file they
 * require.
 */
#include "imaging/ColorManagement/ColorManager.h"

#include "ColorTestSupport.h"
#include "ICCTestSupport.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Filters/Filter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using ColorTest::messageOf;
using ZRN::ColorManager;
using ZRN::ICCBasedColorSpace;

TEST(ColorManagerStartup, WithoutProfilesMakesTheDeviceAndPatternSpaces) {
    VytTest::EnsureLog();
    std::shared_ptr<ColorManager> manager = ColorManager::Create();
    manager->Initialize("", "", "");
    for (const char* name : {"DeviceGray", "DeviceRGB", "DeviceCMYK", "Pattern"}) {
        ASSERT_TRUE(manager->GetColorSpace(name, false)) << name;
        EXPECT_EQ(name, manager->GetColorSpace(name, false)->GetGlobalResourceID());
    }
    EXPECT_FALSE(manager->GetColorSpace("DefaultRGB", false));
    // Asking for the mapped space falls back to the device space itself when there is no default
    // to map to.
    EXPECT_EQ("DeviceRGB", manager->GetColorSpace("DeviceRGB", true)->GetGlobalResourceID());
    // Initialize works once per manager: a second call throws at the first space it finds already
    // registered.
    EXPECT_EQ("/DeviceGray already exists", messageOf([&] { manager->Initialize("", "", ""); }));
}

TEST(ColorManagerStartup, LoadsTheDefaultProfiles) {
    ICC_REQUIRE_FILE(ICCTest::ghostscriptProfile("default_cmyk.icc"));
    std::shared_ptr<ColorManager> manager = ICCTest::startedManager();
    struct Case {
        const char* device;
        const char* standing;
        int n;
    };
    for (const Case& c : {Case{"DeviceCMYK", "DefaultCMYK", 4}, Case{"DeviceRGB", "DefaultRGB", 3},
                          Case{"DeviceGray", "DefaultGray", 1}}) {
        auto icc = std::dynamic_pointer_cast<ICCBasedColorSpace>(manager->GetColorSpace(c.standing, false));
        ASSERT_TRUE(icc) << c.standing;
        EXPECT_EQ(c.n, icc->GetComponentsNumber());
        // The mapped device name yields the very object that the Default name yields, while that
        // object's alternate is still the plain device space.
        EXPECT_EQ(icc, manager->GetColorSpace(c.device, true));
        EXPECT_EQ(c.device, icc->GetAlternateColorSpace()->GetGlobalResourceID());
    }
    EXPECT_EQ(manager->GetColorConvertor(), manager->GetColorConvertor());
}

// One profile is one space, whether it comes from a file or from memory.
TEST(ColorManagerStartup, LoadsEachProfileOnce) {
    const std::string path = ICCTest::ghostscriptProfile("srgb.icc");
    ICC_REQUIRE_FILE(path);
    VytTest::EnsureLog();
    std::shared_ptr<ColorManager> manager = ColorManager::Create();
    manager->Initialize("", "", "");
    std::string first, second, fromMemory;
    manager->LoadICCBasedColorSpace(path, first);
    manager->LoadICCBasedColorSpace(path, second);
    EXPECT_EQ(first, second);

    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::shared_ptr<ColorManager> child = ColorManager::Create(manager);
    // The same bytes loaded through a child report the identifier that the file gave in the
    // parent, so a document embedding this profile does not get a second name for it.
    child->LoadICCBasedColorSpace(bytes.data(), bytes.size(), fromMemory);
    EXPECT_EQ(first, fromMemory);

    // Embedded profiles are written compressed: the bytes wait for Flate.
    std::shared_ptr<ColorManager> other = ColorManager::Create();
    // This manager has no parent and has not seen the profile, so the space found below must come
    // from the bytes in memory.
    other->Initialize("", "", "");
    other->LoadICCBasedColorSpace(bytes.data(), bytes.size(), fromMemory);
    auto space = std::dynamic_pointer_cast<ICCBasedColorSpace>(other->GetColorSpace(fromMemory, false));
    ASSERT_TRUE(space);
    const auto& data = space->GetProfile()->GetData();
    ASSERT_TRUE(PDF::ObjectCast<PDF::MemoryDataSource>(data));
    ASSERT_EQ(size_t(1), data->GetFilters().size());
    EXPECT_EQ(PDF::FilterType::FlateDecode, data->GetFilters()[0]->GetType());
    EXPECT_FALSE(data->GetFilters()[0]->IsEncoded());

    // Either half of an empty input is refused: a null pointer with a size of 10, or a valid
    // pointer with a size of 0.
    EXPECT_EQ("Null profile data", messageOf([&] { manager->LoadICCBasedColorSpace(nullptr, 10, first); }));
    EXPECT_EQ("Null profile data", messageOf([&] { manager->LoadICCBasedColorSpace(bytes.data(), 0, first); }));
    EXPECT_EQ("Can't open ICC profile",
              messageOf([&] { manager->LoadICCBasedColorSpace(ICCTest::corpusProfile("gs__bad.icc"), first); }));
}
