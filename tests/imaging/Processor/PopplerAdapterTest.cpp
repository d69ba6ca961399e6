#include "imaging/Processor/PopplerAdapter.h"

#include "common/Exception.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

std::vector<std::uint8_t> onePagePdf(int width, int height, const std::string& content)
{
    const std::string pdf = VytTest::OnePagePdf(width, height, content);
    return {pdf.begin(), pdf.end()};
}

// Documents are read from memory: the renderer keeps the bytes while poppler
// may still read them, so the caller's copy may go at once.
TEST(PopplerAdapter, RendersDocumentsHeldInMemory)
{
    VytTest::EnsureLog();
    ZRN::PopplerAdapter::SplashRenderer renderer;
    ZRN::PopplerAdapter::SplashRenderOptions options;
    options.sliceWidth = 20;
    options.sliceHeight = 10;
    const ZRN::PopplerAdapter::SplashPageBitmap red =
        renderer.Render(onePagePdf(20, 10, "1 0 0 rg 0 0 10 10 re f"), options);
    ASSERT_EQ(20, red.width);
    ASSERT_EQ(10, red.height);
    const std::uint8_t* left = red.colour + red.rowSize * 5 + 3 * 5;
    const std::uint8_t* right = red.colour + red.rowSize * 5 + 3 * 15;
    EXPECT_EQ((std::vector<std::uint8_t>{255, 0, 0}), std::vector<std::uint8_t>(left, left + 3));
    EXPECT_EQ((std::vector<std::uint8_t>{255, 255, 255}), std::vector<std::uint8_t>(right, right + 3));

    // The next document replaces the first in the same bitmap.
    const ZRN::PopplerAdapter::SplashPageBitmap blue =
        renderer.Render(onePagePdf(20, 10, "0 0 1 rg 10 0 10 10 re f"), options);
    left = blue.colour + blue.rowSize * 5 + 3 * 5;
    right = blue.colour + blue.rowSize * 5 + 3 * 15;
    EXPECT_EQ((std::vector<std::uint8_t>{255, 255, 255}), std::vector<std::uint8_t>(left, left + 3));
    EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 255}), std::vector<std::uint8_t>(right, right + 3));
}

TEST(PopplerAdapter, RefusesBytesThatAreNoPdf)
{
    VytTest::EnsureLog();
    ZRN::PopplerAdapter::SplashRenderer renderer;
    ZRN::PopplerAdapter::SplashRenderOptions options;
    options.sliceWidth = options.sliceHeight = 10;
    for (const std::string& bytes : {std::string(), std::string("not a PDF at all")}) {
        std::string message = "no exception";
        try {
            renderer.Render(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), options);
        } catch (const CommonUtils::Exception& e) {
            message = e.getMessageUtf8();
        }
        EXPECT_EQ("Can't open PDF document with Poppler", message) << "'" << bytes << "'";
    }
    EXPECT_NE(std::string::npos, VytTest::LogText().find("Can't open PDF document [16 bytes in memory]"));
}

} // namespace
