#include "imaging/Processor/PopplerAdapter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::vector<std::uint8_t> readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PopplerAdapter, DisplayProfileTakesOnlyProfilesLcmsOpens)
{
    ZRN::PopplerAdapter::EnsureGlobalParams();
    EXPECT_TRUE(ZRN::PopplerAdapter::SetDisplayProfile({}));
    EXPECT_FALSE(ZRN::PopplerAdapter::SetDisplayProfile({1, 2, 3, 4}));
    const auto profile = readFile("/usr/share/color/icc/ghostscript/default_cmyk.icc");
    ASSERT_FALSE(profile.empty());
    EXPECT_TRUE(ZRN::PopplerAdapter::SetDisplayProfile(profile));
    EXPECT_TRUE(ZRN::PopplerAdapter::HasDisplayProfile());
}

TEST(PopplerAdapter, OverprintPreviewStaysOnOnceSwitchedOn)
{
    ZRN::PopplerAdapter::SwitchOverprintPreviewOn();
    ZRN::PopplerAdapter::SwitchOverprintPreviewOn();
    EXPECT_TRUE(ZRN::PopplerAdapter::IsOverprintPreviewOn());
}

} // namespace
