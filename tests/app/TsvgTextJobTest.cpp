// Template text through whole jobs: embedded fonts, frames and static text
// loaded by zrn.Document, saved as PDF without resolving and judged by
// poppler and Ghostscript.

#include "JobFixture.h"
#include "tests/imaging/Converter/Tsvg/TsvgTestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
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
using JobFixture::Image;
using JobFixture::readPnm;

struct Box {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of `pdftotext -bbox` output, page points from the top left; a
// word seen twice keeps its first box.
std::map<std::string, Box> wordBoxes(const std::string& html) {
    std::map<std::string, Box> words;
    static const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
        const std::smatch& m = *it;
        Box box{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
        words.emplace(m[5], box);
    }
    return words;
}

bool dark(const Image& image, int x, int y) {
    int sum = 0;
    for (int c = 0; c < image.channels; ++c)
        sum += image.at(x, y, c);
    return sum < 100 * image.channels;
}

class TsvgTextJobTest : public JobFixture::Test {
protected:
    void SetUp() override {
        if (!TsvgTest::fontsInstalled())
            GTEST_SKIP() << "Debian's DejaVu and URW fonts are not installed";
        JobFixture::Test::SetUp();
        fs::create_directories(work + "/fonts");
        // The font folder holds none of the embedded fonts: its one font is
        // the default. The glyph list names the glyphs of Type 1 and CFF
        // fonts, as in a configured run.
        fs::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", work + "/fonts/DejaVuSerif.ttf");
        configureFonts("fonts");
    }
    // The configuration with the built character maps and the font folder
    // (none where `fontsDir` is empty).
    void configureFonts(const std::string& fontsDir) {
        writeConfig(std::string("fonts = { cmapDir = \"") + VYT_BINARY_DIR + "/resources/cmap\", " +
                    (fontsDir.empty() ? std::string() : "fontsDir = \"" + fontsDir + "\"") + " }");
    }

    RunResult save() {
        fs::remove(path("out.pdf"));
        return runJob("local document = zrn.Document()\ndocument:load(\"in.tsvg\")\n"
                      "document:save(\"out.pdf\")\n");
    }
};

std::string tsvg(const std::string& page, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns:tsvg=\"x\" xmlns:xlink=\"y\">\n" + page +
           "<metadata>" + metadata + "</metadata></svg>\n";
}

const char* const Black = "<tsvg:fill_color tsvg:col_kind=\"1\" tsvg:col_k=\"1\"/>";

std::string run(const std::string& font, const std::string& text, const std::string& extra = "",
                const std::string& fill = Black) {
    const std::string size = extra.find("font-size") == std::string::npos ? " font-size=\"12\" " : " ";
    return "<span " + font + size + extra + ">" + text + fill + "</span>";
}

std::string frame(const std::string& attributes, const std::string& content) {
    return "<div " + attributes + "><p>" + content + "</p></div>\n";
}

const char* const Sans = "tsvg:font-family=\"DejaVuSans\"";
const char* const Nimbus = "tsvg:font-family=\"NimbusSans-Regular\"";

const char* const Library = R"(<tsvg:color_library>
    <tsvg:color tsvg:col_name="Spot Orange" tsvg:col_kind="3" tsvg:col_space="1" tsvg:col_index="3"
                tsvg:col_m="0.5" tsvg:col_y="1" tsvg:col_r="1" tsvg:col_g="0.5" tsvg:col_b="0"/>
  </tsvg:color_library>)";

// Page of 400 x 400 points. Each frame's first word and its origin.
struct Placed {
    const char* word;
    double x, y;
};
const Placed Origins[] = {
    {"Alpha", 20, 40},  {"Bravo", 20, 100},  {"Charlie", 20, 140}, {"Delta", 20, 180},
    {"Echo", 20, 230},  {"Foxtrot", 20, 260}, {"Golf", 20, 290},   {"Hotel", 20, 320},
};

std::string textPage() {
    std::string page = "<g tsvg:page=\"1\" width=\"400\" height=\"400\">\n";
    // Placed by x and y; a line break and a paragraph break, 20 points apart.
    page += "<div x=\"20\" y=\"40\"><p tsvg:linespace=\"20\">" + run(Sans, "Alpha") + "<tsvg:line-break/>" +
            run(Sans, "Lineb") + "<tsvg:break/>" + run(Sans, "Parab") + "</p></div>\n";
    // By transform; by transform with x and y; scaled by 2.
    page += frame("transform=\"matrix(1,0,0,1,20,100)\"", run(Nimbus, "Bravo"));
    page += frame("transform=\"matrix(1,0,0,1,300,300)\" x=\"20\" y=\"140\"",
                  run("font-family=\"Nimbus Roman\"", "Charlie"));
    page += frame("tsvg:scale=\"2\" x=\"20\" y=\"180\"", run(Sans, "Delta"));
    // Static text by its region's text matrix.
    page += "<switch><foreignObject><flowDef><flow x=\"5\" y=\"10\"><p>" + run(Sans, "Echo") +
            "</p></flow><region textMatrix=\"matrix(1,0,0,1,15,220)\"/></flowDef></foreignObject></switch>\n";
    // By an alias, by an unknown name (the default font), in a spot colour.
    page += frame("x=\"20\" y=\"260\"", run("font-family=\"Helvetica\"", "Foxtrot"));
    page += frame("x=\"20\" y=\"290\"", run("tsvg:font-family=\"NoSuchFont\"", "Golf"));
    page += frame("x=\"20\" y=\"320\"",
                  run(Sans, "Hotel", "", "<tsvg:fill_color tsvg:col_kind=\"3\" tsvg:col_name=\"Spot Orange\"/>"));
    // Rotated by 90 degrees: the text runs down the page from (300, 40).
    page += frame("tsvg:rotate=\"90\" x=\"300\" y=\"40\"", run(Sans, "Rotated"));
    // A cyan frame with a black shadow.
    page += "<div x=\"200\" y=\"120\" tsvg:drop-shadow=\"true\" tsvg:shadow-offset-x=\"4\" tsvg:shadow-offset-y=\"4\" "
            "tsvg:shadow-opacity=\"1\"><p>" +
            run(Sans, "Shadow", "font-size=\"20\"", "<tsvg:fill_color tsvg:col_kind=\"1\" tsvg:col_c=\"1\"/>") +
            "</p><tsvg:shadow_color tsvg:col_kind=\"1\" tsvg:col_k=\"1\"/></div>\n";
    // Along a path child and along the online path.
    page += "<div><p>" + run(Sans, "PATHTEXT") + "</p><path d=\"M 200 200 L 380 200\"/></div>\n";
    page += "<div tsvg:on-path-d=\"M 200 250 L 380 250\"><p>" + run(Sans, "ONLINE") + "</p></div>\n";
    return page + "</g>\n";
}

std::string fontsMetadata() {
    return "<tsvg:fonts>" + TsvgTest::threeFontElements() +
           "<tsvg:font-alias font-family=\"Helvetica\" tsvg:font-family=\"NimbusSans-Regular\"/></tsvg:fonts>";
}

} // namespace

TEST_F(TsvgTextJobTest, TemplateTextSavesWithEmbeddedFontsWhereItsFramesSay) {
    WriteFile(path("in.tsvg"), tsvg(textPage(), std::string(Library) + fontsMetadata()));
    RunResult result = save();
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    EXPECT_FALSE(contains(log(), "not read yet")) << log();
    EXPECT_EQ(tool({"qpdf", "--check", "out.pdf"}).exitCode, 0);

    // The three embedded fonts and the folder's default, all embedded.
    RunResult fonts = tool({"pdffonts", "out.pdf"});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
    for (const char* name : {"DejaVuSans", "NimbusSans-Regular", "NimbusRoman-Regular", "DejaVuSerif"}) {
        std::smatch line;
        ASSERT_TRUE(std::regex_search(fonts.out, line, std::regex(std::string("[A-Z]{6}\\+") + name + " .*|" + name +
                                                                   " .*")))
            << name << "\n" << fonts.out;
        EXPECT_TRUE(contains(line.str(), " yes ")) << "embedded: " << line.str();
    }

    RunResult text = tool({"pdftotext", "out.pdf", "-"});
    for (const char* word : {"Alpha", "Lineb", "Parab", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf",
                             "Hotel", "Rotated", "Shadow"})
        EXPECT_TRUE(contains(text.out, word)) << word << "\n" << text.out;
    std::string squeezed;
    for (char c : text.out)
        if (c != ' ' && c != '\n')
            squeezed += c;
    EXPECT_TRUE(contains(squeezed, "PATHTEXT") || contains(squeezed, "TXETHTAP")) << text.out;
    EXPECT_TRUE(contains(squeezed, "ONLINE") || contains(squeezed, "ENILNO")) << text.out;

    // Each first word starts at its frame's origin, its baseline through it.
    ASSERT_EQ(tool({"pdftotext", "-bbox", "out.pdf", "words.html"}).exitCode, 0);
    const std::map<std::string, Box> words = wordBoxes(ReadFile(path("words.html")));
    for (const Placed& p : Origins) {
        SCOPED_TRACE(p.word);
        auto found = words.find(p.word);
        ASSERT_NE(found, words.end());
        EXPECT_NEAR(found->second.xMin, p.x, 2.0);
        EXPECT_LT(found->second.yMin, p.y);
        EXPECT_GT(found->second.yMax, p.y);
    }
    // The line break and the paragraph break, each 20 points lower.
    ASSERT_TRUE(words.count("Lineb") && words.count("Parab") && words.count("Alpha"));
    EXPECT_NEAR(words.at("Lineb").yMax - words.at("Alpha").yMax, 20, 0.5);
    EXPECT_NEAR(words.at("Parab").yMax - words.at("Lineb").yMax, 20, 0.5);
    EXPECT_NEAR(words.at("Lineb").xMin, 20, 2.0);
    // Twice the size when scaled by 2.
    EXPECT_NEAR((words.at("Delta").yMax - words.at("Delta").yMin) /
                    (words.at("Alpha").yMax - words.at("Alpha").yMin),
                2.0, 0.1);

    ASSERT_EQ(tool({"pdftoppm", "-r", "72", "out.pdf", "page"}).exitCode, 0);
    const Image page = readPnm(path("page-1.ppm"));
    ASSERT_EQ(page.width, 400);
    // Upright glyphs: "Bravo" has ink above its baseline, none below.
    EXPECT_GT(page.count(20, 92, 55, 100, dark), 20);
    EXPECT_EQ(page.count(20, 102, 55, 110, dark), 0);
    // Rotated by 90 degrees: ink right of x 300, from y 40 down.
    EXPECT_GT(page.count(300, 40, 312, 80, dark), 20);
    EXPECT_EQ(page.count(286, 40, 299, 80, dark), 0);
    // The shadow: black ink near the cyan text, which has none of its own.
    auto black = [](const Image& image, int x, int y) {
        return image.at(x, y, 0) < 100 && image.at(x, y, 1) < 100 && image.at(x, y, 2) < 100;
    };
    auto cyan = [](const Image& image, int x, int y) { return image.at(x, y, 0) < 100 && image.at(x, y, 2) > 180; };
    EXPECT_GT(page.count(195, 95, 290, 135, cyan), 20);
    EXPECT_GT(page.count(195, 95, 290, 135, black), 10);
    // Text along the paths: ink at the paths.
    EXPECT_GT(page.count(200, 185, 300, 205, dark), 20);
    EXPECT_GT(page.count(200, 235, 300, 255, dark), 20);

    // The spot-coloured word on its own plate, nowhere else.
    separate("out.pdf", "gs", "72");
    ASSERT_EQ(tool({"convert", "gs1(Spot Orange).tif", "orange.pgm"}).exitCode, 0);
    const Image orange = readPnm(path("orange.pgm"));
    EXPECT_GT(orange.count(20, 310, 60, 320, dark), 20) << "Hotel on the orange plate";
    EXPECT_EQ(orange.count(20, 92, 60, 100, dark), 0) << "Bravo is not orange";
}

TEST_F(TsvgTextJobTest, BadElementsDropThemselvesAndTheRestIsSaved) {
    std::string page = "<g tsvg:page=\"1\" width=\"300\" height=\"100\">\n";
    page += frame("x=\"10\" y=\"20\"", run(Sans, "Kept"));
    page += frame("x=\"10\" y=\"40\"", run(Sans, "Dashed", "stroke-dasharray=\"2\""));
    page += frame("x=\"10\" y=\"40\"", run("tsvg:font-family=\"BrokenFont\"", "Broken"));
    page += "<switch><flowDef/></switch><switch><foreignObject/></switch>";
    page += "<switch><foreignObject><flowDef><flow><p>" + run(Sans, "NoRegion") + "</p></flow></flowDef>"
            "</foreignObject></switch>";
    page += "<switch><foreignObject><flowDef><flow><p>" + run(Sans, "BadT") + "</p></flow><region textMatrix=\"1,2\"/>"
            "</flowDef></foreignObject></switch>";
    page += "<switch><foreignObject><flowDef><flow><p>" + run(Sans, "BadV") + "</p></flow>"
            "<region textMatrix=\"matrix(1,0,0,1,0)\"/></flowDef></foreignObject></switch>";
    page += frame("x=\"10\" y=\"60\"", run(Sans, "After"));
    page += "</g>\n";
    std::string fonts = "<tsvg:fonts><tsvg:font tsvg:font-family=\"NoData\"/>"
                        "<tsvg:font tsvg:font-family=\"BrokenFont\"><tsvg:fontdata>" +
                        TsvgTest::base64("this is no font") + "</tsvg:fontdata></tsvg:font>"
                        "<tsvg:font tsvg:font-family=\"Undecodable\"><tsvg:fontdata>!!!</tsvg:fontdata></tsvg:font>" +
                        TsvgTest::fontElement("tsvg:font-family=\"DejaVuSans\" font-family=\"DejaVu Sans\"",
                                              TsvgTest::DejaVuSans) +
                        "</tsvg:fonts>";
    WriteFile(path("in.tsvg"), tsvg(page, fonts));
    RunResult result = save();
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    const std::string text = log();
    for (const char* logged : {"Null font data", "Can't create TF_Face", "Decode exception", "Bad dash array",
                               "tag foreignObject is absent", "tag flowDef is absent", "tag region is absent",
                               "Bad transform", "Bad vector for matrix"})
        EXPECT_TRUE(contains(text, logged)) << logged << "\n" << text;
    RunResult words = tool({"pdftotext", "out.pdf", "-"});
    EXPECT_TRUE(contains(words.out, "Kept")) << words.out;
    EXPECT_TRUE(contains(words.out, "After")) << words.out;
    for (const char* dropped : {"Dashed", "NoRegion", "BadT", "BadV"})
        EXPECT_FALSE(contains(words.out, dropped)) << dropped;
    // A name no font has takes the folder's default font.
    EXPECT_TRUE(contains(words.out, "Broken")) << words.out;
}

TEST_F(TsvgTextJobTest, WithoutAnyFontAFrameIsDroppedAndLogged) {
    configureFonts("");
    std::string page = "<g tsvg:page=\"1\" width=\"100\" height=\"100\">" + frame("x=\"10\" y=\"20\"", run(Sans, "x")) +
                       "<path d=\"M 0 0 L 10 0 L 10 10 Z\">" + Black + "</path></g>";
    WriteFile(path("in.tsvg"), tsvg(page, ""));
    RunResult result = save();
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    EXPECT_TRUE(contains(log(), "Can't get font id=[] psname=[DejaVuSans]")) << log();
    EXPECT_TRUE(contains(log(), "Can't get span font")) << log();
}

TEST_F(TsvgTextJobTest, AHugeFontLoadsOrFailsInBoundedMemory) {
    std::string garbage(22 * 1024 * 1024, '\0');
    std::mt19937 random(58);
    for (char& c : garbage)
        c = char(random());
    std::string page = "<g tsvg:page=\"1\" width=\"100\" height=\"100\">" + frame("x=\"10\" y=\"20\"", run(Sans, "Fine")) +
                       "</g>";
    std::string fonts = "<tsvg:fonts><tsvg:font tsvg:font-family=\"Huge\"><tsvg:fontdata>" + TsvgTest::base64(garbage) +
                        "</tsvg:fontdata></tsvg:font>" +
                        TsvgTest::fontElement("tsvg:font-family=\"DejaVuSans\"", TsvgTest::DejaVuSans) +
                        "</tsvg:fonts>";
    garbage.clear();
    const std::string file = tsvg(page, fonts);
    WriteFile(path("in.tsvg"), file);
    WriteFile(path("job.lua"), "local document = zrn.Document()\ndocument:load(\"in.tsvg\")\n"
                               "document:save(\"out.pdf\")\n");
    WriteFile(path("params.json"), "{\"lua_file\": \"job.lua\"}");
    RunResult result = tool({"/usr/bin/time", "-f", "peak %M", VYT_BINARY_DIR "/app/VytUtils", "--input",
                             "params.json"});
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    EXPECT_TRUE(contains(log(), "Can't create TF_Face")) << log();
    EXPECT_TRUE(contains(tool({"pdftotext", "out.pdf", "-"}).out, "Fine"));
    std::smatch peak;
    ASSERT_TRUE(std::regex_search(result.err, peak, std::regex("peak ([0-9]+)"))) << result.err;
    // Kilobytes: the document text, its decoded bytes and the font file, no
    // copy per byte; well under 16 times the template's size.
    EXPECT_LT(std::stod(peak[1]) * 1024, 16.0 * double(file.size())) << result.err;
}
