// Whole jobs on small files made at test time: process plates of DeviceN
// colours and spot plates of unusual content judged by Ghostscript's own
// separations, a cut-out image judged by
// ImageMagick, and tiny files that claim huge images judged by the peak
// memory of the run.

#include "JobFixture.h"
#include "pdf/Parsing/ReaderTestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using ProgramRun::ReadFile;
using ProgramRun::RunResult;
using ProgramRun::WriteFile;
using JobFixture::contains;
using JobFixture::corpus;

// One page of a spot-plate table: what it shows, the ink and the PDF.
struct SpotCase {
    const char* label;
    const char* ink;
    std::string page;
};

class PlateAndRasterJobTest : public JobFixture::Test {
protected:
    RunResult runJob(const std::string& script, const std::vector<std::string>& prefix = {}) {
        return JobFixture::Test::runJob(script, "", prefix);
    }

    // The spot plate of each page, rendered by Ghostscript, against
    // Ghostscript's plate of the same ink.
    void expectSpotPlatesLikeGhostscripts(const std::vector<SpotCase>& cases) {
        std::string script = "local document = zrn.Document()\n";
        for (size_t i = 0; i < cases.size(); ++i) {
            const std::string n = std::to_string(i);
            WriteFile(path("spot" + n + ".pdf"), cases[i].page);
            script += "document:load('spot" + n + ".pdf') document:getPage(0):separateSpot('" + cases[i].ink +
                      "', true):save('plate" + n + ".pdf')\n";
        }
        RunResult result = runJob(script);
        ASSERT_EQ(result.exitCode, 0) << result.err << log();
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].label);
            const std::string n = std::to_string(i);
            separate("spot" + n + ".pdf", "gs" + n + "-");
            const std::string theirs = "gs" + n + "-1(" + cases[i].ink + ").tif";
            ASSERT_FALSE(blankPlate(theirs));
            ASSERT_EQ(tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r36",
                            "-sOutputFile=ours" + n + ".pgm", "plate" + n + ".pdf"})
                          .exitCode,
                      0);
            // At most 0.5 % of the 50 x 50 pixels off by more than 10 %.
            RunResult off = tool({"compare", "-metric", "AE", "-fuzz", "10%", "ours" + n + ".pgm", theirs, "null:"});
            ASSERT_LE(off.exitCode, 1) << off.err;
            EXPECT_LE(std::atof(off.err.c_str()), 12.0) << off.err;
        }
    }
};

// DeviceN fills over process and spot colorants, two of them with None:
// [Cyan Gold] 0.6 0.5, [Gold None] 0.7 0, [Cyan Silver None] 0.4 0.8 0.
std::string deviceNPage() {
    ReaderTest::FileBuilder file;
    file.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    file.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    file.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 90 30] /Contents 4 0 R "
                   "/Resources << /ColorSpace << /CG 5 0 R /GN 6 0 R /CSN 7 0 R >> >> >>");
    file.StreamObject(4, "",
                      "/CG cs 0.6 0.5 scn 0 0 30 30 re f\n"
                      "/GN cs 0.7 0 scn 30 0 30 30 re f\n"
                      "/CSN cs 0.4 0.8 0 scn 60 0 30 30 re f\n");
    file.Object(5, "[/DeviceN [/Cyan /Gold] /DeviceCMYK 8 0 R]");
    file.Object(6, "[/DeviceN [/Gold /None] /DeviceCMYK 9 0 R]");
    file.Object(7, "[/DeviceN [/Cyan /Silver /None] /DeviceCMYK 10 0 R]");
    file.StreamObject(8, "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]",
                      "{ dup 0.2 mul exch 0.8 mul 0 }");
    file.StreamObject(9, "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]",
                      "{ pop 0 exch dup 0.2 mul exch 0.8 mul 0 }");
    file.StreamObject(10, "/FunctionType 4 /Domain [0 1 0 1 0 1] /Range [0 1 0 1 0 1 0 1]",
                      "{ pop 0.4 mul 0 0 3 -1 roll }");
    file.StartXRef(file.Table({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "/Size 11 /Root 1 0 R"));
    return file.Bytes();
}

// Process plates keep the process colorants of DeviceN colours, whatever
// the list says, and None never paints: Ghostscript separates each plate as
// it separates the source.
TEST_F(PlateAndRasterJobTest, ProcessPlatesOfDeviceNKeepProcessColorantsAndSkipNone) {
    WriteFile(path("source.pdf"), deviceNPage());
    RunResult result = runJob(R"(
        local document = zrn.Document()
        document:load("source.pdf")
        local page = document:getPage(0)
        page:separateProcess({"GOLD"}, false, false):save("keepGold.pdf")
        page:separateProcess({"Gold"}, true, true):save("removeGold.pdf")
        page:separateProcess({}, false, false):save("processOnly.pdf")
    )");
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    separate("source.pdf", "src");
    separate("keepGold.pdf", "keep");
    separate("removeGold.pdf", "remove");
    separate("processOnly.pdf", "process");
    for (const char* plate : {"Cyan", "Gold", "Silver"})
        ASSERT_FALSE(blankPlate(std::string("src1(") + plate + ").tif")) << plate;

    const std::string cyan = "src1(Cyan).tif";
    // Keep only Gold: Cyan and Gold as in the source, no Silver.
    EXPECT_EQ(differingPixels("keep1(Cyan).tif", cyan), "0");
    EXPECT_EQ(differingPixels("keep1(Gold).tif", "src1(Gold).tif"), "0");
    EXPECT_TRUE(blankPlate("keep1(Silver).tif"));
    // Remove Gold: [Gold None] becomes paper, Cyan and Silver stay.
    EXPECT_EQ(differingPixels("remove1(Cyan).tif", cyan), "0");
    EXPECT_EQ(differingPixels("remove1(Silver).tif", "src1(Silver).tif"), "0");
    EXPECT_TRUE(blankPlate("remove1(Gold).tif"));
    // Keep no spot at all: the Cyan of every fill stays.
    EXPECT_EQ(differingPixels("process1(Cyan).tif", cyan), "0");
    EXPECT_TRUE(blankPlate("process1(Gold).tif"));
    EXPECT_TRUE(blankPlate("process1(Silver).tif"));
}

// A 100 x 100 page drawing the content with the resources given, where
// 5 0 R is the Separation Gold (0 0.2 0.8 0), 6 0 R the Separation Silver
// (0 0 0 0.4) and 7 0 R a DeviceN of both; more objects from 9 on, each a
// stream when it has data (its dictionary entries given without "<<").
struct MoreObject {
    int number;
    std::string body;
    std::string data;
};

std::string spotPage(const std::string& resources, const std::string& content,
                     const std::vector<MoreObject>& more = {}) {
    ReaderTest::FileBuilder file;
    file.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    file.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    file.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R /Resources " + resources +
                       " >>");
    file.StreamObject(4, "", content);
    JobFixture::addGoldAndSilver(file);
    std::vector<int> numbers = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (const MoreObject& object : more) {
        if (object.data.empty())
            file.Object(object.number, object.body);
        else
            file.StreamObject(object.number, object.body, object.data);
        numbers.push_back(object.number);
    }
    const int size = numbers.back() + 1;
    file.StartXRef(file.Table(numbers, "/Size " + std::to_string(size) + " /Root 1 0 R"));
    return file.Bytes();
}

// The resources of the spot-plate pages: Gold, Silver and both, and
// overprint states (fill and stroke, stroke only, with OPM 1).
const std::string spotSpaces = "/ColorSpace << /Gold 5 0 R /Silver 6 0 R /GS 7 0 R >>";
const std::string overprintStates = "/ExtGState << /OP << /OP true /op true >> /OPS << /OP true /op false >> "
                                    "/OPM1 << /OP true /op true /OPM 1 >> >>";

// The spot plate of each page, rendered by Ghostscript, against
// Ghostscript's plate of the same ink: registration marks (All) on every
// plate, None marking nowhere and hiding nothing, overprinting paint
// without the ink leaving the ink beneath (paths, strokes, text, images,
// forms, shadings, shading patterns), uncoloured patterns painting in the ink,
// 2-bit indices keeping the tints they pick, images whose Decode maps their
// samples to other tints; paint with the ink at tint 0 and paint without
// overprint still knock out.
TEST_F(PlateAndRasterJobTest, SpotPlatesOfUnusualContentMatchGhostscriptsPlates) {
    const std::string gold = spotSpaces;
    const std::string overprint = overprintStates;
    std::string checker;
    for (int i = 0; i < 64; ++i)
        checker += std::string(1, char(0)) + char(0) + char(0) + char(128);
    std::string ramp;
    for (int i = 0; i < 64; ++i)
        ramp += char(i * 4);
    const std::vector<SpotCase> cases = {
        {"All beside Gold", "Gold",
         spotPage("<< /ColorSpace << /Gold 5 0 R /All [/Separation /All /DeviceCMYK << /FunctionType 2 "
                  "/Domain [0 1] /C0 [0 0 0 0] /C1 [1 1 1 1] /N 1 >>] >> >>",
                  "/Gold cs 1 scn 10 10 40 80 re f /All cs 0.6 scn 50 10 40 80 re f")},
        {"None over Gold", "Gold",
         spotPage("<< /ColorSpace << /Gold 5 0 R /None [/Separation /None /DeviceCMYK << /FunctionType 2 "
                  "/Domain [0 1] /C0 [0 0 0 0] /C1 [1 1 1 1] /N 1 >>] >> >>",
                  "/Gold cs 1 scn 10 10 80 80 re f /None cs 1 scn 30 30 40 40 re f")},
        {"black fill overprinting Gold", "Gold",
         spotPage("<< " + gold + " " + overprint + " >>",
                  "/Gold cs 1 scn 10 10 80 80 re f /OP gs 0 0 0 1 k 30 30 40 40 re f")},
        {"Silver fill overprinting Gold", "Gold",
         spotPage("<< " + gold + " " + overprint + " >>",
                  "/Gold cs 1 scn 10 10 80 80 re f /OP gs /Silver cs 1 scn 30 30 40 40 re f")},
        {"Silver stroke overprinting Gold", "Gold",
         spotPage("<< " + gold + " " + overprint + " >>",
                  "/Gold cs 1 scn 10 10 80 80 re f /OPS gs /Silver CS 1 SCN 8 w 30 30 40 40 re S")},
        {"black text overprinting Gold", "Gold",
         spotPage("<< " + gold + " " + overprint +
                      " /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >> >> >>",
                  "/Gold cs 1 scn 10 10 80 80 re f /OP gs 0 0 0 1 k BT /F 40 Tf 12 35 Td (Ab) Tj ET")},
        {"CMYK image overprinting Gold", "Gold",
         spotPage("<< " + gold + " " + overprint + " /XObject << /Im 9 0 R >> >>",
                  "/Gold cs 1 scn 10 10 80 80 re f /OP gs q 40 0 0 40 30 30 cm /Im Do Q",
                  {{9, "/Type /XObject /Subtype /Image /Width 16 /Height 4 /ColorSpace /DeviceCMYK "
                       "/BitsPerComponent 8",
                    checker}})},
        {"form overprinting Gold with OPM 1", "Gold",
         spotPage("<< " + gold + " /XObject << /Fm 9 0 R >> >>", "/Gold cs 1 scn 10 10 80 80 re f /Fm Do",
                  {{9, "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << " + overprint + " >>",
                    "/OPM1 gs 0 0 1 0 k 20 20 60 60 re f"}})},
        {"CMYK shading overprinting Gold", "Gold",
         spotPage("<< " + gold + " " + overprint +
                      " /Shading << /Sh << /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [30 0 70 0] "
                      "/Function << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0.2] /C1 [0 0 0 1] /N 1 >> >> >> >>",
                  "/Gold cs 1 scn 10 10 80 80 re f /OP gs q 30 30 40 40 re W n /Sh sh Q")},
        {"uncoloured pattern in Gold", "Gold",
         spotPage("<< /ColorSpace << /PG [/Pattern 5 0 R] >> /Pattern << /P 9 0 R >> >>",
                  "/PG cs 0.8 /P scn 10 10 80 80 re f",
                  {{9, "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
                       "/Resources << >>",
                    "0 0 10 10 re f"}})},
        {"2-bit indexed image over Gold and Silver", "Gold",
         spotPage("<< " + gold + " /XObject << /Im 9 0 R >> >>", "q 80 0 0 80 10 10 cm /Im Do Q",
                  {{9, "/Type /XObject /Subtype /Image /Width 4 /Height 1 /ColorSpace [/Indexed 7 0 R 3 "
                       "<0000 FF00 00FF 8080>] /BitsPerComponent 2",
                    std::string(1, char(0x1B))}})},
        {"Gold and Silver at tint 0 overprinting Gold", "Gold",
         spotPage("<< " + gold + " " + overprint + " >>",
                  "/Gold cs 1 scn 10 10 80 80 re f /OPM1 gs /GS cs 0 1 scn 30 30 40 40 re f")},
        {"Silver knocking Gold out", "Gold",
         spotPage("<< " + gold + " >>", "/Gold cs 1 scn 10 10 80 80 re f /Silver cs 1 scn 30 30 40 40 re f")},
        {"CMYK shading pattern overprinting Gold", "Gold",
         spotPage("<< " + gold + " " + overprint +
                      " /Pattern << /P << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceCMYK "
                      "/Coords [30 0 70 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0.2] "
                      "/C1 [0 0 0 1] /N 1 >> >> >> >> >>",
                  "/Gold cs 1 scn 10 10 80 80 re f /OP gs /Pattern cs /P scn 30 30 40 40 re f")},
        {"Gold image decoding to tints 0.2 to 0.7", "Gold",
         spotPage("<< " + gold + " /XObject << /Im 9 0 R >> >>", "q 80 0 0 80 10 10 cm /Im Do Q",
                  {{9, "/Type /XObject /Subtype /Image /Width 64 /Height 1 /ColorSpace 5 0 R "
                       "/BitsPerComponent 8 /Decode [0.2 0.7]",
                    ramp}})},
        {"Gold and Silver image with Silver decoded backwards", "Silver",
         spotPage("<< " + gold + " /XObject << /Im 9 0 R >> >>", "q 80 0 0 80 10 10 cm /Im Do Q",
                  {{9, "/Type /XObject /Subtype /Image /Width 32 /Height 1 /ColorSpace 7 0 R "
                       "/BitsPerComponent 8 /Decode [0 1 1 0]",
                    ramp}})},
    };
    expectSpotPlatesLikeGhostscripts(cases);
}

// Converted images keep what masks them (a stencil mask, a colour key) and
// their opacity, and in a knockout group overprinting paint without the ink
// shows the group's backdrop, not what the group drew before it: the spot
// plates match Ghostscript's plates of the source.
TEST_F(PlateAndRasterJobTest, SpotPlatesOfMaskedImagesAndKnockoutGroupsMatchGhostscriptsPlates) {
    const std::string gold = spotSpaces;
    const std::string overprint = overprintStates;
    // An 8 x 8 image of Gold 1 and Silver 0.5 (masked on its right half) and
    // one whose even pixels are that and odd ones Gold 0.2 and Silver 1
    // (masked by a colour key).
    std::string goldAndSilver;
    std::string twoColours;
    for (int i = 0; i < 64; ++i) {
        goldAndSilver += std::string("\xFF\x80", 2);
        twoColours += i % 2 ? std::string("\x33\xFF", 2) : std::string("\xFF\x80", 2);
    }
    const MoreObject rightHalfMask = {10, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true "
                                          "/BitsPerComponent 1",
                                      std::string(8, char(0x0F))};
    const std::string knockoutGroup =
        spotPage("<< " + gold + " /XObject << /K 9 0 R >> >>", "/Silver cs 1 scn 10 10 80 80 re f /K Do",
                 {{9, "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency /K true >> "
                      "/Resources << " + gold + " " + overprint + " >>",
                   "/Gold cs 1 scn 20 20 40 40 re f /OP gs 0 0 0 1 k 40 40 40 40 re f"}});
    const std::vector<SpotCase> cases = {
        {"Gold and Silver image with a stencil mask over Silver", "Silver",
         spotPage("<< " + gold + " /XObject << /Im 9 0 R >> >>",
                  "/Silver cs 0.3 scn 10 10 80 80 re f q 80 0 0 80 10 10 cm /Im Do Q",
                  {{9, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace 7 0 R /BitsPerComponent 8 "
                       "/Mask 10 0 R",
                    goldAndSilver},
                   rightHalfMask})},
        {"Gold and Silver image with a colour key over Silver", "Gold",
         spotPage("<< " + gold + " /XObject << /Im 9 0 R >> >>",
                  "/Silver cs 0.3 scn 10 10 80 80 re f q 80 0 0 80 10 10 cm /Im Do Q",
                  {{9, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace 7 0 R /BitsPerComponent 8 "
                       "/Mask [40 60 250 255]",
                    twoColours}})},
        {"Gold and Silver image at half opacity over Silver", "Silver",
         spotPage("<< " + gold + " /XObject << /Im 9 0 R >> /ExtGState << /A << /ca 0.5 >> >> >>",
                  "/Silver cs 1 scn 10 10 80 80 re f /A gs q 60 0 0 60 20 20 cm /Im Do Q",
                  {{9, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace 7 0 R /BitsPerComponent 8",
                    goldAndSilver}})},
        // The black square composites with the group's backdrop (Silver),
        // not with the Gold square the group drew before it.
        {"black fill overprinting Gold in a knockout group", "Gold", knockoutGroup},
        {"black fill overprinting Gold in a knockout group", "Silver", knockoutGroup},
    };
    expectSpotPlatesLikeGhostscripts(cases);
}

// Process plates whitening every spot ink: overprinting paint whose inks
// are all removed leaves the process plates beneath as they are (fills,
// strokes, images, indexed images, shadings and shading patterns; in a
// knockout group, the group's backdrop), while paint without overprint still
// knocks them out, and a whitened image knocks out only where its mask and
// opacity let it, as Ghostscript separates the source.
TEST_F(PlateAndRasterJobTest, ProcessPlatesKeepWhatRemovedOverprintingInksCover) {
    const std::string goldRamp = "<< /ShadingType 2 /ColorSpace 5 0 R /Coords [30 0 70 0] /Function << "
                                 "/FunctionType 2 /Domain [0 1] /C0 [0.2] /C1 [1] /N 1 >> >>";
    const std::string resources = "<< /ColorSpace << /Gold 5 0 R /Silver 6 0 R /GS 7 0 R >> "
                                  "/ExtGState << /OP << /OP true /op true >> /OPS << /OP true /op false >> "
                                  "/A << /ca 0.5 >> >> "
                                  "/XObject << /Im 9 0 R /Ix 10 0 R /Ko 11 0 R /Ms 12 0 R >> "
                                  "/Shading << /Sh " +
                                  goldRamp + " >> /Pattern << /P << /PatternType 2 /Shading " + goldRamp + " >> >> >>";
    std::string ramp;
    for (int i = 0; i < 64; ++i)
        ramp += char(i * 4);
    const std::vector<MoreObject> image = {
        {9, "/Type /XObject /Subtype /Image /Width 16 /Height 4 /ColorSpace 5 0 R /BitsPerComponent 8", ramp},
        {10, "/Type /XObject /Subtype /Image /Width 4 /Height 1 /ColorSpace [/Indexed 7 0 R 3 <0000 5500 AA80 FFFF>] "
             "/BitsPerComponent 8",
         std::string("\x00\x01\x02\x03", 4)},
        {11, "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency /K true >> "
             "/Resources << /ColorSpace << /Gold 5 0 R >> /ExtGState << /OP << /OP true /op true >> >> >>",
         "0 1 0 0 k 20 20 40 40 re f /OP gs /Gold cs 1 scn 40 40 40 40 re f"},
        {12, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace 5 0 R /BitsPerComponent 8 /Mask 13 0 R",
         std::string(64, char(0xFF))},
        {13, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true /BitsPerComponent 1",
         std::string(8, char(0x0F))}};
    const struct {
        const char* label;
        const char* content;
    } cases[] = {
        {"Gold fill overprinting black", "0 0 0 1 k 10 10 80 80 re f /OP gs /Gold cs 1 scn 30 30 40 40 re f"},
        {"Gold and Silver stroke overprinting cyan",
         "1 0 0 0 k 10 10 80 80 re f /OPS gs /GS CS 1 0.5 SCN 8 w 30 30 40 40 re S"},
        {"Gold image overprinting magenta", "0 1 0 0 k 10 10 80 80 re f /OP gs q 40 0 0 40 30 30 cm /Im Do Q"},
        {"Gold fill knocking black out", "0 0 0 1 k 10 10 80 80 re f /Gold cs 1 scn 30 30 40 40 re f"},
        {"Gold shading overprinting black", "0 0 0 1 k 10 10 80 80 re f /OP gs q 30 30 40 40 re W n /Sh sh Q"},
        {"Gold shading pattern overprinting black",
         "0 0 0 1 k 10 10 80 80 re f /OP gs /Pattern cs /P scn 30 30 40 40 re f"},
        {"Gold and Silver indexed image overprinting black",
         "0 0 0 1 k 10 10 80 80 re f /OP gs q 80 0 0 40 10 30 cm /Ix Do Q"},
        {"Gold shading knocking black out", "0 0 0 1 k 10 10 80 80 re f q 30 30 40 40 re W n /Sh sh Q"},
        {"Gold image with a stencil mask over black", "0 0 0 1 k 10 10 80 80 re f q 80 0 0 80 10 10 cm /Ms Do Q"},
        {"Gold image at half opacity over black", "0 0 0 1 k 10 10 80 80 re f /A gs q 60 0 0 60 20 20 cm /Im Do Q"},
        // The Gold square composites with the group's backdrop (black), not
        // with the magenta square the group drew before it.
        {"Gold fill overprinting magenta in a knockout group over black", "0 0 0 1 k 10 10 80 80 re f /Ko Do"},
    };
    std::string script = "local document = zrn.Document()\n";
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const std::string n = std::to_string(i);
        WriteFile(path("source" + n + ".pdf"), spotPage(resources, cases[i].content, image));
        script += "document:load('source" + n + ".pdf') document:getPage(0):separateProcess({}, false, true):save('"
                  "process" + n + ".pdf')\n";
    }
    // Pages with a transparency group blend in CMYK, as Ghostscript's
    // separations of the source do (in RGB black would turn four-colour).
    WriteFile(path("config.lua"), ReadFile(path("config.lua")) + "\nconfig.colors.blendingColorSpace = 'DeviceCMYK'\n");
    RunResult result = runJob(script);
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(cases[i].label);
        const std::string n = std::to_string(i);
        separate("source" + n + ".pdf", "src" + n + "-");
        separate("process" + n + ".pdf", "ours" + n + "-");
        for (const char* plate : {"Cyan", "Magenta", "Yellow", "Black"}) {
            SCOPED_TRACE(plate);
            const std::string ink = std::string("1(") + plate + ").tif";
            RunResult off = tool({"compare", "-metric", "AE", "-fuzz", "10%", "ours" + n + "-" + ink,
                                  "src" + n + "-" + ink, "null:"});
            ASSERT_LE(off.exitCode, 1) << off.err;
            EXPECT_LE(std::atof(off.err.c_str()), 12.0) << off.err;
        }
    }
}

// A cut-out whose colour is stored multiplied by its alpha prints over paper
// as ImageMagick shows a contiguous copy of it.
TEST_F(PlateAndRasterJobTest, AssociatedAlphaCutOutPrintsAsImageMagickShowsIt) {
    const std::string tiff = corpus("images/gs__minisblack-2c-8b-alpha.tiff");
    RunResult result = runJob("local document = zrn.Document()\n"
                              "document:load('" + tiff + "')\n"
                              "document:save('cutout.pdf')\n");
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    // 64 pixels at 300 dpi.
    ASSERT_EQ(tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r300",
                    "-sOutputFile=ours.pgm", "cutout.pdf"})
                  .exitCode,
              0);
    ASSERT_EQ(tool({"tiff2rgba", tiff, "contiguous.tif"}).exitCode, 0);
    ASSERT_EQ(tool({"convert", "contiguous.tif", "-background", "white", "-flatten", "-colorspace", "Gray",
                    "theirs.pgm"})
                  .exitCode,
              0);
    EXPECT_EQ(differingPixels("ours.pgm", "theirs.pgm"), "0");
}

// Tiny files whose headers claim huge images fail the job at once, without
// the memory the images would take.
TEST_F(PlateAndRasterJobTest, TinyFilesClaimingHugeImagesFailCheaply) {
    ASSERT_EQ(tool({"convert", "-size", "10x10", "xc:red", "-depth", "8", "-compress", "none", "huge.tif"}).exitCode,
              0);
    for (const char* tag : {"256", "257", "278"})
        ASSERT_EQ(tool({"tiffset", "-s", tag, "25000", "huge.tif"}).exitCode, 0);
    // A small JPEG whose frame claims 20,000 x 20,000 pixels.
    std::string jpeg = ReadFile(corpus("images/gs__testimg.jpg"));
    for (size_t at = 2; at + 9 < jpeg.size();) {
        const unsigned char marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            jpeg[at + 5] = jpeg[at + 7] = char(20000 >> 8);
            jpeg[at + 6] = jpeg[at + 8] = char(20000 & 0xFF);
            break;
        }
        at += 2 + (size_t(static_cast<unsigned char>(jpeg[at + 2])) << 8 | static_cast<unsigned char>(jpeg[at + 3]));
    }
    WriteFile(path("huge.jpg"), jpeg);

    for (const char* file : {"huge.tif", "huge.jpg"}) {
        SCOPED_TRACE(file);
        RunResult result = runJob(std::string("zrn.Document():load('") + file + "')\n", {"/usr/bin/time", "-v"});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_TRUE(contains(log(), "Image data too short")) << log();
        const size_t at = result.err.find("Maximum resident set size (kbytes): ");
        ASSERT_NE(at, std::string::npos) << result.err;
        const long kilobytes = std::atol(result.err.c_str() + at + 36);
        EXPECT_LT(kilobytes, 64 * 1024);
    }
}

} // namespace
