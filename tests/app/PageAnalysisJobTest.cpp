// Page analysis from job scripts: rasterize, testBleedSides, analyze and the
// document report, run through the built program and judged by poppler's,
// ImageMagick's and libxml2's tools.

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
using JobFixture::contains;
using JobFixture::corpus;
using JobFixture::onePage;

// Each test puts a PDF in place, from the corpus or built from content operators, then hands a Lua
// script to runJob and looks at what came back: exit code, log, standard output and saved files.
// Facts a script can check itself fail inside the job and surface as a non-zero exit code, so the
// C++ side prints the log with that assertion. Images go through size first and differingPixels
// second, since a pixel count means something only for equal sizes. Lua counts pages from 0 where
// the command line tools count from 1.
class PageAnalysisJobTest : public JobFixture::Test {
protected:
    // These jobs need no profiles.
    void SetUp() override {
        // The base set-up goes first, so this config.lua is the one that stands when a job starts.
        JobFixture::Test::SetUp();
        WriteFile(path("config.lua"), "config = { colors = {} }\n");
    }

    // Hides the base version so that the prelude comes before every script of this class; the
    // scripts call check without defining it.
    RunResult runJob(const std::string& script) { return JobFixture::Test::runJob(JobFixture::JobPrelude + script); }

    // Pixels of two images of the same size more than 10 % apart, or -1
    // when they cannot be compared.
    long differingPixels(const std::string& a, const std::string& b) const {
        // The count is read from standard error, where compare prints its metric, and "null:"
        // discards the difference image.
        RunResult result = tool({"compare", "-metric", "AE", "-fuzz", "10%", a, b, "null:"});
        // compare exits with 0 for alike, 1 for different and 2 for an error, so 1 is still a
        // usable count. Callers must test for -1 separately, because it would pass any upper
        // limit.
        if (result.exitCode > 1)
            return -1;
        return std::atol(result.err.c_str());
    }

    // Gives width, height, channels and bit depth as one text, such as "1144x1464 srgb 8", which
    // the tests match literally.
    std::string size(const std::string& image) const {
        return tool({"identify", "-format", "%wx%h %[channels] %z", image}).out;
    }
};

TEST_F(PageAnalysisJobTest, RasterizeRendersTheCropBoxOrTheChosenBoxLikePoppler) {
    const std::string boxes = corpus("boxes/qpdf__boxes.pdf");
    // The first call passes no options and so pins the defaults: crop box, RGB and 144 dpi. The
    // trim call also sets ignore_crop, because the poppler image it is held against is cut from
    // the media box.
    RunResult run = runJob("local d = zrn.Document() d:load('" + boxes + R"(')
        local p = d:getPage(0)
        p:rasterize({}):save('crop.png')
        p:rasterize({box = 2, ignore_crop = true}):save('trim.png')
        p:rasterize({generate_rgb = false, transparent = true}):save('cmyk.tif')
        p:rasterize({dpi = 72}):saveWithParams('grey.png', {bpc = 8, image_type = 2})
        local r = p:rasterize({transparent = true})
        r:convertWhiteToTransparent()
        r:save('clear.png')
    )");
    ASSERT_EQ(run.exitCode, 0) << log();
    ASSERT_EQ(tool({"pdftoppm", "-r", "144", "-cropbox", "-png", "-singlefile", "-f", "1", "-l", "1", boxes,
                    "theirs-crop"})
                  .exitCode,
              0);
    // The trim box (30 60 522 672) cut out of the media box at 144 dpi.
    ASSERT_EQ(tool({"pdftoppm", "-r", "144", "-x", "60", "-y", "240", "-W", "984", "-H", "1224", "-png", "-singlefile",
                    "-f", "1", "-l", "1", boxes, "theirs-trim"})
                  .exitCode,
              0);
    // The crop box is 572 x 732 pt, which doubles to 1144 x 1464 pixels at 144 dpi.
    EXPECT_EQ(size(path("crop.png")), "1144x1464 srgb 8");
    EXPECT_EQ(size(path("trim.png")), "984x1224 srgb 8");
    const long crop = differingPixels(path("crop.png"), path("theirs-crop.png"));
    // The lower bound catches the -1 of a failed comparison, which the upper bound alone would let
    // through. The upper bound is one pixel in a hundred, here 16748, to leave room for edges
    // drawn differently.
    EXPECT_GE(crop, 0);
    EXPECT_LE(crop, 1144L * 1464 / 100);
    const long trim = differingPixels(path("trim.png"), path("theirs-trim.png"));
    EXPECT_GE(trim, 0);
    EXPECT_LE(trim, 984L * 1224 / 100);
    // Transparency was asked for here too, yet the CMYK file is expected to have no alpha channel.
    EXPECT_EQ(size(path("cmyk.tif")), "1144x1464 cmyk 8");
    // At 72 dpi one point is one pixel, so the size equals the crop box in points.
    EXPECT_EQ(size(path("grey.png")), "572x732 gray 8");
    EXPECT_TRUE(contains(size(path("clear.png")), "srgba"));
}

TEST_F(PageAnalysisJobTest, BleedSidesAndTheCropBoxLeftBehind) {
    // A dark bar along the left of the region (100 100 200 200) only.
    WriteFile(path("left.pdf"), onePage("0 0 0 rg 50 120 60 100 re f"));
    // The bar covers x 50 to 110 and y 120 to 220. The region from 100 to 300 meets it only along
    // its left edge, hence 'l'; the region x 60 to 100, y 130 to 210 lies wholly inside it, hence
    // all four letters. The crop box check shows that testBleedSides changes the page: the region
    // it was given stays behind as the crop box.
    RunResult run = runJob(R"(
        local d = zrn.Document() d:load('left.pdf')
        local p = d:getPage(0)
        check(p:testBleedSides({}), '', 'empty region')
        check(p:testBleedSides({x = -10, y = -10, width = 500, height = 500}), '', 'outside on all sides')
        check(p:testBleedSides({x = 100, y = 100, width = 200, height = 200}), 'l', 'left bar')
        local c = p:getCropBox()
        check(string.format('%g %g %g %g', c.x, c.y, c.width, c.height), '100 100 200 200', 'crop box')
        check(p:testBleedSides({x = 60, y = 130, width = 40, height = 80}), 'tblr', 'inside the bar')
        p:rasterize({}):save('after.png')
    )");
    EXPECT_EQ(run.exitCode, 0) << log();
    // The last region tested was 40 x 80 pt, so the default 144 dpi gives 80 x 160 pixels. The
    // space kept at the end of the seven characters stops a longer height from matching.
    EXPECT_EQ(size(path("after.png")).substr(0, 7), "80x160 ");
}

TEST_F(PageAnalysisJobTest, AnalyzeFindsBoxesMarksAndImageFacts) {
    // A stroked rectangle, a clip (painting nothing, so no outline), a
    // filled-and-stroked rectangle, a small one, and eight crop marks around
    // (50 60 350 360), half drawn backwards.
    const std::string content =
        "0 0 0 RG 0.5 w 100 100 200 150 re S\n"
        "q 120 120 100 100 re W n Q\n"
        "0.5 g 10 10 50 50 re B\n"
        "10 300 100 30 re S\n"
        "20 60 m 40 60 l S 380 60 m 360 60 l S 20 360 m 40 360 l S 360 360 m 380 360 l S\n"
        "50 10 m 50 30 l S 350 30 m 350 10 l S 50 370 m 50 390 l S 350 390 m 350 370 l S\n";
    WriteFile(path("scene.pdf"), onePage(content));
    // Only the large stroked rectangle and the box implied by the marks are listed. The second
    // mark is drawn from x 380 to 360 but reported at 360 60 with length 20, so the drawing
    // direction does not show. Ids end in the position within the list: once Rect_0_0 is removed,
    // Crop_0_1 becomes Crop_0_0, so ids from an earlier analysis must not be reused after a
    // change.
    RunResult run = runJob(R"(
        local d = zrn.Document() d:load('scene.pdf')
        local p = d:getPage(0)
        local a = p:analyze()
        check(a.has_fonts, false, 'has_fonts') check(a.content_type, 2, 'content_type')
        check(a.use_jpeg, false, 'use_jpeg') check(a.use_jpeg2000, false, 'use_jpeg2000')
        check(a.min_effective_raster_dpi, nil, 'dpi') check(a.nonembedded_fonts, nil, 'fonts')
        local out = {}
        for i, r in ipairs(a.rectangles) do
            out[#out + 1] = string.format('%s %d %g %g %g %g', r.id, r.type, r.rect.x, r.rect.y, r.rect.width, r.rect.height)
        end
        check(table.concat(out, ' | '), 'Rect_0_0 0 100 100 200 150 | Crop_0_1 2 50 60 300 300', 'rectangles')
        check(#a.crop_marks, 8, 'marks')
        for _, m in ipairs(a.crop_marks) do assert(m.length == 20, 'length') end
        check(string.format('%d %g %g', a.crop_marks[2].dir, a.crop_marks[2].x, a.crop_marks[2].y), '1 360 60', 'backward mark')
        p:removeObjects({'Rect_0_0'})
        check(p:analyze().rectangles[1].id, 'Crop_0_0', 'after removing')
    )");
    ASSERT_EQ(run.exitCode, 0) << log();
}

TEST_F(PageAnalysisJobTest, AddedCropMarksAreFoundAgainAroundTheTrimBox) {
    // The found box is compared with the trim box of the marked page, not of the source page, so
    // the check holds even if adding marks moves the boxes. Formatting both with %g compares six
    // significant digits and ignores rounding noise beyond them.
    RunResult run = runJob("local d = zrn.Document() d:load('" + corpus("boxes/qpdf__boxes.pdf") + R"(')
        local marked = d:getPage(0):addCropMarks()
        local t = marked:getTrimBox()
        local found
        for _, r in ipairs(marked:analyze().rectangles or {}) do
            if r.type == 2 then found = r.rect end
        end
        assert(found, 'no crop box')
        check(string.format('%g %g %g %g', found.x, found.y, found.width, found.height),
              string.format('%g %g %g %g', t.x, t.y, t.width, t.height), 'crop box')
    )");
    EXPECT_EQ(run.exitCode, 0) << log();
}

TEST_F(PageAnalysisJobTest, AStrokedRectangleIsItsCentreLineWithinGhostscriptsBox) {
    WriteFile(path("rect.pdf"), onePage("0 0 0 RG 2 w 100.5 100.25 200 150 re S"));
    RunResult run = runJob(R"(
        local d = zrn.Document() d:load('rect.pdf')
        local r = d:getPage(0):analyze().rectangles[1].rect
        print(string.format('ours %.3f %.3f %.3f %.3f', r.x, r.y, r.x + r.width, r.y + r.height))
    )");
    ASSERT_EQ(run.exitCode, 0) << log();
    // The bbox device paints nothing and writes its result to standard error.
    RunResult bbox = tool({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=bbox", path("rect.pdf")});
    double theirs[4] = {0, 0, 0, 0};
    // The high resolution line is needed because the plain bounding box is rounded to whole
    // points, too coarse for a tolerance of 0.05.
    const size_t at = bbox.err.find("%%HiResBoundingBox:");
    ASSERT_NE(at, std::string::npos) << bbox.err;
    // Each percent sign is doubled in the sscanf format but not in the search text above, where it
    // has no special meaning.
    ASSERT_EQ(std::sscanf(bbox.err.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &theirs[0], &theirs[1],
                          &theirs[2], &theirs[3]),
              4);
    double ours[4] = {0, 0, 0, 0};
    const size_t mine = run.out.find("ours ");
    ASSERT_NE(mine, std::string::npos) << run.out;
    ASSERT_EQ(std::sscanf(run.out.c_str() + mine, "ours %lf %lf %lf %lf", &ours[0], &ours[1], &ours[2], &ours[3]), 4);
    // Half the line width inside Ghostscript's box on every side.
    const double half[4] = {1, 1, -1, -1};
    // Left and bottom move up by half the line width, right and top move down by it: 99.5 + 1 =
    // 100.5 and 301.5 - 1 = 300.5.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(ours[i], theirs[i] + half[i], 0.05) << i << ": " << bbox.err;
}

TEST_F(PageAnalysisJobTest, DocumentReportsAreWellFormed) {
    // The encrypted file is loaded without giving a password. The closing page analysis has no
    // result to compare; it only has to run without an error on a document already reported on.
    RunResult run = runJob("local d = zrn.Document() d:load('" + corpus("encrypted/qpdf__encrypted-with-images.pdf") +
                           R"(') d:analyze():save('report.xml')
        local b = zrn.Document() b:load(')" + corpus("boxes/qpdf__boxes.pdf") + R"(') b:analyze():save('boxes.xml')
        local a = b:getPage(0):analyze()
    )");
    ASSERT_EQ(run.exitCode, 0) << log();
    // xmllint tests well-formedness alone, so the expected content is searched for as text below.
    EXPECT_EQ(tool({"xmllint", "--noout", path("report.xml")}).exitCode, 0);
    const std::string report = ReadFile(path("report.xml"));
    EXPECT_TRUE(contains(report, "<report Version=\"1\"><IsEncrypted>true</IsEncrypted><Creator>")) << report;
    const std::string boxes = ReadFile(path("boxes.xml"));
    EXPECT_TRUE(contains(boxes, "<PagesCount>8</PagesCount>")) << boxes;
    // Boxes are written as x;y;width;height, not as two corners: the trim box 30 60 522 672
    // becomes 30;60;492;612. The match is on literal text, so attribute order and spacing matter
    // too.
    EXPECT_TRUE(contains(boxes, "<Page BleedBox=\"20;40;532;672\" CropBox=\"10;20;572;732\" "
                                "Index=\"0\" MediaBox=\"0;0;612;792\" TrimBox=\"30;60;492;612\""))
        << boxes;
}

TEST_F(PageAnalysisJobTest, BadInputEndsTheJobAndWritesNothing) {
    WriteFile(path("scene.pdf"), onePage("0 0 0 rg 10 10 50 50 re f"));
    const std::string load = "local d = zrn.Document() d:load('scene.pdf') local p = d:getPage(0) ";
    // A row holds the job, a text its log must contain, and a path that must not exist afterwards,
    // left empty where the job saves nothing. In Lua 0/0 is not a number, which has to be refused
    // like a resolution of 0. For 'nowhere/r.xml' the path is the folder, so the job must not
    // create it either.
    const struct {
        std::string job;
        std::string text;
        std::string noFile;
    } cases[] = {
        {load + "p:rasterize('x')", "Not a table", ""},
        {load + "p:rasterize({dpi = 'high'})", "unable to make cast", ""},
        {load + "p:rasterize({box = 9})", "Invalid Box type 9", ""},
        {load + "p:rasterize({dpi = 0})", "Can't build Splash bitmap", ""},
        {load + "p:rasterize({dpi = 0/0})", "Can't build Splash bitmap", ""},
        {load + "p:rasterize({dpi = 1e7})", "Decoded data exceeds limit", ""},
        {load + "p:testBleedSides({x = 1})", "Unknown key: y in y", ""},
        {"zrn.Document():analyze()", "Null document", ""},
        {load + "d:analyze():save('nowhere/r.xml')", "Can't open file 'nowhere/r.xml' for writing", "nowhere"},
        {load + "p:rasterize({}):save('raster')", "No image format in the file name 'raster'", "raster"},
        {load + "p:rasterize({}):saveWithParams('r.png', {bpc = 0})", "Invalid depth 0", "r.png"},
    };
    // The cases share one folder, but no two name the same output, so a file left by one cannot
    // mislead another. Expectations instead of assertions let the remaining rows run after a
    // failure.
    for (const auto& c : cases) {
        RunResult result = runJob(c.job);
        const std::string text = log();
        EXPECT_EQ(result.exitCode, 1) << c.job << ": " << text;
        EXPECT_TRUE(contains(text, c.text)) << c.job << ": " << text;
        if (!c.noFile.empty()) {
            EXPECT_FALSE(exists(c.noFile)) << c.job;
        }
    }
}

TEST_F(PageAnalysisJobTest, RastersAgreeWithGhostscriptAndKeepAlphaWhereNothingIsPainted) {
    // CMYK renderings of CMYK and spot content against Ghostscript's own
    // CMYK rendering of the crop box. (RGB content is left out: poppler's
    // and Ghostscript's RGB to CMYK conversions differ by more than 10 % in
    // saturated colours.)
    const char* const files[] = {"spot/gs__spots2.pdf", "spot/gs__named_colors.pdf"};
    for (const char* file : files) {
        // No dpi is given, so the default 144 applies and must stay equal to the -r144 passed to
        // Ghostscript below.
        RunResult run = runJob("local d = zrn.Document() d:load('" + corpus(file) +
                               "') d:getPage(0):rasterize({generate_rgb = false}):save('ours.tif')");
        ASSERT_EQ(run.exitCode, 0) << file << ": " << log();
        ASSERT_EQ(tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=tiff32nc", "-r144", "-dUseCropBox",
                        "-dFirstPage=1", "-dLastPage=1", "-sOutputFile=theirs.tif", corpus(file)})
                      .exitCode,
                  0)
            << file;
        const std::string ours = size(path("ours.tif"));
        ASSERT_EQ(ours, size(path("theirs.tif"))) << file;
        ASSERT_TRUE(contains(ours, " cmyk 8")) << file << ": " << ours;
        // atol stops at the first character that is no digit: "1144x1464 cmyk 8" gives 1144, and
        // reading from just after the 'x' gives 1464.
        const long width = std::atol(ours.c_str());
        const long height = std::atol(ours.c_str() + ours.find('x') + 1);
        const long off = differingPixels(path("ours.tif"), path("theirs.tif"));
        EXPECT_GE(off, 0) << file;
        EXPECT_LE(off, width * height / 100) << file;
    }

    // Alpha only where nothing is painted: white paint and a grey square are
    // opaque, the paper around them clear.
    WriteFile(path("paint.pdf"), onePage("0.5 g 100 100 200 200 re f 1 g 20 20 40 40 re f"));
    RunResult run = runJob(R"(
        local d = zrn.Document() d:load('paint.pdf')
        d:getPage(0):rasterize({dpi = 72, transparent = true}):save('clear.png')
    )");
    ASSERT_EQ(run.exitCode, 0) << log();
    // Grey paint on clear paper is saved as grey with alpha.
    EXPECT_EQ(size(path("clear.png")), "400x400 graya 8");
    const struct {
        int x, y;
        const char* alpha;
    } points[] = {{200, 200, "1"}, {40, 360, "1"}, {380, 20, "0"}, {10, 390, "0"}, {250, 150, "1"}};
    // Pixel rows count from the top of the 400-pixel page, so row 360 is y 40 in the PDF, inside
    // the white square, and row 390 is y 10, below it. The points at 200,200 and 250,150 fall in
    // the grey square; 380,20 and 10,390 are bare paper.
    for (const auto& point : points) {
        const std::string at = "%[fx:p{" + std::to_string(point.x) + "," + std::to_string(point.y) + "}.a]";
        EXPECT_EQ(tool({"convert", path("clear.png"), "-format", at, "info:"}).out, point.alpha)
            << point.x << "," << point.y;
    }

    // A page of 1440 x 2880 pt at 72 dpi: its long side is more than 1440 pt,
    // so it renders at 36 dpi, as poppler does at that resolution.
    WriteFile(path("tall.pdf"),
              onePage("0 0 1 rg 100 100 1000 2000 re f 1 0 0 rg 700 2500 600 300 re f", "", "0 0 1440 2880"));
    run = runJob("local d = zrn.Document() d:load('tall.pdf') d:getPage(0):rasterize({dpi = 72}):save('tall.png')");
    ASSERT_EQ(run.exitCode, 0) << log();
    ASSERT_EQ(tool({"pdftoppm", "-r", "36", "-png", "-singlefile", "tall.pdf", "theirs-tall"}).exitCode, 0);
    EXPECT_EQ(size(path("tall.png")), "720x1440 srgb 8");
    const long off = differingPixels(path("tall.png"), path("theirs-tall.png"));
    EXPECT_GE(off, 0);
    EXPECT_LE(off, 720L * 1440 / 100);
}

TEST_F(PageAnalysisJobTest, AnalyzeAgreesWithPdfimagesAndPdffonts) {
    // JPEG and the smallest resolution of the page's images, as pdfimages
    // lists them (x-ppi and y-ppi are the 13th and 14th columns).
    const std::string images = corpus("encrypted/qpdf__encrypted-with-images.pdf");
    RunResult run = runJob("local d = zrn.Document() d:load('" + images + R"(')
        local a = d:getPage(0):analyze()
        print(tostring(a.use_jpeg) .. ' ' .. tostring(a.use_jpeg2000) .. ' ' .. string.format('%g', a.min_effective_raster_dpi))
    )");
    ASSERT_EQ(run.exitCode, 0) << log();
    RunResult listed = tool({"pdfimages", "-f", "1", "-l", "1", "-list", images});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    std::istringstream rows(listed.out);
    std::string row;
    bool jpeg = false, jpx = false;
    long minimum = 0;
    // The first two lines are the column titles and a rule, and the row must have 14 columns
    // before the indices below are used.
    for (int line = 0; std::getline(rows, row); ++line) {
        std::istringstream fields(row);
        std::vector<std::string> columns;
        for (std::string field; fields >> field;)
            columns.push_back(field);
        if (line < 2 || columns.size() < 14)
            continue;
        jpeg = jpeg || columns[8] == "jpeg";
        jpx = jpx || columns[8] == "jpx";
        for (int column : {12, 13}) {
            const long ppi = std::atol(columns[size_t(column)].c_str());
            // A minimum of 0 means that no resolution has been seen yet, so the first positive
            // value is always taken.
            if (ppi > 0 && (minimum == 0 || ppi < minimum))
                minimum = ppi;
        }
    }
    // Without this, a listing with no usable rows would leave 0 as the expected resolution.
    ASSERT_GT(minimum, 0) << listed.out;
    EXPECT_EQ(run.out, std::string(jpeg ? "true" : "false") + (jpx ? " true " : " false ") + std::to_string(minimum) +
                           "\n")
        << listed.out;

    // Fonts: one without its program (reported) and a standard one, which
    // the system supplies when the page is saved and so counts as embedded.
    ReaderTest::FileBuilder file;
    file.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    file.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    file.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Resources << /Font << /F1 5 0 R /F2 6 0 "
                   "R >> >> /Contents 4 0 R >>");
    file.StreamObject(4, "", "BT /F1 24 Tf 50 300 Td (Hello) Tj /F2 12 Tf 0 -100 Td (World) Tj ET");
    file.Object(5, "<< /Type /Font /Subtype /TrueType /BaseFont /ArialNarrow-Bold /FirstChar 72 /LastChar 111 "
                   "/Widths [" + std::string(40 * 4, ' ').replace(0, 3, "500") + "] /FontDescriptor 7 0 R "
                   "/Encoding /WinAnsiEncoding >>");
    file.Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // The descriptor has no font file entry, which is what makes this font count as not embedded.
    file.Object(7, "<< /Type /FontDescriptor /FontName /ArialNarrow-Bold /Flags 32 /FontBBox [0 0 1000 1000] "
                   "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >>");
    // The table must list each object added above plus the free entry 0, and /Size is the highest
    // number plus one. Adding an object means changing both.
    file.StartXRef(file.Table({0, 1, 2, 3, 4, 5, 6, 7}, "/Size 8 /Root 1 0 R"));
    WriteFile(path("fonts.pdf"), file.Bytes());
    run = runJob("local d = zrn.Document() d:load('fonts.pdf') print(d:getPage(0):analyze().nonembedded_fonts)");
    ASSERT_EQ(run.exitCode, 0) << log();
    RunResult fonts = tool({"pdffonts", "fonts.pdf"});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
    // The run of spaces is the column padding of pdffonts, and the final "no" stands in its
    // embedded column.
    EXPECT_TRUE(contains(fonts.out, "ArialNarrow-Bold                     TrueType          WinAnsi          no"))
        << fonts.out;
    // An exact match, so it also fails if Helvetica is reported.
    EXPECT_EQ(run.out, "ArialNarrow-Bold\n");
}

} // namespace
