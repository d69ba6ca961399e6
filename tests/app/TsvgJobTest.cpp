// Templates loaded by whole jobs: written at test time, loaded through
// zrn.Document, saved as PDF and judged by poppler, Ghostscript and qpdf.

#include "JobFixture.h"
#include "pdf/Filters/Encoder.h"
#include "pdf/Filters/FlateParameters.h"
#include "tests/imaging/Converter/Tsvg/TsvgTestSupport.h"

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
using JobFixture::Image;
using JobFixture::readPnm;
using TsvgTest::base64;
using TsvgTest::encode;

// Runs of blanks as one: pdfinfo aligns its columns.
std::string squeezed(const std::string& text) {
    // A blank is dropped when the last character kept is also a blank, so a run of spaces after
    // "MediaBox:" shrinks to one. Newlines are kept, as is one leading blank. Expected strings
    // below must be written with single spaces to match.
    std::string result;
    for (char c : text)
        if (c != ' ' || result.empty() || result.back() != ' ')
            result += c;
    return result;
}

// The true asks TsvgTest::base64 for the compressed form. Callers must match the reader's
// defaults: a profile and a path's text are packed with no attribute saying so, while a profile
// marked tsvg:compressed="false" and a shading datasource without the attribute take plain
// base64().
std::string packed(const std::string& plain) { return TsvgTest::base64(plain, true); }

// Adds nothing to the fixture and gives the suite its name. The helpers the tests share, such as
// path, runJob, tool, log, exists and separate, are inherited.
class TsvgJobTest : public JobFixture::Test {};

// Returns an absolute, closed outline that starts at (x, y) and goes right, down, left. With the
// default size, square(4, 4) covers 4 to 20 both ways, which puts its centre at (12, 12), the kind
// of point the tests sample.
std::string square(int x, int y, int size = 16) {
    char text[128];
    // Eight ints of at most 11 characters and 17 fixed ones make 105, so the buffer holds the text
    // for whatever ints are passed.
    std::snprintf(text, sizeof text, "M %d %d L %d %d L %d %d L %d %d Z", x, y, x + size, y, x + size, y + size, x,
                  y + size);
    return text;
}

// color becomes the attributes of the fill_color child, extra those of the path itself. Both go in
// unescaped, so a caller passes complete name="value" pairs with their quotes.
std::string filled(const std::string& d, const std::string& color, const std::string& extra = "") {
    return "<path d=\"" + d + "\" " + extra + "><tsvg:fill_color " + color + "/></path>\n";
}

// Names no tsvg:col_space, nor does the cyan square on the shapes page, so both rest on the
// loader's default space being the one with the C, M, Y and K parts.
const char* const Black = "tsvg:col_kind=\"1\" tsvg:col_k=\"1\"";

// One page of 200 x 100 points: TSVG points are pixels at 72 dpi.
std::string shapesPage(const std::string& profile) {
    // The shapes sit in cells of 16 points at a pitch of 20, with rows starting at y = 4, 30 and
    // 56. The test samples cell centres, so moving a shape here means moving its point in the test
    // as well.
    std::string page = "<g tsvg:page=\"1\" width=\"200\" height=\"100\">\n";
    // Row 1: colours.
    page += filled(square(4, 4), "tsvg:col_kind=\"1\" tsvg:col_c=\"1\"");
    page += filled(square(24, 4), "tsvg:col_kind=\"1\" tsvg:col_space=\"2\" tsvg:col_r=\"1\"");
    page += filled(square(44, 4), "tsvg:col_kind=\"1\" tsvg:col_space=\"3\" tsvg:col_gray=\"0.5\"");
    // The profile id points to the profile library at the end of this page's text. The test later
    // looks for the same profile bytes in the saved PDF.
    page += filled(square(64, 4), "tsvg:col_kind=\"1\" tsvg:col_space=\"2\" tsvg:col_b=\"1\"",
                   "tsvg:profile-id=\"P1\"");
    // Index 3 is the tsvg:col_index of Spot Orange in the library below, not a position in the
    // list. At a tint of 0.5 its plate should read about 128.
    page += filled(square(84, 4), "tsvg:col_kind=\"2\" tsvg:col_index=\"3\" tsvg:col_tint=\"0.5\"");
    page += filled(square(104, 4), "tsvg:col_kind=\"3\" tsvg:col_name=\"Spot Green\"");
    // No library colour has index 99. The test wants a log entry and bare paper at (132, 12), with
    // the job still ending normally.
    page += filled(square(124, 4), "tsvg:col_kind=\"2\" tsvg:col_index=\"99\"");
    // Names and components pair up in order: orange at 1 and blue at 0.5, so at (152, 12) the
    // orange plate should be near 0 and the blue one near 128.
    page += filled(square(144, 4), "tsvg:col_kind=\"6\" tsvg:col_devicen_colorants=\"Spot Orange,Spot Blue\" "
                                   "tsvg:col_devicen_components=\"1,0.5\"");
    // Row 2: outlines and painting.
    page += filled("M 4 30 C 4 20 20 20 20 30 C 20 50 4 50 4 30 Z", Black);
    // The same square as the other cells, spelt with relative commands: from (24, 30) by 16 right,
    // 16 down and 16 back.
    page += filled("m 24 30 h 16 v 16 h -16 z", Black);
    // Here the outline is the element's packed text and there is no d attribute.
    page += "<path>" + packed(square(44, 30)) + "<tsvg:fill_color " + Black + "/></path>\n";
    // The outline runs from 66 to 78, and a stroke of 4 reaches 2 to either side, covering 64 to
    // 68 on the left. So (66, 38) is ink, while (72, 38) stays paper because no fill colour is
    // given.
    page += "<path d=\"" + square(66, 32, 12) + "\" stroke-width=\"4\"><tsvg:stroke_color " + Black +
            "/></path>\n";
    // The points checked fit a first number that is the starting offset, followed by 4 on and 4
    // off: ink from 84 to 88 holds x = 85, and the gap from 88 to 92 holds x = 90.
    page += "<path d=\"M 84 38 L 100 38\" stroke-width=\"4\" stroke-dasharray=\"0,4,4\"><tsvg:stroke_color " +
            std::string(Black) + "/></path>\n";
    // Both squares run the same way round, so a nonzero rule would fill the inner one too. Under
    // even-odd the middle at (112, 38) is crossed twice and stays white, while (105, 38) in the
    // ring is painted.
    page += filled(square(104, 30) + " " + square(108, 34, 8), Black, "fill-rule=\"evenodd\"");
    // The clip covers 124 to 132 across and 30 to 38 down, a quarter of the square filled under
    // it. So (127, 34) is ink and (136, 38) is cut away.
    page += "<g><clipPath><path d=\"" + square(124, 30, 8) + "\"/></clipPath>" + filled(square(124, 30), Black) +
            "</g>\n";
    // The outline is drawn at the origin, and the x and y attributes have to move it to 144 to 160
    // across and 30 to 46 down. The test looks at (152, 38).
    page += filled(square(0, 0), Black, "tsvg:for-online-catalog=\"\" x=\"144\" y=\"30\"");
    // Row 3: placement, layers and what is dropped.
    page += "<g transform=\"matrix(1,0,0,1,4,50)\">" + filled(square(0, 0), Black, "transform=\"matrix(1,0,0,1,0,6)\"") +
            "</g>\n";
    page += filled(square(24, 56), Black, "tsvg:path_is_guide=\"\"");
    // The square is an ordinary one, so white at (52, 64) shows that an unknown element takes its
    // children with it.
    page += "<foo>" + filled(square(44, 56), Black) + "</foo>\n";
    page += "<g tsvg:layer=\"Preview\" tsvg:display-only=\"true\">" + filled(square(64, 56), Black) + "</g>\n";
    // Follows the display-only layer to show that the skipping ends with that layer's closing tag.
    page += "<g>" + filled(square(84, 56), Black) + "</g>\n";
    // translate(5) is not accepted as a matrix. The path is dropped with "Bad vector for matrix"
    // in the log, and the next square must still be painted, so one bad child does not end its
    // group.
    page += filled(square(104, 56), Black, "transform=\"translate(5)\"");
    page += filled(square(124, 56), Black);
    // None of these paints anything. The picture's file does not exist, and the switch is empty;
    // the test looks for "Can't open the file." and "tag foreignObject is absent" in the log.
    page += "<image xlink:href=\"nothing.png\"/><div/><switch/>\n";
    page += "</g>\n";
    // The libraries come after the pages and are still read first.
    page += R"(<metadata><tsvg:color_library>
        <tsvg:color tsvg:col_name="Spot Orange" tsvg:col_kind="3" tsvg:col_space="1" tsvg:col_index="3"
                    tsvg:col_m="0.5" tsvg:col_y="1" tsvg:col_r="1" tsvg:col_g="0.5" tsvg:col_b="0"/>
        <tsvg:color tsvg:col_name="Spot Blue" tsvg:col_kind="3" tsvg:col_space="1" tsvg:col_index="4"
                    tsvg:col_c="1" tsvg:col_m="0.5"/>
        <tsvg:color tsvg:col_name="Spot Green" tsvg:col_kind="3" tsvg:col_space="2" tsvg:col_index="5"
                    tsvg:col_g="0.6" tsvg:col_b="0.2"/>
      </tsvg:color_library><tsvg:profile_library>
        <tsvg:profile id="P1">)" +
            packed(profile) + "</tsvg:profile></tsvg:profile_library></metadata>\n";
    return page;
}

// The prefixes must be declared for the XML to be namespace-correct, but they are bound to the
// dummy names x and y, so nothing tested here may depend on a particular namespace name.
std::string tsvg(const std::string& content, const std::string& rootAttributes = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns:tsvg=\"x\" xmlns:xlink=\"y\" " + rootAttributes +
           ">\n" + content + "</svg>\n";
}

// Tests append more script to this text. That works because it stays one chunk, in which the local
// named document is still visible.
const char* const SaveJob = R"(
    local document = zrn.Document()
    document:load("in.tsvg")
    document:save("out.pdf")
)";

} // namespace

TEST_F(TsvgJobTest, APageOfShapesLandsWhereItsCoordinatesSay) {
    // ReadFile gives an empty string when the profile is not there, and the test is then skipped,
    // since the blue square and the last check both need real profile bytes.
    const std::string profile = ReadFile("/usr/share/color/icc/sRGB.icc");
    if (profile.empty())
        GTEST_SKIP() << "no sRGB profile installed";
    WriteFile(path("in.tsvg"), tsvg(shapesPage(profile)));
    // The spot plate is saved by the same script, after the whole document, so that it can be
    // compared with the plate Ghostscript makes from out.pdf.
    RunResult result = runJob(std::string(SaveJob) + R"(
        local page = document:getPage(1)
        page:separateSpot("Spot Orange", true):save("orange.pdf")
    )");
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    const std::string text = log();
    // These messages belong to faulty elements on a page that is saved all the same: the exit code
    // was 0 above, so a bad element costs itself and not the job.
    EXPECT_TRUE(contains(text, "Can't find resource color by index 99")) << text;
    EXPECT_TRUE(contains(text, "Bad vector for matrix")) << text;
    EXPECT_FALSE(contains(text, "TSVG elements not read yet")) << text;
    EXPECT_TRUE(contains(text, "tag foreignObject is absent")) << text;
    // A picture whose file is missing is logged and left out.
    EXPECT_TRUE(contains(text, "Can't open the file.")) << text;

    for (const char* pdf : {"out.pdf", "orange.pdf"}) {
        RunResult check = tool({"qpdf", "--check", pdf});
        EXPECT_EQ(check.exitCode, 0) << pdf << ": " << check.out << check.err;
    }
    RunResult info = tool({"pdfinfo", "-box", "out.pdf"});
    EXPECT_TRUE(contains(squeezed(info.out), "MediaBox: 0.00 0.00 200.00 100.00")) << info.out;

    // At 72 dpi a pixel is a point, so template coordinates index the image directly. Without
    // anti-aliasing a pixel near an edge is either ink or paper, not a mixture.
    ASSERT_EQ(tool({"pdftoppm", "-r", "72", "-aa", "no", "-aaVector", "no", "out.pdf", "page"}).exitCode, 0);
    const Image page = readPnm(path("page-1.ppm"));
    ASSERT_EQ(page.width, 200);
    ASSERT_EQ(page.height, 100);
    auto rgb = [&](int x, int y) {
        return std::vector<int>{page.at(x, y, 0), page.at(x, y, 1), page.at(x, y, 2)};
    };
    // Black comes out near 32 a channel, about 96 in sum, and paper at 765. A tint in between is
    // neither dark nor white, so it fails a check of either kind.
    auto dark = [&](int x, int y) { return page.at(x, y, 0) + page.at(x, y, 1) + page.at(x, y, 2) < 150; };
    auto white = [&](int x, int y) { return page.at(x, y, 0) + page.at(x, y, 1) + page.at(x, y, 2) > 740; };
    const std::vector<int> cyan = rgb(12, 12), red = rgb(32, 12), grey = rgb(52, 12), blue = rgb(72, 12),
                           green = rgb(112, 12);
    // The bounds are wide because the colours pass through profiles on the way to RGB. They tell
    // the hues apart and do not pin exact values.
    EXPECT_TRUE(cyan[0] < 100 && cyan[1] > 120 && cyan[2] > 180) << cyan[0] << " " << cyan[1] << " " << cyan[2];
    EXPECT_TRUE(red[0] > 200 && red[1] < 80 && red[2] < 80) << red[0] << " " << red[1] << " " << red[2];
    EXPECT_TRUE(grey[0] > 90 && grey[0] < 180 && std::abs(grey[0] - grey[2]) < 20) << grey[0];
    EXPECT_TRUE(blue[2] > 180 && blue[0] < 80) << blue[0] << " " << blue[1] << " " << blue[2];
    EXPECT_TRUE(green[1] > green[0] + 40) << green[0] << " " << green[1];
    EXPECT_FALSE(white(92, 12));
    EXPECT_TRUE(white(132, 12)) << "an unknown library index paints nothing";
    EXPECT_FALSE(white(152, 12));
    // Points with ink set to false sit where a wrong reading would paint. At (12, 53), for one,
    // the nested square would show if its inner shift of 6 were lost: both shifts put it at 56 to
    // 72 down, the outer one alone at 50 to 66.
    const struct {
        int x, y;
        bool ink;
        const char* what;
    } spots[] = {
        {12, 38, true, "curve"},           {2, 38, false, "left of the curve"},
        {32, 38, true, "relative path"},   {52, 38, true, "packed path"},
        {72, 38, false, "stroke inside"},  {66, 38, true, "stroke edge"},
        {85, 38, true, "dash on"},         {90, 38, false, "dash off"},
        {112, 38, false, "even-odd hole"}, {105, 38, true, "even-odd ring"},
        {127, 34, true, "inside the clip"}, {136, 38, false, "clipped away"},
        {152, 38, true, "catalogue path"}, {12, 64, true, "nested transforms"},
        {12, 53, false, "above nested"},   {32, 64, false, "guide path"},
        {52, 64, false, "unknown element"}, {72, 64, false, "display-only layer"},
        {92, 64, true, "after the layer"}, {112, 64, false, "bad transform"},
        {132, 64, true, "after a bad child"}, {180, 64, false, "paper"},
    };
    for (const auto& s : spots)
        EXPECT_EQ(s.ink ? dark(s.x, s.y) : white(s.x, s.y), true)
            << s.what << " at " << s.x << "," << s.y << ": " << page.at(s.x, s.y, 0);

    // Plates: the spot inks with their tints, read by Ghostscript.
    separate("out.pdf", "gs", "72");
    // The plates are named after the page number and the ink, so the ink names in the library are
    // part of these file names. Conversion to PGM is needed for readPnm.
    ASSERT_EQ(tool({"convert", "gs1(Spot Orange).tif", "orange-gs.pgm"}).exitCode, 0);
    ASSERT_EQ(tool({"convert", "gs1(Spot Blue).tif", "blue-gs.pgm"}).exitCode, 0);
    const Image orange = readPnm(path("orange-gs.pgm"));
    const Image blueInk = readPnm(path("blue-gs.pgm"));
    // On a plate 0 is full ink and 255 is none, so a tint of 0.5 gives 255 x (1 - 0.5), about 128,
    // and a component of 1 gives 0.
    EXPECT_NEAR(orange.at(92, 12), 128, 20) << "orange at half tint";
    EXPECT_NEAR(orange.at(152, 12), 0, 20) << "orange in the DeviceN colour";
    EXPECT_NEAR(orange.at(12, 12), 255, 5) << "no orange in cyan";
    EXPECT_NEAR(blueInk.at(152, 12), 128, 20) << "blue in the DeviceN colour";
    EXPECT_NEAR(blueInk.at(92, 12), 255, 5);

    // The script's own plate of the orange ink.
    ASSERT_EQ(tool({"pdftoppm", "-gray", "-r", "72", "-aa", "no", "-aaVector", "no", "orange.pdf", "plate"}).exitCode, 0);
    const Image plate = readPnm(path("plate-1.pgm"));
    // The same points and numbers as on Ghostscript's orange plate, so the program's own
    // separation has to agree with an independent one.
    EXPECT_NEAR(plate.at(92, 12), 128, 20);
    EXPECT_NEAR(plate.at(152, 12), 0, 20);
    EXPECT_NEAR(plate.at(12, 12), 255, 5);

    // The embedded profile is written with its own bytes.
    ASSERT_EQ(tool({"qpdf", "--qdf", "--object-streams=disable", "out.pdf", "qdf.pdf"}).exitCode, 0);
    // The QDF form holds its streams uncompressed, which lets the profile be found as a plain run
    // of bytes. In out.pdf itself it may be compressed.
    EXPECT_TRUE(contains(ReadFile(path("qdf.pdf")), profile));
}

TEST_F(TsvgJobTest, PagesKeepTheirSizesOrderAndPlacement) {
    // The pages stand in the file as 2, 1, 3, so file order differs from both id and output order.
    // Page 1 has no size of its own and must take the root's 50 x 30; page 2 is given in inches,
    // which makes 72 x 144 points.
    WriteFile(path("in.tsvg"),
              tsvg(R"(<g tsvg:page="2" width="1in" height="2in" tsvg:output-order="2">)" + filled(square(0, 0), Black) +
                       R"(</g>
                   <g tsvg:page="1" tsvg:output-order="1" transform='matrix(1,0,0,1,10,0)'>)" +
                       filled(square(0, 0), Black) + R"(</g>
                   <g tsvg:page="3" width="100" height="100" tsvg:eps-scaled="2" tsvg:origin-x="20" tsvg:origin-y="80">)" +
                       filled("M 0 0 L 40 0 L 40 40 L 0 40 Z", Black) + "</g>\n",
                   "width=\"50\" height=\"30\""));
    // getPage is called with the template's page ids: id 1 must give the 50 x 30 page although it
    // stands second in the file.
    RunResult result = runJob(std::string(SaveJob) + R"(
        for _, id in ipairs({ 1, 2, 3 }) do document:getPage(id):save("page" .. id .. ".pdf") end
        print("count " .. document:getPagesCount())
    )");
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    EXPECT_TRUE(contains(result.out, "count 3")) << result.out;
    const char* const boxes[] = {"MediaBox: 0.00 0.00 50.00 30.00", "MediaBox: 0.00 0.00 72.00 144.00",
                                 "MediaBox: 0.00 0.00 100.00 100.00"};
    for (int id = 1; id <= 3; ++id) {
        const std::string name = "page" + std::to_string(id) + ".pdf";
        RunResult info = tool({"pdfinfo", "-box", name});
        EXPECT_TRUE(contains(squeezed(info.out), boxes[id - 1])) << name << ": " << info.out;
        ASSERT_EQ(tool({"pdftoppm", "-gray", "-r", "72", "-aa", "no", "-aaVector", "no", name, "p" + std::to_string(id)})
                      .exitCode,
                  0);
    }
    // Black ink renders at about 32 through the default profiles.
    const Image first = readPnm(path("p1-1.pgm"));
    // The page's matrix shifts the square by 10, to 10 to 26 across. Without it, (4, 4) would be
    // black.
    EXPECT_LT(first.at(14, 4), 80) << "moved by the page's transform";
    EXPECT_EQ(first.at(4, 4), 255);
    const Image second = readPnm(path("p2-1.pgm"));
    EXPECT_LT(second.at(8, 8), 80);
    EXPECT_EQ(second.at(8, 30), 255);
    // EPS scale 2 halves, the origin moves: (0..40, 0..40) -> x 20..40, y 80
    // down to 60 (20..40 from the top).
    const Image third = readPnm(path("p3-1.pgm"));
    EXPECT_LT(third.at(30, 30), 80);
    // Without the moved origin the square would reach (10, 30), and without the halving it would
    // reach down to (30, 50).
    EXPECT_EQ(third.at(10, 30), 255);
    EXPECT_EQ(third.at(30, 50), 255);
    // The document is saved in output order: page 1 first, 50 points wide.
    RunResult all = tool({"pdfinfo", "-box", "-f", "1", "-l", "3", "out.pdf"});
    const std::string boxesInOrder = squeezed(all.out);
    // With a page range pdfinfo puts the page number in front of each box. These strings therefore
    // tie a size to its place in the saved file and not just to its presence.
    EXPECT_TRUE(contains(boxesInOrder, "Page 1 MediaBox: 0.00 0.00 50.00 30.00")) << all.out;
    EXPECT_TRUE(contains(boxesInOrder, "Page 2 MediaBox: 0.00 0.00 72.00 144.00")) << all.out;
}

TEST_F(TsvgJobTest, BadTemplatesEndTheJobWithTheirTextInTheLog) {
    // A page with a real shape comes first, since a template without one ends in "EmptyFile"
    // before the profile could be the reason for failing.
    std::string bigProfile = "<g tsvg:page=\"1\" width=\"10\" height=\"10\">" + filled(square(0, 0), Black) +
                             "</g><metadata><tsvg:profile_library><tsvg:profile id=\"P\" tsvg:compressed=\"false\">";
    // Base64 turns 3 bytes into 4 characters, so 15 MB become the 20 MB of the case's name. The
    // expected message is about the ICC profile, so the length of the text must not be what stops
    // the load.
    bigProfile += base64(std::string(15 * 1024 * 1024, 'x'));
    bigProfile += "</tsvg:profile></tsvg:profile_library></metadata>";
    // A valid page for the cases that add one broken resource, so that the resource is the thing
    // that ends the job.
    const std::string page = "<g tsvg:page=\"1\" width=\"10\" height=\"10\">" + filled(square(0, 0), Black) + "</g>";
    // Each case pairs a whole template with a piece of the log text it must leave. In "billion
    // laughs" an entity is ten times the one before it: a has 10 characters, b 100, and h would
    // have 100 million from a few hundred characters of input, so expansion has to be cut short.
    const struct {
        const char* name;
        std::string file;
        const char* logged;
    } cases[] = {
        {"malformed", "<svg><g></svg>", "Can't parse TSVG document"},
        {"no page", tsvg(""), "EmptyFile"},
        {"empty pages", tsvg("<g tsvg:page=\"1\" width=\"10\" height=\"10\"><g/></g>"), "EmptyFile"},
        {"zero EPS scale", tsvg("<g tsvg:page=\"1\" width=\"10\" height=\"10\" tsvg:eps-scaled=\"0\"/>"),
         "Zero EPS scale"},
        {"page id", tsvg("<g tsvg:page=\"x\" width=\"10\" height=\"10\"/>"), "Invalid attribute [x]"},
        {"page transform", tsvg("<g tsvg:page=\"1\" width=\"10\" height=\"10\" transform=\"1,0\"/>"), "Bad transform"},
        {"page matrix", tsvg("<g tsvg:page=\"1\" width=\"10\" height=\"10\" transform=\"m(1,0)\"/>"),
         "Bad vector for matrix"},
        {"colour space", tsvg(page + "<metadata><tsvg:color_library><tsvg:color tsvg:col_kind=\"3\" "
                                     "tsvg:col_space=\"7\"/></tsvg:color_library></metadata>"),
         "Unknown TSVG color space 7"},
        {"profile bytes", tsvg(page + "<metadata><tsvg:profile_library><tsvg:profile id=\"P\" tsvg:compressed=\"false\">" +
                               base64("not a profile") + "</tsvg:profile></tsvg:profile_library></metadata>"),
         "Can't open ICC profile"},
        {"Base64", tsvg(page + "<metadata><tsvg:profile_library><tsvg:profile id=\"P\">AB*D</tsvg:profile>"
                               "</tsvg:profile_library></metadata>"),
         "Decode exception"},
        {"20 MB profile", tsvg(bigProfile), "Can't open ICC profile"},
        {"pattern box", tsvg(page + "<pattern tsvg:pattern-id=\"P\" tsvg:pattern-bbox=\"0,0,10\" "
                                    "tsvg:pattern-matrix=\"1,0,0,1,0,0\"/>"),
         "Bad rect array"},
        {"pattern matrix", tsvg(page + "<pattern tsvg:pattern-id=\"P\" tsvg:pattern-bbox=\"0,0,10,10\" "
                                       "tsvg:pattern-matrix=\"1,0,0,1,0\"/>"),
         "Bad vector for matrix"},
        {"billion laughs",
         "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
         "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
         "<svg><g tsvg:page=\"1\" tsvg:page_name=\"&h;\"/></svg>",
         "Entity expansion exceeds limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path("in.tsvg"), c.file);
        // Clears any output of the case before, so that the check for a missing out.pdf speaks of
        // this run alone.
        fs::remove(path("out.pdf"));
        RunResult result = runJob(SaveJob);
        // Unlike the faulty shapes on the first page, these faults must end the job: exit code 1,
        // the reason in the log and no PDF.
        EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
        EXPECT_TRUE(contains(log(), c.logged)) << log().substr(0, 3000);
        EXPECT_FALSE(exists("out.pdf"));
    }
}

TEST_F(TsvgJobTest, ExternalEntitiesAreNeverOpened) {
    WriteFile(path("secret.txt"), "SECRET");
    // Two outside references are tried: a DTD on the local machine and an entity naming the file
    // just written. The entity is used in element content because XML forbids external entities in
    // attribute values.
    WriteFile(path("in.tsvg"),
              "<?xml version=\"1.0\"?><!DOCTYPE svg SYSTEM \"http://127.0.0.1:9/never.dtd\" [<!ENTITY s SYSTEM \"" +
                  path("secret.txt") + "\">]><svg><g tsvg:page=\"1\" width=\"10\" height=\"10\" tsvg:page_name=\"x\">" +
                  filled(square(0, 0), Black) + "&s;</g></svg>");
    RunResult result = runJob(SaveJob);
    // Whether the load refuses the reference or leaves it empty, the file's text never arrives.
    EXPECT_FALSE(contains(result.out + result.err + log(), "SECRET"));
    // No exit code is asserted, as both outcomes are accepted, so the PDF is examined just when
    // there is one.
    if (exists("out.pdf"))
        EXPECT_FALSE(contains(ReadFile(path("out.pdf")), "SECRET"));
}

namespace {

// content carries what lies inside the function: further functions for a stitching one, a
// datasource for a sampled one. That lets calls be nested.
std::string function(const std::string& attributes, const std::string& content = "") {
    return "<tsvg:shading-function " + attributes + ">" + content + "</tsvg:shading-function>";
}

// A constant colour over the input 0..1.
std::string constant(const std::string& values) {
    // A type 2 function gives c0 + x^exp * (c1 - c0). With c0 equal to c1 the second term is zero,
    // so the input has no effect.
    return function("tsvg:shading-function-type=\"2\" tsvg:shading-function-domain=\"0,1\" "
                    "tsvg:shading-function-exp=\"1\" tsvg:shading-function-c0=\"" +
                    values + "\" tsvg:shading-function-c1=\"" + values + "\"");
}

std::string shadingElement(const std::string& id, const std::string& attributes, const std::string& content) {
    return "<tsvg:shading tsvg:shading-id=\"" + id + "\" " + attributes + ">" + content + "</tsvg:shading>\n";
}

std::string big16(double value, double range) {
    // Scales 0..range to 0..65535, rounds, and writes the high byte first. For 110 of 200 that is
    // 36044, or the bytes 8c cc. The value must lie within the range, as two bytes can hold no
    // more.
    const unsigned code = unsigned(value / range * 65535.0 + 0.5);
    return std::string{char(code >> 8), char(code & 0xff)};
}

// Page 200 x 100, y down; pattern space is page space. Pages, patterns and
// shadings are read in document order, so the page that uses them comes last.
std::string shadingsPage() {
    std::string page = "<g tsvg:page=\"1\" width=\"200\" height=\"100\">\n";
    // Two outlines in one path, 0 to 20 and 20 to 100, painted with one gradient that must run on
    // across their border.
    page += filled(square(0, 0, 20) + " " + "M 20 0 L 100 0 L 100 20 L 20 20 Z",
                   "tsvg:col_kind=\"4\" tsvg:col_shading_id=\"axial\"");
    page += filled(square(140, 0, 20), "tsvg:col_kind=\"4\" tsvg:col_shading_id=\"radial\"");
    page += filled(square(0, 30, 20), "tsvg:col_kind=\"4\" tsvg:col_shading_id=\"sampled\"");
    page += filled("M 40 30 L 80 30 L 80 50 L 40 50 Z", "tsvg:col_kind=\"5\" tsvg:col_pattern_id=\"tiles\"");
    // No pattern has this id. The shape is left unpainted and "Can't find pattern" is logged.
    page += filled(square(100, 30, 20), "tsvg:col_kind=\"5\" tsvg:col_pattern_id=\"nowhere\"");
    // This shading and "bad function" are defined below but refused when read, so the shapes that
    // name them must stay white.
    page += filled(square(130, 30, 20), "tsvg:col_kind=\"4\" tsvg:col_shading_id=\"bad type\"");
    page += filled(square(160, 30, 20), "tsvg:col_kind=\"4\" tsvg:col_shading_id=\"bad function\"");
    page += filled("M 0 60 L 100 60 L 100 80 L 0 80 Z", "tsvg:col_kind=\"4\" tsvg:col_shading_id=\"stitched\"");
    // The filled area is larger than the triangle of the mesh, so its lower left corner shows
    // whether anything is painted beyond the triangle.
    page += filled("M 110 60 L 190 60 L 190 99 L 110 99 Z", "tsvg:col_kind=\"4\" tsvg:col_shading_id=\"mesh\"");
    page += "</g>\n";
    // The tile is 10 wide and steps by 20, counted from the page's origin. In the filled area from
    // (40, 30) to (80, 50) that puts ink at 40 to 50 and 60 to 70 across, and at 40 to 50 down,
    // with paper between.
    std::string resources = R"(<metadata><tsvg:color_library>
        <tsvg:color tsvg:col_name="Spot Orange" tsvg:col_kind="3" tsvg:col_space="1" tsvg:col_index="3"
                    tsvg:col_m="0.5" tsvg:col_y="1" tsvg:col_r="1" tsvg:col_g="0.5" tsvg:col_b="0"/>
      </tsvg:color_library></metadata>
      <pattern tsvg:pattern-id="tiles" tsvg:pattern-bbox="0,0,10,10" tsvg:pattern-matrix="1,0,0,1,0,0"
               tsvg:pattern-xstep="20" tsvg:pattern-ystep="20" tsvg:pattern-painttype="1"
               tsvg:pattern-tilingtype="1"><g>)" +
            filled(square(0, 0, 10), Black) + "</g></pattern>\n";
    // This and the next string end in a blank because they are joined directly to the attributes
    // that follow.
    const std::string rgb = "tsvg:shading-colorkind=\"1\" tsvg:shading-colorspace=\"2\" ";
    const std::string identity = "tsvg:shading-matrix=\"1,0,0,1,0,0\" ";
    resources += shadingElement("axial",
                           "tsvg:shading-type=\"2\" " + rgb + identity +
                               "tsvg:shading-coords=\"0,0,100,0\" tsvg:shading-domain=\"0,1\" "
                               "tsvg:shading-extend=\"true,true\"",
                           function("tsvg:shading-function-type=\"2\" tsvg:shading-function-domain=\"0,1\" "
                                    "tsvg:shading-function-exp=\"1\" tsvg:shading-function-c0=\"1,0,0\" "
                                    "tsvg:shading-function-c1=\"0,0,1\""));
    // A circle of radius 10 round (150, 10), with the tint falling from 1 in the centre to 0 at
    // the rim. There is no extend attribute, so the corners of the square stay unpainted.
    resources += shadingElement("radial",
                           "tsvg:shading-type=\"3\" tsvg:shading-colorkind=\"3\" tsvg:shading-colorname=\"Spot Orange\" " +
                               identity + "tsvg:shading-coords=\"150,10,0,150,10,10\" tsvg:shading-domain=\"0,1\"",
                           function("tsvg:shading-function-type=\"2\" tsvg:shading-function-domain=\"0,1\" "
                                    "tsvg:shading-function-exp=\"1\" tsvg:shading-function-c0=\"1\" "
                                    "tsvg:shading-function-c1=\"0\""));
    // Grey rising with x over a 2 x 2 grid, stretched over 20 points.
    resources += shadingElement("sampled",
                           "tsvg:shading-type=\"1\" tsvg:shading-colorkind=\"1\" tsvg:shading-colorspace=\"3\" "
                           "tsvg:shading-domain=\"0,1,0,1\" tsvg:shading-matrix=\"20,0,0,20,0,30\"",
                           function("tsvg:shading-function-type=\"0\" tsvg:shading-function-domain=\"0,1,0,1\" "
                                    "tsvg:shading-function-range=\"0,1\" tsvg:shading-function-size=\"2,2\" "
                                    "tsvg:shading-function-bitspersample=\"8\"",
                                    "<tsvg:shading-datasource tsvg:compressed=\"true\">\n  " +
                                        packed(std::string("\x00\xff\x00\xff", 4)) + "\n</tsvg:shading-datasource>"));
    // Cyan, magenta over the first half, yellow over the second.
    const std::string inner = function("tsvg:shading-function-type=\"3\" tsvg:shading-function-domain=\"0,1\" "
                                       "tsvg:shading-function-bounds=\"0.5\" tsvg:shading-function-encode=\"0,1,0,1\"",
                                       constant("1,0,0,0") + constant("0,1,0,0"));
    // The outer function splits at 0.5 and stretches each half to 0..1 again. So x = 12 gives
    // 0.12, then 0.24 in the inner function: cyan. x = 37 gives 0.74 there: magenta. x = 75 falls
    // in the outer second half: yellow.
    resources += shadingElement("stitched",
                           "tsvg:shading-type=\"2\" tsvg:shading-colorkind=\"1\" tsvg:shading-colorspace=\"1\" " +
                               identity + "tsvg:shading-coords=\"0,0,100,0\"",
                           function("tsvg:shading-function-type=\"3\" tsvg:shading-function-domain=\"0,1\" "
                                    "tsvg:shading-function-bounds=\"0.5\" tsvg:shading-function-encode=\"0,1,0,1\"",
                                    inner + constant("0,0,1,0")));
    // One green triangle.
    std::string vertices;
    // A vertex takes 8 bytes: a flag of 0, which starts a new triangle, two coordinates of 16 bits
    // and three colour bytes. The explicit length of 3 keeps the colour whole although it begins
    // with a zero byte.
    for (const auto& v : {std::make_pair(110, 60), std::make_pair(190, 60), std::make_pair(150, 95)})
        vertices += std::string(1, '\0') + big16(v.first, 200) + big16(v.second, 100) + std::string("\x00\xff\x00", 3);
    // The bit sizes must match the vertex layout above, and the decode array must repeat the
    // ranges given to big16, 200 across and 100 down, or the triangle lands elsewhere.
    resources += shadingElement("mesh",
                           "tsvg:shading-type=\"4\" " + rgb + identity +
                               "tsvg:shading-bitspercoordinate=\"16\" tsvg:shading-bitspercomponent=\"8\" "
                               "tsvg:shading-bitsperflag=\"8\" tsvg:shading-decode=\"0,200,0,100,0,1,0,1,0,1\"",
                           "<tsvg:shading-datasource>" + base64(vertices) + "</tsvg:shading-datasource>");
    // PDF knows shading types 1 to 7, so 8 has to be refused.
    resources += shadingElement("bad type", "tsvg:shading-type=\"8\" " + rgb + identity, "");
    resources += shadingElement("bad function", "tsvg:shading-type=\"2\" " + rgb + identity,
                           function("tsvg:shading-function-type=\"4\""));
    // Colour kind 1 without a colour space. No shape uses this shading, yet its message is
    // expected in the log, so the check has to happen when the definition is read.
    resources += shadingElement("bad space", "tsvg:shading-type=\"2\" tsvg:shading-colorkind=\"1\" " + identity, "");
    return resources + page;
}

} // namespace

TEST_F(TsvgJobTest, ShadingsAndTilesPaintWhereTheTemplateSays) {
    WriteFile(path("in.tsvg"), tsvg(shadingsPage(), "width=\"200\" height=\"100\""));
    RunResult result = runJob(SaveJob);
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    const std::string text = log();
    // One message for each deliberate mistake in the template. The exit code above was 0, so a
    // resource that fails does not stop the job.
    for (const char* logged : {"Invalid shading type", "Invalid function type", "Invalid shading color space",
                               "Can't find pattern"})
        EXPECT_TRUE(contains(text, logged)) << logged << "\n" << text;
    EXPECT_FALSE(contains(text, "not read yet")) << text;
    RunResult check = tool({"qpdf", "--check", "out.pdf"});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    // Anti-aliasing stays on here, so the points below keep some distance from the edges of
    // shapes.
    ASSERT_EQ(tool({"pdftoppm", "-r", "72", "out.pdf", "page"}).exitCode, 0);
    const Image page = readPnm(path("page-1.ppm"));
    ASSERT_EQ(page.width, 200);
    ASSERT_EQ(page.height, 100);
    auto r = [&](int x, int y) { return page.at(x, y, 0); };
    auto g = [&](int x, int y) { return page.at(x, y, 1); };
    auto b = [&](int x, int y) { return page.at(x, y, 2); };
    auto white = [&](int x, int y) { return r(x, y) + g(x, y) + b(x, y) > 740; };
    auto dark = [&](int x, int y) { return r(x, y) + g(x, y) + b(x, y) < 200; };
    auto at = [&](int x, int y) {
        return std::to_string(r(x, y)) + " " + std::to_string(g(x, y)) + " " + std::to_string(b(x, y));
    };
    // Axial, red to blue along x.
    EXPECT_TRUE(r(3, 10) > 200 && b(3, 10) < 60) << at(3, 10);
    // At x = 97 the gradient is 0.97 of the way to blue, so red has nearly gone. The bounds leave
    // room for colour conversion.
    EXPECT_TRUE(b(97, 10) > 200 && r(97, 10) < 60) << at(97, 10);
    // Radial in the spot ink: full at the centre, nothing beyond its radius.
    EXPECT_TRUE(r(150, 10) > 200 && g(150, 10) > 90 && g(150, 10) < 190 && b(150, 10) < 80) << at(150, 10);
    // This corner is inside the filled square but about 12.7 points from the centre, beyond the
    // radius of 10.
    EXPECT_TRUE(white(141, 1)) << at(141, 1);
    // Sampled, compressed: grey rising with x.
    EXPECT_LT(r(2, 40), 80);
    // The first input, x, varies fastest in the samples, so both rows run from 0 to 255. The
    // matrix stretches them over 20 points: x = 2 is about a tenth of the way, x = 18 about nine
    // tenths.
    EXPECT_GT(r(18, 40), 170);
    // Tiles of 10 points every 20 points.
    EXPECT_TRUE(dark(45, 45)) << at(45, 45);
    EXPECT_TRUE(dark(65, 45)) << at(65, 45);
    // The gap between two tiles across; the next check is in the gap above them, where the row of
    // tiles at 40 has not begun.
    EXPECT_TRUE(white(55, 45)) << at(55, 45);
    EXPECT_TRUE(white(45, 35)) << at(45, 35);
    // What failed paints nothing.
    EXPECT_TRUE(white(110, 40)) << at(110, 40);
    EXPECT_TRUE(white(140, 40)) << at(140, 40);
    EXPECT_TRUE(white(170, 40)) << at(170, 40);
    // Nested stitching: cyan, magenta, yellow.
    EXPECT_TRUE(r(12, 70) < 100 && g(12, 70) > 120 && b(12, 70) > 180) << at(12, 70);
    EXPECT_TRUE(r(37, 70) > 180 && g(37, 70) < 100 && b(37, 70) > 80) << at(37, 70);
    EXPECT_TRUE(r(75, 70) > 200 && g(75, 70) > 200 && b(75, 70) < 100) << at(75, 70);
    // The Gouraud triangle.
    EXPECT_TRUE(g(150, 70) > r(150, 70) + 60 && g(150, 70) > b(150, 70) + 60) << at(150, 70);
    // At y = 95 the triangle has narrowed to its tip at x = 150, so this point lies within the
    // filled area but outside the mesh.
    EXPECT_TRUE(white(113, 95)) << at(113, 95);

    // The spot ink's plate holds the radial shading alone.
    separate("out.pdf", "gs", "72");
    ASSERT_EQ(tool({"convert", "gs1(Spot Orange).tif", "orange-gs.pgm"}).exitCode, 0);
    const Image orange = readPnm(path("orange-gs.pgm"));
    // The centre has nearly full tint, so the plate is almost black there. The next two points are
    // beyond the circle and in the RGB gradient, where the plate must be empty.
    EXPECT_LT(orange.at(150, 10), 60);
    EXPECT_NEAR(orange.at(141, 1), 255, 5);
    EXPECT_NEAR(orange.at(3, 10), 255, 5);
}

TEST_F(TsvgJobTest, DeeplyNestedGroupsEndQuickly) {
    std::string nested;
    // With 100000 levels, a reader that called itself once for each group without a limit could
    // run out of stack.
    for (int i = 0; i < 100000; ++i)
        nested += "<g>";
    for (int i = 0; i < 100000; ++i)
        nested += "</g>";
    // The square follows the nested groups as their sibling. It gives the page something to paint
    // once the deep part has been given up, so the job can still end with a PDF.
    WriteFile(path("in.tsvg"), tsvg("<g tsvg:page=\"1\" width=\"10\" height=\"10\">" + nested +
                                    filled(square(0, 0), Black) + "</g>"));
    RunResult result = runJob(SaveJob);
    EXPECT_EQ(result.exitCode, 0) << result.err << log().substr(0, 2000);
    // The depth limit is reported and the load goes on: exit code 0, this message and an output
    // file belong together.
    EXPECT_TRUE(contains(log(), "TSVG groups nested too deep"));
    EXPECT_TRUE(exists("out.pdf"));
}

namespace {

// A picture of 40 x 20 pixels: red, with a black square of 10 x 10 in its
// top-left corner, so that a mirrored or turned picture shows.
std::string markedPixels(int width, int height, int mark) {
    // Three bytes a pixel, rows from the top. The lengths passed to std::string matter, since the
    // pixels contain zero bytes that would end a C string.
    std::string pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels += x < mark && y < mark ? std::string(3, '\0') : std::string("\xff\0\0", 3);
    return pixels;
}

std::string markedPpm(int width, int height, int mark) {
    // A binary PPM: the size, the highest value of 255 and one newline, after which the pixel
    // bytes follow at once.
    return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" + markedPixels(width, height, mark);
}

// PostScript's y runs upwards, so the black square is drawn from y = 10 to 20 to stand at the top
// of a picture 20 high.
const char* const MarkedEps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 20\n"
                              "1 0 0 setrgbcolor 0 0 40 20 rectfill 0 setgray 0 10 10 10 rectfill\nshowpage\n";

// The same picture as a template page, y down.
const char* const MarkedTemplate =
    "<?xml version=\"1.0\"?>\n<svg xmlns:tsvg=\"x\"><g tsvg:page=\"0\" width=\"40\" height=\"20\">"
    "<path d=\"M 0 0 L 40 0 L 40 20 L 0 20 Z\"><tsvg:fill_color tsvg:col_kind=\"1\" tsvg:col_m=\"1\" "
    "tsvg:col_y=\"1\"/></path><path d=\"M 0 0 L 10 0 L 10 10 L 0 10 Z\"><tsvg:fill_color tsvg:col_kind=\"1\" "
    "tsvg:col_k=\"1\"/></path></g></svg>\n";

// A pure shift with no scaling, so a picture keeps its own size and its top-left corner lands on
// (x, y).
std::string placed(int x, int y) {
    return "transform=\"matrix(1,0,0,1," + std::to_string(x) + "," + std::to_string(y) + ")\"";
}

} // namespace

TEST_F(TsvgJobTest, PicturesLandUprightWhereTheTemplateSays) {
    // The template and its pictures stand in a folder of their own; the job
    // runs elsewhere and names the template by a relative path.
    fs::create_directories(path("tpl"));
    // Gives the name as seen from the job's folder. Inside the template the same files are named
    // without the folder, so they are found only if references are resolved from the template's
    // place.
    auto in = [&](const std::string& name) { return "tpl/" + name; };
    WriteFile(path("marked.ppm"), markedPpm(40, 20, 10));
    // At 300 dpi, 150 x 75 pixels measure 36 x 18 points, and the mark of 40 pixels measures 9.6.
    WriteFile(path("big.ppm"), markedPpm(150, 75, 40));
    ASSERT_EQ(tool({"convert", "marked.ppm", in("marked.png")}).exitCode, 0);
    ASSERT_EQ(tool({"convert", "marked.ppm", "-quality", "95", "marked.jpg"}).exitCode, 0);
    ASSERT_EQ(tool({"convert", "-units", "PixelsPerInch", "-density", "300", "big.ppm", in("big.tif")}).exitCode, 0);
    // PDF's y also runs upwards, which is why the black square starts at y = 10 here too.
    WriteFile(path(in("marked.pdf")),
              VytTest::OnePagePdf(40, 20, "1 0 0 rg 0 0 40 20 re f 0 0 0 rg 0 10 10 10 re f"));
    WriteFile(path(in("marked.eps")), MarkedEps);
    WriteFile(path(in("marked.tsvg")), MarkedTemplate);
    // Bare Flate-coded samples without any header. Their size and depth come from the descriptor
    // in the template that names this file.
    WriteFile(path(in("samples.bin")), encode(PDF::FilterType::FlateDecode, markedPixels(40, 20, 10)));

    std::string header(30, '\0');
    // Offsets 0 and 4 hold the width and height, and offset 8 the colour kind. The numbers fit in
    // one byte here, so the bytes around them stay zero.
    header[0] = 40;
    header[4] = 20;
    header[8] = 1; // RGB
    const std::string oldImage = base64(header + markedPixels(40, 20, 10));

    std::string page = "<g tsvg:page=\"1\" width=\"400\" height=\"200\">\n";
    // Row 1, top at y = 10: files by reference, placed by transform.
    page += "<image xlink:href=\"marked.png\" " + placed(10, 10) + "/>\n";
    // The matrix counts in the picture's pixels, so 72 / 300 = 0.24 is needed to bring it to size:
    // 150 x 0.24 = 36 and 75 x 0.24 = 18.
    page += "<image xlink:href=\"big.tif\" transform=\"matrix(0.24,0,0,0.24,60,10)\"/>\n";
    page += "<image xlink:href=\"marked.pdf\" " + placed(110, 10) + "/>\n";
    page += "<image xlink:href=\"marked.eps\" " + placed(160, 10) + "/>\n";
    page += "<image xlink:href=\"marked.tsvg\" " + placed(210, 10) + "/>\n";
    // Row 2, top at y = 60: pictures the template carries.
    page += "<image tsvg:image-is-embedding-file=\"true\" " + placed(10, 60) +
            "><tsvg:image-file-data tsvg:image-file-extension=\"PNG\">" + base64(ReadFile(path(in("marked.png")))) +
            "</tsvg:image-file-data></image>\n";
    // The JPEG file itself, in Base64, is the text of the image element, with no child describing
    // it.
    page += "<image tsvg:is-org-img=\"true\" " + placed(60, 60) + ">" + base64(ReadFile(path("marked.jpg"))) +
            "</image>\n";
    // The samples have no header, so the child must give the width, height and bits that a picture
    // file would carry itself.
    page += "<image " + placed(110, 60) +
            "><tsvg:image-descr tsvg:img-width=\"40\" tsvg:img-height=\"20\" tsvg:img-bpc=\"8\" "
            "tsvg:img-colorspace=\"3\" tsvg:img-content-enc=\"2\" tsvg:img-content-ref=\"samples.bin\"/></image>\n";
    // Header and uncompressed pixels in one Base64 text: everything about this picture comes from
    // the text itself.
    page += "<image " + placed(160, 60) + ">" + oldImage + "</image>\n";
    // The picture is made of paths inside the image element, with the same shapes as
    // MarkedTemplate, so it must look like the other pictures.
    page += "<image tsvg:image_is_group=\"true\" " + placed(210, 60) + "><g>" +
            filled("M 0 0 L 40 0 L 40 20 L 0 20 Z", "tsvg:col_kind=\"1\" tsvg:col_m=\"1\" tsvg:col_y=\"1\"") +
            filled("M 0 0 L 10 0 L 10 10 L 0 10 Z", Black) + "</g></image>\n";
    // Row 3, top at y = 110: placed by position, centred on it; one clipped
    // to its left half.
    page += "<image xlink:href=\"marked.png\" x=\"30\" y=\"120\"/>\n";
    // Without a matrix the size has to come from the file's 300 dpi. Centred on (78, 119), 36 x 18
    // points start at 78 - 18 = 60 and 119 - 9 = 110.
    page += "<image xlink:href=\"big.tif\" x=\"78\" y=\"119\"/>\n";
    // The clip is given in the picture's own coordinates, so its 0 to 20 becomes 110 to 130 on the
    // page.
    page += "<image xlink:href=\"marked.png\" " + placed(110, 110) +
            "><path d=\"M 0 0 L 20 0 L 20 20 L 0 20 Z\"/></image>\n";
    // An image variable stays a placeholder.
    page += "<image tsvg:image-variable=\"photo\" tsvg:original_image_width=\"40\" "
            "tsvg:original_image_height=\"20\" tsvg:image-align=\"Center-Bottom\" " +
            placed(160, 110) + "/>\n";
    page += "</g>\n";
    WriteFile(path(in("in.tsvg")), tsvg(page));

    // EPS pages come through Ghostscript.
    WriteFile(path("config.lua"), "config = { bin = \"/usr/bin/\" }");
    RunResult result = runJob(R"(
        local document = zrn.Document()
        document:load("tpl/in.tsvg")
        document:save("out.pdf")
    )");
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    // A picture that cannot be read may be logged and left out while the job still succeeds, so
    // the exit code alone would not show a failure.
    EXPECT_FALSE(contains(log(), "Exception")) << log();
    EXPECT_EQ(tool({"qpdf", "--check", "out.pdf"}).exitCode, 0);
    ASSERT_EQ(tool({"pdftoppm", "-r", "72", "out.pdf", "page"}).exitCode, 0);
    const Image page1 = readPnm(path("page-1.ppm"));
    ASSERT_EQ(page1.width, 400);
    ASSERT_EQ(page1.height, 200);
    auto sum = [&](int x, int y) { return page1.at(x, y, 0) + page1.at(x, y, 1) + page1.at(x, y, 2); };
    auto dark = [&](int x, int y) { return sum(x, y) < 150; };
    // Loose enough for red from RGB pictures and for red from full magenta and yellow, which
    // differ after conversion.
    auto red = [&](int x, int y) { return page1.at(x, y, 0) > 180 && page1.at(x, y, 1) < 90 && page1.at(x, y, 2) < 90; };
    auto white = [&](int x, int y) { return sum(x, y) > 740; };
    auto at = [&](int x, int y) {
        return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(page1.at(x, y, 0)) + " " +
               std::to_string(page1.at(x, y, 1)) + " " + std::to_string(page1.at(x, y, 2));
    };
    // Each picture's box of 40 x 20 (the 300 dpi TIFF's of 36 x 18) from
    // its top-left corner: the mark there, red elsewhere, white around.
    const struct {
        // mark is the side of the black square in points. For the TIFFs 9 is used for the real
        // 9.6, so the sampled points stay inside it.
        const char* name;
        int x, y, width, height, mark;
    } pictures[] = {
        {"PNG", 10, 10, 40, 20, 10},
        {"TIFF by transform", 60, 10, 36, 18, 9},
        {"PDF", 110, 10, 40, 20, 10},
        {"EPS", 160, 10, 40, 20, 10},
        {"template", 210, 10, 40, 20, 10},
        {"embedded PNG", 10, 60, 40, 20, 10},
        {"original JPEG", 60, 60, 40, 20, 10},
        {"descriptor", 110, 60, 40, 20, 10},
        {"old descriptor", 160, 60, 40, 20, 10},
        {"vector group", 210, 60, 40, 20, 10},
        {"PNG by position", 10, 110, 40, 20, 10},
        {"TIFF by position", 60, 110, 36, 18, 9},
    };
    // For the PNG at (10, 10) this samples black at (12, 12) and (17, 17), red near the other
    // three corners and white 2 points beyond the right and lower edges. A mirrored or turned
    // picture has its mark in a red corner, and one too large covers a white point.
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(dark(p.x + 2, p.y + 2)) << at(p.x + 2, p.y + 2);
        EXPECT_TRUE(dark(p.x + p.mark - 3, p.y + p.mark - 3)) << at(p.x + p.mark - 3, p.y + p.mark - 3);
        EXPECT_TRUE(red(p.x + p.width - 3, p.y + 2)) << at(p.x + p.width - 3, p.y + 2);
        EXPECT_TRUE(red(p.x + 2, p.y + p.height - 3)) << at(p.x + 2, p.y + p.height - 3);
        EXPECT_TRUE(red(p.x + p.width - 3, p.y + p.height - 3)) << at(p.x + p.width - 3, p.y + p.height - 3);
        EXPECT_TRUE(white(p.x + p.width + 2, p.y + p.height / 2)) << at(p.x + p.width + 2, p.y + p.height / 2);
        EXPECT_TRUE(white(p.x + p.width / 2, p.y + p.height + 2)) << at(p.x + p.width / 2, p.y + p.height + 2);
    }
    // Clipped to its left half.
    EXPECT_TRUE(dark(112, 112)) << at(112, 112);
    // Below the mark and inside the clip, so the left half shows its red part too. The next point
    // would be red if the clip were ignored.
    EXPECT_TRUE(red(117, 127)) << at(117, 127);
    EXPECT_TRUE(white(140, 120)) << at(140, 120);
}
