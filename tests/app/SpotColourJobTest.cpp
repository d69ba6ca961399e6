// Spot colours merged and renamed in whole jobs, and colour modes of the
// analyser, judged by Ghostscript: tiffsep's separations of the saved pages,
// tiff32nc's composite and inkcov's coverage.

#include "JobFixture.h"
#include "pdf/Parsing/ReaderTestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using ProgramRun::ReadFile;
using ProgramRun::RunResult;
using ProgramRun::WriteFile;
using JobFixture::corpus;

// Gold in every form a page can hold it, beside Silver: a fill, a DeviceN
// of both, an image in Gold, an Indexed image over Gold and an axial shading
// in Gold, on a page of 250 x 100.
std::string goldEverywhere() {
    ReaderTest::FileBuilder file;
    file.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    file.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    file.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 250 100] /Contents 4 0 R /Resources << "
                   "/ColorSpace << /Gold 5 0 R /Silver 6 0 R /GS 7 0 R >> "
                   "/XObject << /ImG 9 0 R /ImI 10 0 R >> /Shading << /Sh 11 0 R >> >> >>");
    file.StreamObject(4, "",
                      "/Gold cs 1 scn 0 0 50 50 re f\n"
                      "/Silver cs 0.6 scn 0 50 50 50 re f\n"
                      "/GS cs 0.5 1 scn 50 0 50 50 re f\n"
                      "q 50 0 0 50 100 0 cm /ImG Do Q\n"
                      "q 50 0 0 50 150 0 cm /ImI Do Q\n"
                      "q 50 50 200 50 re W n /Sh sh Q\n");
    JobFixture::addGoldAndSilver(file);
    file.StreamObject(9, "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace 5 0 R /BitsPerComponent 8",
                      std::string("\xff\x80\x40\xc0", 4));
    file.StreamObject(10,
                      "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace [/Indexed 5 0 R 1 <33FF>] "
                      "/BitsPerComponent 8",
                      std::string("\x00\x01\x01\x00", 4));
    file.Object(11, "<< /ShadingType 2 /ColorSpace 5 0 R /Coords [50 0 250 0] /Extend [true true] "
                    "/Function << /FunctionType 2 /Domain [0 1] /C0 [0.1] /C1 [1] /N 1 >> >>");
    file.StartXRef(file.Table({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "/Size 12 /Root 1 0 R"));
    return file.Bytes();
}

class SpotColourJobTest : public JobFixture::Test {
protected:
    // The darker of two plates, pixel by pixel, as `out`: what one plate
    // holds when the other's ink is merged into it.
    void darker(const std::string& a, const std::string& b, const std::string& out) const {
        ASSERT_EQ(tool({"convert", a, b, "-compose", "darken", "-composite", out}).exitCode, 0);
    }
};

// Merging Gold into Silver leaves no Gold ink in any form: the Silver plate
// of the copy is the darker of the old Gold and Silver plates, pixel by
// pixel (the DeviceN's two inks join as the larger tint).
TEST_F(SpotColourJobTest, MergingGoldLeavesNoGoldInFillsImagesAndShadings) {
    WriteFile(path("gold.pdf"), goldEverywhere());
    RunResult result = runJob(R"(
        local document = zrn.Document()
        document:load("gold.pdf")
        document:getPage(0):mergeSpotColors("Gold", "Silver"):save("merged.pdf")
    )");
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    separate("gold.pdf", "src", "72");
    separate("merged.pdf", "merged", "72");
    ASSERT_FALSE(blankPlate("src1(Gold).tif"));
    EXPECT_TRUE(blankPlate("merged1(Gold).tif"));
    ASSERT_NO_FATAL_FAILURE(darker("src1(Gold).tif", "src1(Silver).tif", "darker.tif"));
    EXPECT_EQ(differingPixels("merged1(Silver).tif", "darker.tif", "3%"), "0");
    for (const char* process : {"Cyan", "Magenta", "Yellow", "Black"}) {
        const std::string plate = std::string("1(") + process + ").tif";
        EXPECT_EQ(differingPixels("merged" + plate, "src" + plate, "3%"), "0") << process;
    }
}

// "PANTONE DS 43-1 C" renamed to Brass with a new colour: the Brass plate is
// the old plate, and where it is solid and alone Ghostscript's composite
// prints the new CMYK colour within 3 % per channel.
TEST_F(SpotColourJobTest, ARenamedSpotPrintsItsNewColour) {
    const std::string named = corpus("spot/gs__named_colors.pdf");
    RunResult result = runJob(R"(
        local document = zrn.Document()
        document:load(")" + named + R"(")
        document:getPage(0):changeSpotColor({from_color_name = "PANTONE DS 43-1 C", to_color_name = "Brass",
            to_color_c = 0.1, to_color_m = 0.3, to_color_y = 0.9, to_color_k = 0.2}):save("brass.pdf")
    )");
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    separate(named, "src", "72");
    separate("brass.pdf", "brass", "72");
    EXPECT_TRUE(blankPlate("brass1(PANTONE DS 43-1 C).tif"));
    EXPECT_EQ(differingPixels("brass1(Brass).tif", "src1(PANTONE DS 43-1 C).tif", "3%"), "0");

    // Pixels where the old ink was solid and every other plate is blank.
    const std::string plates[] = {"Cyan", "Magenta", "Yellow", "Black", "Artifex Green", "PANTONE 7466 C"};
    std::vector<std::string> mask = {"convert", "src1(PANTONE DS 43-1 C).tif", "-threshold", "1%", "-negate"};
    for (const std::string& plate : plates) {
        const std::string name = "src1(" + plate + ").tif";
        if (!fs::exists(path(name)))
            continue;
        mask.insert(mask.end(), {"(", name, "-threshold", "99%", ")", "-compose", "multiply", "-composite"});
    }
    mask.push_back("alone.png");
    ASSERT_EQ(tool(mask).exitCode, 0);
    const std::string count = tool({"convert", "alone.png", "-format", "%[fx:mean*w*h]", "info:"}).out;
    ASSERT_GT(std::atof(count.c_str()), 10) << "no pixel of the solid alone";

    // The composite's mean CMYK over those pixels.
    ASSERT_EQ(tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=tiff32nc", "-r72",
                    "-sOutputFile=composite.tif", "brass.pdf"})
                  .exitCode,
              0);
    const double expected[4] = {0.1, 0.3, 0.9, 0.2};
    const char* const channels[4] = {"C", "M", "Y", "K"};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(channels[c]);
        // The channel's sum over the masked pixels, over their count.
        RunResult masked = tool({"convert", "composite.tif", "-channel", channels[c], "-separate", "+channel",
                                 "alone.png", "-compose", "multiply", "-composite", "-format", "%[fx:mean*w*h]",
                                 "info:"});
        ASSERT_EQ(masked.exitCode, 0) << masked.err;
        const double value = std::atof(masked.out.c_str()) / std::atof(count.c_str());
        EXPECT_NEAR(value, expected[c], 0.03);
    }
}

// One ink defined by two Separation objects (another alternate each, as
// pages from two producers bring them), both painted, beside Silver.
std::string goldTwice() {
    ReaderTest::FileBuilder file;
    file.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    file.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    file.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 150 50] /Contents 4 0 R /Resources << "
                   "/ColorSpace << /Gold 5 0 R /Silver 6 0 R /GoldRGB 7 0 R >> >> >>");
    file.StreamObject(4, "",
                      "/Gold cs 1 scn 0 0 50 50 re f\n"
                      "/GoldRGB cs 0.6 scn 50 0 50 50 re f\n"
                      "/Silver cs 1 scn 100 0 50 50 re f\n");
    file.Object(5, "[/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                   "/C1 [0 0.2 0.8 0] /N 1 >>]");
    file.Object(6, "[/Separation /Silver /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                   "/C1 [0 0 0 0.4] /N 1 >>]");
    file.Object(7, "[/Separation /Gold /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] "
                   "/C1 [0.9 0.7 0.1] /N 1 >>]");
    file.StartXRef(file.Table({0, 1, 2, 3, 4, 5, 6, 7}, "/Size 8 /Root 1 0 R"));
    return file.Bytes();
}

// An ink renamed or merged leaves none of its paint under the old name,
// whichever of its Separation objects painted it.
TEST_F(SpotColourJobTest, AnInkOfTwoSeparationObjectsIsRenamedAndMergedWhole) {
    WriteFile(path("twice.pdf"), goldTwice());
    RunResult result = runJob(R"(
        local document = zrn.Document()
        document:load("twice.pdf")
        local page = document:getPage(0)
        page:changeSpotColor({from_color_name = "Gold", to_color_name = "Brass", to_color_m = 0.2,
            to_color_y = 0.8}):save("brass.pdf")
        page:mergeSpotColors("Gold", "Silver"):save("merged.pdf")
    )");
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    separate("twice.pdf", "src");
    separate("brass.pdf", "brass");
    separate("merged.pdf", "merged");
    ASSERT_FALSE(blankPlate("src1(Gold).tif"));
    EXPECT_TRUE(blankPlate("brass1(Gold).tif"));
    EXPECT_EQ(differingPixels("brass1(Brass).tif", "src1(Gold).tif", "3%"), "0");
    EXPECT_EQ(differingPixels("brass1(Silver).tif", "src1(Silver).tif", "3%"), "0");
    EXPECT_TRUE(blankPlate("merged1(Gold).tif"));
    ASSERT_NO_FATAL_FAILURE(darker("src1(Gold).tif", "src1(Silver).tif", "darker.tif"));
    EXPECT_EQ(differingPixels("merged1(Silver).tif", "darker.tif", "3%"), "0");
}

// The analyser's colour mode against Ghostscript's ink coverage, page by
// page. On a page without spot colours black ink only gives grey or black
// and white (2 or 3) and any other process ink colour (1). Ghostscript
// counts a spot's alternate and a neutral RGB grey (as rich black) as
// process colour, so on pages with spots only one way holds: colour (1)
// needs Ghostscript's colour, and every mode but 0 some ink.
TEST_F(SpotColourJobTest, AnalysedModesFollowGhostscriptsInkCoverage) {
    const std::vector<std::string> files = {
        "spot/gs__duotone.pdf",
        "spot/gs__ghostscriptR_stack_RGBclr_CS6.pdf",
        "spot/gs__named_colors.pdf",
        "spot/gs__spots2.pdf",
        "spot/gs__tritone.pdf",
        "spot/pdfium__bug_452455.pdf",
        "spot/verapdf__veraPDF_test_suite_6-2-4-4-t01-pass-a.pdf",
        "spot/verapdf__veraPDF_test_suite_6-2-4-4-t01-pass-b.pdf",
        "spot/verapdf__veraPDF_test_suite_6-2-4-4-t01-pass-c.pdf",
        "spot/verapdf__veraPDF_test_suite_6-2-4-4-t02-fail-a.pdf",
        "spot/verapdf__veraPDF_test_suite_6-2-4-4-t02-pass-a.pdf",
        "spot/verapdf__veraPDF_test_suite_6-2-4-4-t03-pass-a.pdf",
        "shading/pdfium__bug_42271010.pdf",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        RunResult ours = tool({VYT_BINARY_DIR "/bench/colour-ops", "analyse", corpus(file)});
        // A damaged file that does not import has no mode to judge.
        if (ours.exitCode != 0 && ours.out.find("import failed") != std::string::npos)
            continue;
        ASSERT_EQ(ours.exitCode, 0) << ours.out << ours.err;
        RunResult theirs = tool({"gs", "-q", "-dSAFER", "-o", "-", "-sDEVICE=inkcov", "-r72", corpus(file)});
        std::istringstream coverage(theirs.out);
        std::istringstream pages(ours.out);
        std::string line;
        while (std::getline(pages, line)) {
            int page = 0, mode = -1;
            if (std::sscanf(line.c_str(), "page %d\tmode %d", &page, &mode) != 2)
                continue;
            std::string spots = line.substr(line.rfind('\t') + 1);
            double c = 0, m = 0, y = 0, k = 0;
            // gs prints error lines of its own before a damaged page's figures.
            std::string figures;
            while (std::getline(coverage, figures))
                if (figures.find("CMYK") != std::string::npos)
                    break;
            ASSERT_FALSE(figures.empty()) << "no coverage for page " << page;
            std::istringstream(figures) >> c >> m >> y >> k;
            SCOPED_TRACE(line + " / " + figures);
            const bool colour = c > 0 || m > 0 || y > 0;
            if (spots == "-") {
                EXPECT_NE(mode, 4);
                EXPECT_NE(mode, 5);
                if (colour)
                    EXPECT_EQ(mode, 1);
                else if (k > 0)
                    EXPECT_TRUE(mode == 2 || mode == 3);
            } else {
                if (mode == 1)
                    EXPECT_TRUE(colour);
                if (mode != 0)
                    EXPECT_TRUE(colour || k > 0);
            }
        }
    }
}

} // namespace
