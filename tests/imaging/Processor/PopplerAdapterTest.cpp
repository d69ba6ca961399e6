/*
 * Checks how PDF bytes held in memory become pixels, with no design or page involved. Small PDFs
 * are built as strings and handed to a SplashRenderer together with the size to draw; the samples
 * are then read through the pointer and row size of the bitmap it returns. The renderer must
 * outlive that bitmap, and its next Render draws over it. Display profile and overprint preview
 * belong to the process rather than to a renderer, so they are set through the adapter itself. For
 * colours sent through profiles, pdftoppm's output is the reference.
 */
#include "imaging/Processor/PopplerAdapter.h"

#include "common/Exception.h"
#include "tests/TestSupport.h"
#include "tests/imaging/Converter/Pdf/From/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that can't be opened gives an empty vector, so callers check for that.
std::vector<std::uint8_t> readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PopplerAdapter, DisplayProfileTakesOnlyProfilesLcmsOpens)
{
    // Poppler's global parameters have to exist before anything here relies on them.
    ZRN::PopplerAdapter::EnsureGlobalParams();
    // Empty bytes are accepted, while four bytes that form no profile are refused.
    EXPECT_TRUE(ZRN::PopplerAdapter::SetDisplayProfile({}));
    EXPECT_FALSE(ZRN::PopplerAdapter::SetDisplayProfile({1, 2, 3, 4}));
    // A CMYK profile for a display: what decides is whether the bytes open as a profile, not which
    // colour space they describe.
    const auto profile = readFile("/usr/share/color/icc/ghostscript/default_cmyk.icc");
    ASSERT_FALSE(profile.empty());
    EXPECT_TRUE(ZRN::PopplerAdapter::SetDisplayProfile(profile));
    EXPECT_TRUE(ZRN::PopplerAdapter::HasDisplayProfile());
}

TEST(PopplerAdapter, OverprintPreviewStaysOnOnceSwitchedOn)
{
    ZRN::PopplerAdapter::SwitchOverprintPreviewOn();
    // The second call must leave the preview on; a toggle would turn it off again.
    ZRN::PopplerAdapter::SwitchOverprintPreviewOn();
    EXPECT_TRUE(ZRN::PopplerAdapter::IsOverprintPreviewOn());
}

// Turns the PDF text into the byte vector that Render takes.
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
    // Declared ahead of the bitmaps, whose pointers lead into memory it holds.
    ZRN::PopplerAdapter::SplashRenderer renderer;
    ZRN::PopplerAdapter::SplashRenderOptions options;
    // The slice is the whole page: 20 by 10 points make as many pixels with the options' default
    // resolution.
    options.sliceWidth = 20;
    options.sliceHeight = 10;
    const ZRN::PopplerAdapter::SplashPageBitmap red =
        renderer.Render(onePagePdf(20, 10, "1 0 0 rg 0 0 10 10 re f"), options);
    ASSERT_EQ(20, red.width);
    ASSERT_EQ(10, red.height);
    // Row 5, pixel 5, three bytes a pixel: the middle of the left half. The other pointer takes
    // pixel 15, the middle of the right half.
    const std::uint8_t* left = red.colour + red.rowSize * 5 + 3 * 5;
    const std::uint8_t* right = red.colour + red.rowSize * 5 + 3 * 15;
    EXPECT_EQ((std::vector<std::uint8_t>{255, 0, 0}), std::vector<std::uint8_t>(left, left + 3));
    EXPECT_EQ((std::vector<std::uint8_t>{255, 255, 255}), std::vector<std::uint8_t>(right, right + 3));

    // The next document replaces the first in the same bitmap.
    const ZRN::PopplerAdapter::SplashPageBitmap blue =
        renderer.Render(onePagePdf(20, 10, "0 0 1 rg 10 0 10 10 re f"), options);
    // Taken anew from the second bitmap. The colours have changed sides, so red left from the
    // first page would show on the left.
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
    // One renderer gets both inputs, so it also has to cope with a call after a failed one.
    for (const std::string& bytes : {std::string(), std::string("not a PDF at all")}) {
        // Stays as it is when nothing is thrown, which makes the comparison fail with a readable
        // text.
        std::string message = "no exception";
        try {
            renderer.Render(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), options);
        } catch (const CommonUtils::Exception& e) {
            message = e.getMessageUtf8();
        }
        EXPECT_EQ("Can't open PDF document with Poppler", message) << "'" << bytes << "'";
    }
    // The second input is 16 bytes long; the log names the size because a document in memory has
    // no path.
    EXPECT_NE(std::string::npos, VytTest::LogText().find("Can't open PDF document [16 bytes in memory]"));
}

// Poppler's pixels of a file as pdftoppm draws it at 72 dpi with the given
// pdftoppm options, packed RGB; empty when it fails.
std::vector<std::uint8_t> pdftoppmPixels(const std::string& pdf, const std::string& options)
{
    const std::string folder = VytTest::TempDir();
    {
        // The inner block closes the file, so all of it is on disk before pdftoppm opens it.
        std::ofstream out(folder + "/page.pdf", std::ios::binary);
        out << pdf;
    }
    std::string output;
    if (VytTest::RunCommand("pdftoppm -r 72 -singlefile " + options + " '" + folder + "/page.pdf' '" + folder +
                                "/page'",
                            output) != 0)
        return {};
    const std::string ppm = VytTest::ReadFile(folder + "/page.ppm");
    // "P6\n<w> <h>\n255\n" and the samples.
    std::size_t at = 0;
    // Each round steps past one newline. For "P6\n70 10\n255\n" that is 3, 9 and 13, where the
    // samples start. In an empty file find gives npos, and adding 1 wraps it to 0, which the check
    // below catches.
    for (int line = 0; line < 3 && at != std::string::npos; ++line)
        at = ppm.find('\n', at) + 1;
    if (at == 0 || at > ppm.size())
        return {};
    return {ppm.begin() + static_cast<std::ptrdiff_t>(at), ppm.end()};
}

std::vector<std::uint8_t> packed(const ZRN::PopplerAdapter::SplashPageBitmap& bitmap)
{
    std::vector<std::uint8_t> pixels;
    // Copies three bytes a pixel and skips the rest of each row, since a ppm has no padding: 70
    // pixels give 210 bytes whatever rowSize is.
    for (int y = 0; y < bitmap.height; ++y)
        pixels.insert(pixels.end(), bitmap.colour + bitmap.rowSize * y, bitmap.colour + bitmap.rowSize * y + 3 * bitmap.width);
    return pixels;
}

// With a display profile, Lab, CalRGB and CalGray colours go to the display
// through transforms poppler makes from the profile, and DeviceRGB through
// the default RGB profile. Page after page, in one device and in another,
// every page comes out as pdftoppm draws the file with the same profiles.
TEST(PopplerAdapter, PagesDrawnWithADisplayProfileAreAsPdftoppmDrawsThem)
{
    VytTest::EnsureLog();
    const char* display = "/usr/share/color/icc/ghostscript/default_rgb.icc";
    const char* deviceRGB = "../shared/corpus/icc/debian__compatibleWithAdobeRGB1998.icc";
    const auto displayBytes = VytTest::ReadFile(display);
    const auto deviceRGBBytes = VytTest::ReadFile(deviceRGB);
    if (displayBytes.empty() || deviceRGBBytes.empty())
        GTEST_SKIP() << "no profiles";
    // Set for the process before any rendering, from the same file that pdftoppm is given by name.
    ASSERT_TRUE(ZRN::PopplerAdapter::SetDisplayProfile({displayBytes.begin(), displayBytes.end()}));

    const std::string white = "/WhitePoint [0.9505 1 1.089]";
    const std::string resources =
        "<< /ColorSpace << /L [/Lab << " + white + " /Range [-128 127 -128 127] >>] /C [/CalRGB << " + white +
        " /Gamma [1.8 1.8 1.8] /Matrix [0.4497 0.2446 0.0252 0.3163 0.672 0.1412 0.1845 0.0833 0.9227] >>] "
        "/G [/CalGray << " + white + " /Gamma 2.2 >>] >> >>";
    // Seven squares of 10 points side by side: two in Lab, two in CalRGB, one in CalGray, one in
    // DeviceRGB and one in DeviceGray.
    const std::string content = "/L cs 60 40 -30 sc 0 0 10 10 re f 30 -70 80 sc 10 0 10 10 re f "
                                "/C cs 0.8 0.3 0.1 sc 20 0 10 10 re f 0.1 0.6 0.9 sc 30 0 10 10 re f "
                                "/G cs 0.35 sc 40 0 10 10 re f "
                                "0.9 0.2 0.4 rg 50 0 10 10 re f 0.5 g 60 0 10 10 re f";
    const std::string pdf = ImportTest::SmallPdf({{"/MediaBox [0 0 70 10] /Resources " + resources, content}});
    const std::vector<std::uint8_t> expected =
        pdftoppmPixels(pdf, std::string("-displayprofile ") + display + " -defaultrgbprofile " + deviceRGB);
    // Three bytes for each of 700 pixels. A failed pdftoppm run returns nothing and stops the test
    // here.
    ASSERT_EQ(70u * 10 * 3, expected.size());

    ZRN::PopplerAdapter::SplashRenderOptions options;
    options.sliceWidth = 70;
    options.sliceHeight = 10;
    // The counterpart of -defaultrgbprofile. It travels with the options, unlike the display
    // profile.
    options.deviceRGBProfile.assign(deviceRGBBytes.begin(), deviceRGBBytes.end());
    ZRN::PopplerAdapter::SplashRenderer renderer;
    // The second round would show a transform left in a wrong state by the first. The comparison
    // is exact, with no tolerance.
    for (int page = 0; page < 2; ++page)
        EXPECT_EQ(expected, packed(renderer.Render({pdf.begin(), pdf.end()}, options))) << "page " << page;
    // Made while the first renderer is still alive, so the two devices exist side by side under
    // one display profile.
    ZRN::PopplerAdapter::SplashRenderer another;
    EXPECT_EQ(expected, packed(another.Render({pdf.begin(), pdf.end()}, options)));
}

} // namespace
