#include "app/ColorProfileSettings.h"
#include "app/ConfigReader.h"

#include "TestSupport.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "scripting/Lua/LuaVM.h"

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

struct ProfileCase {
    const char* name;
    const char* config;
    const char* cmyk;
    const char* rgb;
    const char* grey;
    const char* blending;
};

// Test names show the case name, not the bytes.
void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }


class ColorProfileSettingsTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ColorProfileSettingsTest, GivesTheProfilePathsAndTheBlendingSpace) {
    const ProfileCase& c = GetParam();
    Lua::LuaVM vm;
    vm.initialize("", "");
    ASSERT_EQ(luaL_dostring(vm.getState(), c.config), LUA_OK);
    ColorProfileSettings settings = ColorProfileSettings::Read(ConfigReader(vm));
    EXPECT_EQ(settings.CmykProfilePath(), c.cmyk);
    EXPECT_EQ(settings.RgbProfilePath(), c.rgb);
    EXPECT_EQ(settings.GreyProfilePath(), c.grey);
    EXPECT_EQ(settings.blendingColorSpace, c.blending);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorProfileSettingsTest,
    ::testing::Values(
        ProfileCase{"NoConfiguration", "", "", "", "", "DeviceRGB"},
        ProfileCase{"NoColors", "config = {}", "", "", "", "DeviceRGB"},
        ProfileCase{"KeysWithoutFolderAreNotRead",
                    "config = { colors = { blendingColorSpace = 'DeviceCMYK', rgbProfile = 'x.icc' } }", "", "", "",
                    "DeviceRGB"},
        ProfileCase{"EmptyFolderLoadsNoProfile",
                    "config = { colors = { profilesDir = '', cmykProfile = 'c.icc', blendingColorSpace = 'DeviceCMYK' } }",
                    "", "", "", "DeviceCMYK"},
        ProfileCase{"FolderWithDefaultNames", "config = { colors = { profilesDir = 'C:/icc' } }",
                    "C:/icc/USSheetfedCoated.icc", "C:/icc/Adobe RGB.icc", "C:/icc/Gray Gamma 18.icc", "DeviceRGB"},
        ProfileCase{"EmptyNameLoadsNoProfile", "config = { colors = { profilesDir = 'C:/icc', rgbProfile = '' } }",
                    "C:/icc/USSheetfedCoated.icc", "", "C:/icc/Gray Gamma 18.icc", "DeviceRGB"},
        ProfileCase{"EveryKeySet",
                    "config = { colors = { profilesDir = '/p', cmykProfile = 'c.icc', rgbProfile = 'r.icc', "
                    "greyProfile = 'g.icc', blendingColorSpace = 'DeviceCMYK' } }",
                    "/p/c.icc", "/p/r.icc", "/p/g.icc", "DeviceCMYK"}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.name); });

TEST(ColorProfileSettings, AProfileNameThatIsNoStringIsACastError) {
    Lua::LuaVM vm;
    vm.initialize("", "");
    ASSERT_EQ(luaL_dostring(vm.getState(), "config = { colors = { profilesDir = '/p', greyProfile = 18 } }"), LUA_OK);
    try {
        ColorProfileSettings::Read(ConfigReader(vm));
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("unable to make cast"), std::string::npos) << e.what();
    }
}

// The sample configuration names Ghostscript's profiles as Debian installs them.
TEST(ColorProfileSettings, TheSampleConfigurationStartsTheDefaultSpaces) {
    const std::string folder = "/usr/share/color/icc/ghostscript";
    boost::system::error_code error;
    if (!boost::filesystem::exists(folder + "/default_cmyk.icc", error))
        GTEST_SKIP() << "Ghostscript's profiles are not installed";
    VytTest::EnsureLog();
    Lua::LuaVM vm;
    vm.initialize("", VYT_SOURCE_DIR "/examples/config.lua");
    std::shared_ptr<ZRN::ColorManager> manager = ColorProfileSettings::Read(ConfigReader(vm)).CreateColorManager();

    std::shared_ptr<ZRN::ColorManager> reference = ZRN::ColorManager::Create();
    reference->Initialize("", "", "");
    const struct {
        const char* name;
        const char* file;
    } defaults[] = {
        {"DefaultCMYK", "default_cmyk.icc"},
        {"DefaultRGB", "default_rgb.icc"},
        {"DefaultGray", "default_gray.icc"},
    };
    for (const auto& d : defaults) {
        std::string id;
        reference->LoadICCBasedColorSpace(folder + "/" + d.file, id);
        std::shared_ptr<ZRN::ColorSpace> space = manager->GetColorSpace(d.name, false);
        ASSERT_TRUE(space) << d.name;
        EXPECT_EQ(id, space->GetGlobalResourceID()) << d.name;
    }
    ASSERT_TRUE(manager->GetBlendingColorSpace());
    EXPECT_EQ("DeviceRGB", manager->GetBlendingColorSpace()->GetGlobalResourceID());
}

TEST(ColorProfileSettings, WithoutAProfileFolderNoDefaultSpace) {
    VytTest::EnsureLog();
    Lua::LuaVM vm;
    vm.initialize("", "");
    ASSERT_EQ(luaL_dostring(vm.getState(), "config = { colors = { cmykProfile = 'missing.icc' } }"), LUA_OK);
    std::shared_ptr<ZRN::ColorManager> manager = ColorProfileSettings::Read(ConfigReader(vm)).CreateColorManager();
    EXPECT_FALSE(manager->GetColorSpace("DefaultCMYK", false));
    ASSERT_TRUE(manager->GetColorSpace("DeviceCMYK", true));
    EXPECT_EQ("DeviceCMYK", manager->GetColorSpace("DeviceCMYK", true)->GetGlobalResourceID());
}

} // namespace
