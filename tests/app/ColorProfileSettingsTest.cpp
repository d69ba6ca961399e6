/*
 * Checks how the `colors` table of a configuration becomes profile paths and a blending space.
 * Each case runs a piece of Lua in a fresh virtual machine, reads the settings from the globals it
 * left, and compares all four results. A separate test covers the failure path, where a value of
 * the wrong type must raise the cast error.
 */
#include "app/ColorProfileSettings.h"
#include "app/ConfigReader.h"

#include "scripting/Lua/LuaVM.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

// One row: `config` is Lua source to run, the four fields after it are the expected results. An
// empty path means that no profile is to be loaded.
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
    // An empty chunk is valid Lua, so the row without a configuration passes here and leaves
    // `config` nil.
    ASSERT_EQ(luaL_dostring(vm.getState(), c.config), LUA_OK);
    ColorProfileSettings settings = ColorProfileSettings::Read(ConfigReader(vm));
    EXPECT_EQ(settings.CmykProfilePath(), c.cmyk);
    EXPECT_EQ(settings.RgbProfilePath(), c.rgb);
    EXPECT_EQ(settings.GreyProfilePath(), c.grey);
    EXPECT_EQ(settings.blendingColorSpace, c.blending);
}

// A missing folder and an empty one differ: without profilesDir the blending space 'DeviceCMYK' is
// ignored and DeviceRGB comes out, while with profilesDir = '' it is taken and only the paths stay
// empty.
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
        // Without this line the test would pass when Read() returns normally, since the check sits
        // in the handler.
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("unable to make cast"), std::string::npos) << e.what();
    }
}

} // namespace
