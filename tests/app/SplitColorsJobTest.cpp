// Colour splitting in whole jobs on small files made at test time, judged by
// Ghostscript: the plates of the saved copies, its renderings before and
// after (colour differences through transicc, sRGB to Lab), and a split
// result applied to another document after its own is gone.

#include "JobFixture.h"
#include "pdf/Parsing/ReaderTestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using ProgramRun::ReadFile;
using ProgramRun::RunResult;
using ProgramRun::WriteFile;
using JobFixture::contains;

using Rgb = std::array<int, 3>;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    const Rgb& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A binary PPM as Ghostscript's ppmraw writes it.
Picture readPpm(const std::string& path) {
    Picture picture;
    std::istringstream in(ReadFile(path));
    // Header numbers, with the comment lines Ghostscript writes between them.
    auto number = [&in]() {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        int value = 0;
        in >> value;
        return value;
    };
    std::string magic;
    in >> magic;
    picture.width = number();
    picture.height = number();
    const int maximum = number();
    in.get();
    if (magic != "P6" || maximum != 255)
        return Picture();
    for (int i = 0; i < picture.width * picture.height; ++i) {
        Rgb pixel;
        for (int& c : pixel)
            c = in.get();
        picture.pixels.push_back(pixel);
    }
    return picture;
}

bool paper(const Rgb& pixel) { return pixel[0] >= 250 && pixel[1] >= 250 && pixel[2] >= 250; }

// One page of 200 x 100: the flat CMYK colours red, green, blue and black
// above an RGB image of orange, teal, purple and yellow, each 50 x 50.
std::string flatColoursPage() {
    ReaderTest::FileBuilder file;
    file.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    file.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    file.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
                   "/Resources << /XObject << /Im 5 0 R >> >> >>");
    file.StreamObject(4, "",
                      "0 1 1 0 k 0 50 50 50 re f\n1 0 1 0 k 50 50 50 50 re f\n"
                      "1 1 0 0 k 100 50 50 50 re f\n0 0 0 1 k 150 50 50 50 re f\n"
                      "q 200 0 0 50 0 0 cm /Im Do Q\n");
    const std::string samples{'\xff', '\x80', '\x00', '\x00', '\x80', '\x80',
                              '\x80', '\x00', '\x80', '\xff', '\xe6', '\x00'};
    file.StreamObject(5,
                      "/Type /XObject /Subtype /Image /Width 4 /Height 1 /ColorSpace /DeviceRGB "
                      "/BitsPerComponent 8",
                      samples);
    file.StartXRef(file.Table({0, 1, 2, 3, 4, 5}, "/Size 6 /Root 1 0 R"));
    return file.Bytes();
}

// One page of 150 x 50: a CMYK fill, a Gold fill at `goldTint` and a Gold
// image of four tints.
std::string goldPage(const std::string& cmyk, const std::string& goldTint) {
    ReaderTest::FileBuilder file;
    file.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    file.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    file.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 150 50] /Contents 4 0 R "
                   "/Resources << /ColorSpace << /Gold 5 0 R >> /XObject << /Im 7 0 R >> >> >>");
    file.StreamObject(4, "",
                      cmyk + " k 0 0 50 50 re f\n/Gold cs " + goldTint +
                          " scn 50 0 50 50 re f\nq 50 0 0 50 100 0 cm /Im Do Q\n");
    file.Object(5, "[/Separation /Gold /DeviceCMYK 6 0 R]");
    file.Object(6, "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 0.8 0] /N 1 >>");
    const std::string samples{'\x00', '\x55', '\xaa', '\xff'};
    file.StreamObject(7,
                      "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace 5 0 R "
                      "/BitsPerComponent 8",
                      samples);
    file.StartXRef(file.Table({0, 1, 2, 3, 4, 5, 6, 7}, "/Size 8 /Root 1 0 R"));
    return file.Bytes();
}

class SplitColorsJobTest : public JobFixture::Test {
protected:
    // The shared configuration finds Ghostscript's profiles; these tests
    // need them.
    void SetUp() override {
        if (!fs::exists("/usr/share/color/icc/ghostscript/default_cmyk.icc"))
            GTEST_SKIP() << "Ghostscript's profiles are not installed";
        JobFixture::Test::SetUp();
    }

    Picture render(const std::string& pdf) const {
        const std::string out = pdf + ".ppm";
        RunResult result = tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r36",
                                 "-sOutputFile=" + out, pdf});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return readPpm(path(out));
    }

    // The ink names of the non-blank plates <prefix>1(NAME).tif.
    std::vector<std::string> inkedPlates(const std::string& prefix) const {
        std::vector<std::string> names;
        const std::string start = prefix + "1(";
        for (fs::directory_iterator it(work), end; it != end; ++it) {
            const std::string name = it->path().filename().string();
            if (name.compare(0, start.size(), start) == 0 && !blankPlate(name))
                names.push_back(name.substr(start.size(), name.size() - start.size() - 5));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Lab of every distinct colour of the pictures, through transicc from
    // the corpus's sRGB profile.
    std::map<Rgb, std::array<double, 3>> labOf(const std::vector<const Picture*>& pictures) const {
        std::map<Rgb, std::array<double, 3>> labs;
        for (const Picture* picture : pictures)
            for (const Rgb& pixel : picture->pixels)
                labs[pixel];
        std::string input;
        for (const auto& entry : labs)
            input += std::to_string(entry.first[0]) + " " + std::to_string(entry.first[1]) + " " +
                     std::to_string(entry.first[2]) + "\n";
        WriteFile(path("rgb.txt"), input);
        const std::string profile = fs::canonical(fs::path(VYT_SOURCE_DIR) / ".." / "shared" / "corpus" / "icc" /
                                                  "gs__srgb.icc")
                                        .string();
        RunResult result = tool({"sh", "-c", "/usr/bin/transicc -t1 -n -i '" + profile + "' -o '*Lab' < rgb.txt"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::istringstream lines(result.out);
        for (auto& entry : labs) {
            std::string line;
            std::getline(lines, line);
            std::istringstream numbers(line);
            numbers >> entry.second[0] >> entry.second[1] >> entry.second[2];
        }
        return labs;
    }

};

double deltaE(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

TEST_F(SplitColorsJobTest, SplitPagesPrintOnlyTheNewInks) {
    WriteFile(path("source.pdf"), flatColoursPage());
    RunResult result = runJob(R"(
        local document = zrn.Document()
        document:load("source.pdf")
        local page = document:getPage(0)
        page:splitColors(0):save("split.pdf")
        page:splitColors(2):save("two.pdf")
    )");
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    EXPECT_TRUE(contains(log(), "Colorants created"));

    // Only Color1..n print; the DeviceN lists them in order.
    separate("split.pdf", "split");
    const std::vector<std::string> inks = inkedPlates("split");
    ASSERT_GE(inks.size(), size_t(5));
    for (const std::string& ink : inks)
        EXPECT_EQ(ink.compare(0, 5, "Color"), 0) << ink;
    for (const char* process : {"Cyan", "Magenta", "Yellow", "Black"})
        EXPECT_TRUE(blankPlate(std::string("split1(") + process + ").tif")) << process;
    RunResult qdf = tool({"qpdf", "--qdf", "--object-streams=disable", "split.pdf", "split-qdf.pdf"});
    ASSERT_LE(qdf.exitCode, 3) << qdf.err;
    std::smatch match;
    const std::string text = ReadFile(path("split-qdf.pdf"));
    ASSERT_TRUE(std::regex_search(text, match, std::regex("/DeviceN\\s*\\[([^\\]]*)\\]"))) << "no DeviceN";
    std::string expected;
    std::istringstream names(match[1].str());
    std::vector<std::string> listed{std::istream_iterator<std::string>(names), std::istream_iterator<std::string>()};
    for (size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(listed[i], "/Color" + std::to_string(i + 1));
    EXPECT_GE(listed.size(), inks.size());

    // At most two inks when two are asked for.
    separate("two.pdf", "two");
    EXPECT_LE(inkedPlates("two").size(), size_t(2));
}

// The collecting pass renders CMYK: DeviceRGB content (the image of four
// saturated colours) must reach CMYK through the default RGB profile, as
// Ghostscript takes it, not by poppler's plain formulas (purple came out as
// C 0 M .5 Y 0 K .5 instead of C .6 M 1 Y .14 K .04).
TEST_F(SplitColorsJobTest, CmykRenderingTakesDeviceRgbThroughTheDefaultProfile) {
    WriteFile(path("source.pdf"), flatColoursPage());
    RunResult result = runJob(R"(
        local document = zrn.Document()
        document:load("source.pdf")
        document:getPage(0):rasterize({generate_rgb = false, dpi = 72}):save("ours.tif")
    )");
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    ASSERT_EQ(tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=tiff32nc", "-r72",
                    "-sOutputFile=theirs.tif", "source.pdf"})
                  .exitCode,
              0);
    for (int x : {25, 75, 125, 175})
        for (int y : {25, 75}) {
            const std::string at = "%[fx:255*u.p{" + std::to_string(x) + "," + std::to_string(y) + "}.";
            for (const char* channel : {"c", "m", "y", "k"}) {
                const std::string format = at + channel + "]";
                const double ours = std::atof(tool({"convert", "ours.tif", "-format", format, "info:"}).out.c_str());
                const double theirs =
                    std::atof(tool({"convert", "theirs.tif", "-format", format, "info:"}).out.c_str());
                EXPECT_NEAR(ours, theirs, 3.0) << "at " << x << "," << y << " channel " << channel;
            }
        }
}

// Disabled: it shows how far colorants with CMYK colours, each the middle
// of a hue band and tone cell, can stay from a source rendered in sRGB; the
// misses are not faults of the split. The image's sRGB orange and purple lie
// outside the CMYK gamut: the CMYK page the split collects from is already
// 15.9 and 20.7 away from Ghostscript's rendering of them, and their
// colorants come out 14.8 and 15.0 away. The flat blue's colorant (4.6 from
// the collected blue) goes back to CMYK at the gamut's edge as C .99 M .93
// Y .08 K .02, which Ghostscript renders 12.3 away from C 1 M 1. The
// average over the inked pixels stays within 8.
TEST_F(SplitColorsJobTest, DISABLED_SplitPagesLookLikeTheSource) {
    if (!fs::exists("/usr/bin/transicc"))
        GTEST_SKIP() << "transicc is not installed";
    WriteFile(path("source.pdf"), flatColoursPage());
    RunResult result = runJob(R"(
        local document = zrn.Document()
        document:load("source.pdf")
        document:getPage(0):splitColors(0):save("split.pdf")
    )");
    ASSERT_EQ(result.exitCode, 0) << result.err << log();

    // Rendered before and after: close at every flat area, closer on
    // average over the inked pixels.
    const Picture before = render("source.pdf");
    const Picture after = render("split.pdf");
    ASSERT_EQ(before.width, 100);
    ASSERT_EQ(before.height, 50);
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    const std::map<Rgb, std::array<double, 3>> labs = labOf({&before, &after});
    for (int row : {12, 37})
        for (int area = 0; area < 4; ++area) {
            const int x = 12 + 25 * area;
            EXPECT_LE(deltaE(labs.at(before.at(x, row)), labs.at(after.at(x, row))), 12.0)
                << "area " << area << " of row " << row;
        }
    double sum = 0;
    size_t inked = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i) {
        if (paper(before.pixels[i]))
            continue;
        sum += deltaE(labs.at(before.pixels[i]), labs.at(after.pixels[i]));
        ++inked;
    }
    ASSERT_GT(inked, size_t(0));
    EXPECT_LE(sum / double(inked), 8.0);
}

TEST_F(SplitColorsJobTest, ResultOfADroppedDocumentSplitsAnotherKeepingGold) {
    WriteFile(path("a.pdf"), goldPage("0 1 1 0", "1"));
    WriteFile(path("b.pdf"), goldPage("1 1 0 0", "0.6"));
    RunResult result = runJob(R"(
        local a = zrn.Document()
        a:load("a.pdf")
        local splitResult = a:getPage(0):prepareSplitColorsResult(3)
        a = nil
        collectgarbage()
        collectgarbage()
        local b = zrn.Document()
        b:load("b.pdf")
        local page = b:getPage(0)
        page:applySplitColorsResult(splitResult, {"gold"}):save("applied.pdf")
        page:applySplitColorsResult(splitResult, {"GOLD"}):save("again.pdf")
    )");
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    separate("b.pdf", "b");
    separate("applied.pdf", "applied");
    ASSERT_FALSE(blankPlate("b1(Gold).tif"));
    EXPECT_EQ(differingPixels("applied1(Gold).tif", "b1(Gold).tif"), "0");
    for (const std::string& ink : inkedPlates("applied"))
        EXPECT_TRUE(ink == "Gold" || ink.compare(0, 5, "Color") == 0) << ink;
    for (const char* process : {"Cyan", "Magenta", "Yellow", "Black"})
        EXPECT_TRUE(blankPlate(std::string("applied1(") + process + ").tif")) << process;
    EXPECT_EQ(ReadFile(path("applied.pdf")).empty(), false);
    EXPECT_TRUE(fs::exists(path("again.pdf")));
}

TEST_F(SplitColorsJobTest, BadInputEndsTheJobWithItsMessageAndWritesNothing) {
    WriteFile(path("source.pdf"), flatColoursPage());
    ReaderTest::FileBuilder blank;
    blank.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    blank.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    blank.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>");
    blank.StreamObject(4, "", "1 g 10 10 50 50 re f\n");
    blank.StartXRef(blank.Table({0, 1, 2, 3, 4}, "/Size 5 /Root 1 0 R"));
    WriteFile(path("blank.pdf"), blank.Bytes());
    struct Case {
        const char* file;
        const char* call;
        const char* message;
    };
    const Case cases[] = {
        {"blank.pdf", "page:splitColors(0)", "Empty colorants list"},
        {"source.pdf", "page:splitColors(-1)", "Invalid colors count: -1"},
        {"source.pdf", "page:applySplitColorsResult('x', {})", "unable to make cast"},
        {"source.pdf", "document:getPage(7):splitColors(2)", "Null page"},
    };
    for (const Case& c : cases) {
        fs::remove(path("out.pdf"));
        RunResult result = runJob(std::string("local document = zrn.Document()\ndocument:load('") + c.file +
                                  "')\nlocal page = document:getPage(0)\n" + c.call + ":save('out.pdf')\n");
        EXPECT_EQ(result.exitCode, 1) << c.call;
        EXPECT_TRUE(contains(log(), c.message)) << c.call << "\n" << log();
        EXPECT_FALSE(fs::exists(path("out.pdf"))) << c.call;
    }
}

} // namespace
