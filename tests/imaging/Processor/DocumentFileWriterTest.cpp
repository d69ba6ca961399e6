#include "DocumentFileTestSupport.h"

#include "imaging/Design/DesignPage.h"
#include "common/System/SystemService.h"
#include "imaging/Processor/DocumentFileWriter.h"
#include "imaging/Processor/PopplerAdapter.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <sys/wait.h>
#include <string>
#include <vector>

namespace {

using DocumentFileTest::exists;
using DocumentFileTest::fileText;
using DocumentFileTest::run;

// A loaded design of `count` pages of 200 x 100 pt (or of the box given).
std::shared_ptr<ZRN::Design> boxes(int count) {
    const std::string path = VytTest::TempDir() + "/boxes.pdf";
    DocumentFileTest::writeFile(path, DocumentFileTest::boxesPdf(count));
    DocumentFileTest::Loaded loaded = DocumentFileTest::load(path);
    EXPECT_TRUE(loaded.design) << loaded.error;
    return loaded.design;
}

template <class Call>
std::string thrown(Call call) {
    return ImportTest::thrown(call);
}

size_t entriesIn(const std::string& folder) {
    size_t count = 0;
    for (boost::filesystem::directory_iterator it(folder), end; it != end; ++it)
        ++count;
    return count;
}

void expectQpdfChecks(const std::string& path) {
    std::string output;
    EXPECT_EQ(run("qpdf --check '" + path + "'", output), 0) << output;
}

void expectGhostscriptReads(const std::string& path) {
    std::string output;
    EXPECT_EQ(run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage '" + path + "'", output), 0) << path << "\n"
                                                                                                   << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
}

std::string pdfPages(const std::string& path) {
    std::string output;
    run("pdfinfo '" + path + "' | grep '^Pages:'", output);
    return output;
}

TEST(DocumentFileWriter, PdfOfAWholeDesignAndOfOnePage) {
    std::shared_ptr<ZRN::Design> design = boxes(3);
    ASSERT_TRUE(design);
    const std::string source = design->GetFileName();
    const std::string folder = VytTest::TempDir();
    ZRN::DocumentFileWriter writer;

    writer.Write(design->GetPages()[1], folder + "/page.pdf");
    expectQpdfChecks(folder + "/page.pdf");
    EXPECT_EQ(pdfPages(folder + "/page.pdf"), "Pages:           1\n");
    EXPECT_EQ(design->GetFileName(), source);

    writer.Write(design, folder + "/all.pdf");
    expectQpdfChecks(folder + "/all.pdf");
    EXPECT_EQ(pdfPages(folder + "/all.pdf"), "Pages:           3\n");
    EXPECT_EQ(design->GetFileName(), folder + "/all.pdf");
    EXPECT_EQ(entriesIn(folder), 2u);
}

TEST(DocumentFileWriter, PostScriptAndEpsThroughPoppler) {
    std::shared_ptr<ZRN::Design> design = boxes(3);
    ASSERT_TRUE(design);
    const std::string folder = VytTest::TempDir();
    ZRN::DocumentFileWriter writer;

    writer.Write(design, folder + "/all.ps");
    const std::string ps = fileText(folder + "/all.ps");
    EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n", 0), 0u) << ps.substr(0, 40);
    EXPECT_NE(ps.find("%%LanguageLevel: 3"), std::string::npos);
    EXPECT_NE(ps.find("%%Pages: 3"), std::string::npos);
    expectGhostscriptReads(folder + "/all.ps");
    EXPECT_EQ(design->GetFileName(), folder + "/all.ps");

    writer.Write(design->GetPages()[2], folder + "/page.eps");
    const std::string eps = fileText(folder + "/page.eps");
    EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u) << eps.substr(0, 40);
    EXPECT_NE(eps.find("%%BoundingBox: 0 0 200 100\n"), std::string::npos);
    expectGhostscriptReads(folder + "/page.eps");
    // Only the two outputs: nothing of the way there is left beside them.
    EXPECT_EQ(entriesIn(folder), 2u);
}

// The PDF that poppler renders is made in the run's temporary folder and
// removed once read: saves of a long run do not pile up there; and overprint
// preview is on from then on.
TEST(DocumentFileWriter, PostScriptRendersAPdfOfTheRunsTemporaryFolder) {
    std::shared_ptr<ZRN::Design> design = boxes(2);
    ASSERT_TRUE(design);
    const std::string base = VytTest::TempDir();
    CommonUtils::SystemService::SetTempDirectory(base);
    const std::string runFolder = CommonUtils::SystemService::GetTempDirectory();
    const std::string out = VytTest::TempDir() + "/all.ps";
    ZRN::DocumentFileWriter().Write(design, out);
    CommonUtils::SystemService::SetTempDirectory("");

    std::vector<std::string> kept;
    for (boost::filesystem::directory_iterator it(runFolder), end; it != end; ++it)
        kept.push_back(it->path().string());
    EXPECT_TRUE(kept.empty()) << kept.front();
    EXPECT_NE(fileText(out).find("%%Pages: 2"), std::string::npos);
    EXPECT_TRUE(ZRN::PopplerAdapter::IsOverprintPreviewOn());
}

TEST(DocumentFileWriter, EpsBoundingBoxIsThePagesMediaBox) {
    struct Case {
        std::string file;
        std::string box;
    };
    const std::vector<Case> cases = {
        {"spot/gs__named_colors.pdf", "0 0 612 792"},
        {"spot/gs__spots2.pdf", ""},
    };
    const std::string folder = VytTest::TempDir();
    for (const Case& c : cases) {
        DocumentFileTest::Loaded loaded = DocumentFileTest::load(DocumentFileTest::corpus(c.file));
        ASSERT_TRUE(loaded.design) << c.file << ": " << loaded.error;
        const auto& page = loaded.design->GetPages()[0];
        const ZRN::Rect media = page->GetLayout()->GetMediaBox();
        const std::string box = c.box.empty() ? std::to_string(int(media.x0)) + " " + std::to_string(int(media.y0)) +
                                                    " " + std::to_string(int(media.x1)) + " " +
                                                    std::to_string(int(media.y1))
                                              : c.box;
        const std::string out = folder + "/plate.eps";
        ZRN::DocumentFileWriter().Write(page, out);
        EXPECT_NE(fileText(out).find("%%BoundingBox: " + box + "\n"), std::string::npos) << c.file;
        expectGhostscriptReads(out);
    }
}

// Ghostscript renders the saved EPS as it renders the PDF it came from;
// the pixels that differ by more than a tenth, as ImageMagick counts them.
// The PDF's page is its crop box, as a viewer shows it.
long differingPixels(const std::string& pdf, const std::string& eps, const std::string& folder) {
    std::string output;
    run("gs -q -dSAFER -dBATCH -dNOPAUSE -dUseCropBox -sDEVICE=png16m -r72 -sOutputFile='" + folder + "/pdf.png' '" +
            pdf + "'",
        output);
    run("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r72 -sOutputFile='" + folder + "/eps.png' '" +
            eps + "'",
        output);
    // compare ends with 1 when the images differ, 2 when it could not compare.
    const int status = run("compare -metric AE -fuzz 10% '" + folder + "/pdf.png' '" + folder + "/eps.png' null:", output);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return std::atol(output.c_str());
}

// Paths of one subpath whose points line up as a rectangle once the curves'
// control points are counted: a half circle drawn as one curve, filled,
// stroked, closed by a line or used as a clip, keeps its shape in PostScript.
TEST(DocumentFileWriter, EpsKeepsCurvesWhosePointsLineUpAsARectangle) {
    struct Case {
        const char* name;
        const char* content;
    };
    const std::vector<Case> cases = {
        {"filled", "0.5 g 50 20 m 50 90 150 90 150 20 c h f"},
        {"filled and stroked", "4 w 0.5 g 50 20 m 50 90 150 90 150 20 c b"},
        {"stroked closed", "6 w 50 20 m 50 90 150 90 150 20 c h S"},
        {"closed by a line", "0.5 g 50 20 m 50 90 150 90 150 20 c 50 20 l f"},
        {"clip", "50 20 m 50 90 150 90 150 20 c h W n 0 0 1 rg 0 0 200 100 re f"},
        {"sideways", "0 1 0 rg 20 20 m 120 20 120 80 20 80 c h f"},
        {"a plain rectangle", "1 0 0 rg 50 20 m 50 80 l 150 80 l 150 20 l h f"},
    };
    const std::string folder = VytTest::TempDir();
    for (const Case& c : cases) {
        const std::string pdf = folder + "/page.pdf";
        DocumentFileTest::writeFile(pdf, VytTest::OnePagePdf(200, 100, c.content));
        DocumentFileTest::Loaded loaded = DocumentFileTest::load(pdf);
        ASSERT_TRUE(loaded.design) << c.name << ": " << loaded.error;
        const std::string eps = folder + "/page.eps";
        ZRN::DocumentFileWriter().Write(loaded.design->GetPages()[0], eps);
        const long differing = differingPixels(pdf, eps, folder);
        EXPECT_GE(differing, 0) << c.name;
        // Edge pixels may round the other way; a lost curve changes thousands.
        EXPECT_LE(differing, 60) << c.name;
    }
}

// Gradients whose colour leaves and comes back between two points where it
// agrees (one that repeats, one colour on both sides of another) keep every
// band in PostScript, axial and radial; plain gradients beside them.
TEST(DocumentFileWriter, PostScriptKeepsGradientsWhoseColourComesBack) {
    struct Case {
        const char* name;
        const char* shading;
    };
    // Linear pieces of a stitching function, from one colour to the next.
    auto stitched = [](const std::vector<std::string>& colours) {
        std::string functions, bounds, encode;
        for (size_t i = 0; i + 1 < colours.size(); ++i) {
            functions += "<< /FunctionType 2 /Domain [0 1] /C0 [" + colours[i] + "] /C1 [" + colours[i + 1] +
                         "] /N 1 >> ";
            if (i > 0)
                bounds += std::to_string(double(i) / double(colours.size() - 1)) + " ";
            encode += "0 1 ";
        }
        return "<< /FunctionType 3 /Domain [0 1] /Functions [" + functions + "] /Bounds [" + bounds + "] /Encode [" +
               encode + "] >>";
    };
    const std::string twice = stitched({"1 0 0", "0 1 0", "0 0 1", "1 0 0", "0 1 0", "0 0 1"});
    const std::string aroundWhite = stitched({"1 0 0", "1 1 1", "1 0 0", "1 1 1", "1 0 0"});
    const std::string threeColours = stitched({"1 0 0", "0 1 0", "0 0 1"});
    const std::vector<Case> cases = {
        {"axial, repeated", "/ShadingType 2 /Coords [0 0 200 0] /Extend [true true]"},
        {"axial, repeated, upwards", "/ShadingType 2 /Coords [100 200 100 0]"},
        {"radial, repeated", "/ShadingType 3 /Coords [100 100 0 100 100 100] /Extend [true true]"},
        {"axial, plain", "/ShadingType 2 /Coords [20 0 180 0] /Extend [true true]"},
        {"radial, plain", "/ShadingType 3 /Coords [80 100 10 100 100 90] /Extend [false true]"},
    };
    const std::string folder = VytTest::TempDir();
    for (const Case& c : cases) {
        const bool plain = std::string(c.name).find("plain") != std::string::npos;
        for (const std::string& function : plain ? std::vector<std::string>{threeColours}
                                                 : std::vector<std::string>{twice, aroundWhite}) {
            ImportTest::PageEntry page;
            page.entries = "/MediaBox [0 0 200 200] /Resources << /Shading << /S0 << " + std::string(c.shading) +
                           " /ColorSpace /DeviceRGB /Function " + function + " >> >> >>";
            page.content = "/S0 sh";
            const std::string pdf = folder + "/page.pdf";
            DocumentFileTest::writeFile(pdf, ImportTest::SmallPdf({page}));
            DocumentFileTest::Loaded loaded = DocumentFileTest::load(pdf);
            ASSERT_TRUE(loaded.design) << c.name << ": " << loaded.error;
            const std::string out = folder + "/page.ps";
            ZRN::DocumentFileWriter().Write(loaded.design->GetPages()[0], out);
            const long differing = differingPixels(pdf, out, folder);
            EXPECT_GE(differing, 0) << c.name << " " << function;
            // Bands meet a pixel apart here and there; a band painted flat
            // changes thousands.
            EXPECT_LE(differing, 400) << c.name << " " << function;
        }
    }
}

// A page whose crop box is smaller than its media box, also turned: EPS and PostScript show the crop box as the
// PDF does, neither the media box shrunk into it nor content moved.
TEST(DocumentFileWriter, PostScriptShowsThePagesCropBox) {
    struct Case {
        const char* name;
        const char* keys;
    };
    const std::vector<Case> cases = {
        {"no crop box", ""},
        {"crop box inside", "/CropBox [50 20 250 180]"},
        {"crop box inside, turned", "/CropBox [50 20 250 180] /Rotate 90"},
        {"crop box inside, upside down", "/CropBox [40 30 260 170] /Rotate 180"},
        {"crop box at an edge, turned back", "/CropBox [150 0 300 200] /Rotate 270"},
    };
    // Boxes of colour over the whole media box: a page shrunk or moved
    // shows them elsewhere.
    const std::string content = "1 0 0 rg 0 0 150 100 re f 0 0 1 rg 150 100 150 100 re f "
                                "0 1 0 rg 60 40 40 120 re f 0 g 200 30 30 30 re f";
    const std::string folder = VytTest::TempDir();
    for (const Case& c : cases) {
        for (const char* extension : {"eps", "ps"}) {
            const std::string pdf = folder + "/page.pdf";
            DocumentFileTest::writeFile(pdf, VytTest::OnePagePdf(300, 200, content, c.keys));
            DocumentFileTest::Loaded loaded = DocumentFileTest::load(pdf);
            ASSERT_TRUE(loaded.design) << c.name << ": " << loaded.error;
            const std::string out = folder + "/page." + extension;
            ZRN::DocumentFileWriter().Write(loaded.design->GetPages()[0], out);
            const long differing = differingPixels(pdf, out, folder);
            EXPECT_GE(differing, 0) << c.name << " " << extension;
            EXPECT_LE(differing, 60) << c.name << " " << extension;
        }
    }
}

// Ghostscript's renders of every page of the PDF and of the saved file, one
// file per page; the pixels of each page that differ by more than a tenth,
// or -1 for a page that one of them lacks.
std::vector<long> differingPixelsPerPage(const std::string& pdf, const std::string& saved, const std::string& folder,
                                         int pages) {
    for (int page = 1; page <= pages; ++page) {
        boost::filesystem::remove(folder + "/pdf-" + std::to_string(page) + ".png");
        boost::filesystem::remove(folder + "/out-" + std::to_string(page) + ".png");
    }
    std::string output;
    run("gs -q -dSAFER -dBATCH -dNOPAUSE -dUseCropBox -sDEVICE=png16m -r72 -sOutputFile='" + folder +
            "/pdf-%d.png' '" + pdf + "'",
        output);
    run("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r72 -sOutputFile='" + folder + "/out-%d.png' '" +
            saved + "'",
        output);
    std::vector<long> differing;
    for (int page = 1; page <= pages; ++page) {
        const std::string number = std::to_string(page);
        const int status = run("compare -metric AE -fuzz 10% '" + folder + "/pdf-" + number + ".png' '" + folder +
                                   "/out-" + number + ".png' null:",
                               output);
        differing.push_back(WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? std::atol(output.c_str()) : -1);
    }
    return differing;
}

// An EPS file holds one page: readers crop it to its one bounding box and
// place it as one picture (a second page drawn into it would be cut to the
// first page's box or, in Ghostscript, moved). A design of one page is saved
// whole as EPS; one of several pages is refused with a message saying so and
// the file there is kept, whether its pages are alike or not; each of its
// pages saves as an EPS of its own. PostScript takes every page at its own
// size.
TEST(DocumentFileWriter, OneEpsHoldsOnePage) {
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        // The first page whose box or turn differs from page 1's; 0: none.
        int differing;
    };
    const std::vector<Case> cases = {
        {"one page", {"/MediaBox [0 0 300 200] /CropBox [20 10 280 190]"}, 0},
        {"pages alike", {"/MediaBox [0 0 300 200]", "/MediaBox [0 0 300 200]", "/MediaBox [0 0 300 200]"}, 0},
        {"pages cropped alike",
         {"/MediaBox [0 0 300 200] /CropBox [20 10 280 190]", "/MediaBox [0 0 300 200] /CropBox [20 10 280 190]"},
         0},
        {"landscape after portrait", {"/MediaBox [0 0 200 300]", "/MediaBox [0 0 300 200]"}, 2},
        {"a turned page", {"/MediaBox [0 0 300 200]", "/MediaBox [0 0 300 200] /Rotate 90"}, 2},
        {"a page of the same size elsewhere",
         {"/MediaBox [0 0 300 200]", "/MediaBox [0 0 300 200]", "/MediaBox [50 40 350 240]"}, 3},
    };
    // Boxes of colour reaching the corners of the largest page: a page cut
    // or moved loses or shifts them.
    const std::string content = "1 0 0 rg 0 0 150 100 re f 0 0 1 rg 150 100 250 200 re f "
                                "0 1 0 rg 60 40 40 120 re f 0 g 230 20 30 30 re f 0.5 g 10 250 40 40 re f";
    const std::string folder = VytTest::TempDir();
    for (const Case& c : cases) {
        std::vector<ImportTest::PageEntry> pages;
        for (const std::string& entries : c.pages) {
            ImportTest::PageEntry page;
            page.entries = entries;
            page.content = content;
            pages.push_back(page);
        }
        const std::string pdf = folder + "/pages.pdf";
        DocumentFileTest::writeFile(pdf, ImportTest::SmallPdf(pages));
        DocumentFileTest::Loaded loaded = DocumentFileTest::load(pdf);
        ASSERT_TRUE(loaded.design) << c.name << ": " << loaded.error;
        const int count = static_cast<int>(c.pages.size());

        const std::string ps = folder + "/pages.ps";
        ZRN::DocumentFileWriter().Write(loaded.design, ps);
        for (long differing : differingPixelsPerPage(pdf, ps, folder, count)) {
            EXPECT_GE(differing, 0) << c.name << " ps";
            EXPECT_LE(differing, 60) << c.name << " ps";
        }

        const std::string eps = folder + "/pages.eps";
        DocumentFileTest::writeFile(eps, "old content");
        const std::string error = thrown([&] { ZRN::DocumentFileWriter().Write(loaded.design, eps); });
        if (c.differing == 0) {
            // Pages of one box share the bounding box: every page is listed.
            EXPECT_EQ(error, "no exception") << c.name;
            const std::string text = fileText(eps);
            size_t drawn = 0;
            for (size_t at = text.find("\npdfStartPage\n"); at != std::string::npos;
                 at = text.find("\npdfStartPage\n", at + 1))
                ++drawn;
            EXPECT_EQ(drawn, c.pages.size()) << c.name;
            const std::vector<long> differing = differingPixelsPerPage(pdf, eps, folder, 1);
            EXPECT_GE(differing[0], 0) << c.name << " eps";
            EXPECT_LE(differing[0], 60) << c.name << " eps";
            continue;
        }
        EXPECT_NE(error.find("An EPS file has one bounding box: page " + std::to_string(c.differing) +
                             " differs from page 1 in its box or turn; save the pages one by one, or as PostScript"),
                  std::string::npos)
            << c.name << ": " << error;
        EXPECT_EQ(fileText(eps), "old content") << c.name;
        for (int page = 0; page < count; ++page) {
            ZRN::DocumentFileWriter().Write(loaded.design->GetPages()[page], eps);
            const std::string one = folder + "/one.pdf";
            ZRN::DocumentFileWriter().Write(loaded.design->GetPages()[page], one);
            const std::vector<long> differing = differingPixelsPerPage(one, eps, folder, 1);
            EXPECT_GE(differing[0], 0) << c.name << " page " << page + 1;
            EXPECT_LE(differing[0], 60) << c.name << " page " << page + 1;
        }
    }
}

TEST(DocumentFileWriter, ExtensionsAreComparedExactly) {
    std::shared_ptr<ZRN::Design> design = boxes(1);
    ASSERT_TRUE(design);
    const std::string folder = VytTest::TempDir();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"out.PDF", "PDF"}, {"out.EPS", "EPS"}, {"out.Ps", "Ps"}, {"out.svg", "svg"}, {"out", ""}};
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.first;
        EXPECT_EQ(thrown([&] { ZRN::DocumentFileWriter().Write(design, path); }), "Can't save design as: " + c.second);
        EXPECT_EQ(thrown([&] { ZRN::DocumentFileWriter().Write(design->GetPages()[0], path); }),
                  "Can't save design page as: " + c.second);
    }
    EXPECT_EQ(entriesIn(folder), 0u);
}

TEST(DocumentFileWriter, AFolderThatCannotTakeTheFileFailsFirst) {
    std::shared_ptr<ZRN::Design> design = boxes(1);
    ASSERT_TRUE(design);
    const std::string missing = VytTest::TempDir() + "/missing";
    for (const char* name : {"/out.pdf", "/out.eps", "/out.ps"}) {
        // The message names the file and the system's reason.
        const std::string expected = "Can't open output file for writing: " + missing + name +
                                     ": No such file or directory";
        EXPECT_EQ(thrown([&] { ZRN::DocumentFileWriter().Write(design, missing + name); }), expected);
        EXPECT_EQ(thrown([&] { ZRN::DocumentFileWriter().Write(design->GetPages()[0], missing + name); }),
                  expected);
    }
    EXPECT_FALSE(boost::filesystem::exists(missing));
}

TEST(DocumentFileWriter, AFailedSaveLeavesTheOldFileAsItWas) {
    std::shared_ptr<ZRN::Design> design = boxes(1);
    ASSERT_TRUE(design);
    // A page without a layout cannot be exported.
    std::shared_ptr<ZRN::DesignPage> broken = ZRN::DesignPage::Create(design.get());
    design->AddPage(broken);
    const std::string folder = VytTest::TempDir();
    for (const char* name : {"/old.pdf", "/old.eps", "/old.ps"}) {
        const std::string path = folder + name;
        DocumentFileTest::writeFile(path, "old content");
        EXPECT_NE(thrown([&] { ZRN::DocumentFileWriter().Write(broken, path); }), "no exception") << name;
        EXPECT_NE(thrown([&] { ZRN::DocumentFileWriter().Write(design, path); }), "no exception") << name;
        EXPECT_EQ(fileText(path), "old content") << name;
    }
    EXPECT_EQ(entriesIn(folder), 3u);
    const std::string fresh = folder + "/new.pdf";
    EXPECT_NE(thrown([&] { ZRN::DocumentFileWriter().Write(broken, fresh); }), "no exception");
    EXPECT_FALSE(exists(fresh));
}

// Every write and the close are checked in every format: /dev/full takes the
// file and refuses the data, and is written in place (it is no regular file).
TEST(DocumentFileWriter, AWriteThatFailsFailsTheSaveWithTheSystemsReason) {
    std::shared_ptr<ZRN::Design> twoPages = boxes(2);
    ASSERT_TRUE(twoPages);
    // An EPS file holds one page: the whole design saved as EPS is one of a
    // single page.
    std::shared_ptr<ZRN::Design> onePage = boxes(1);
    ASSERT_TRUE(onePage);
    for (const char* format : {"PDF", "EPS", "PS"}) {
        const std::shared_ptr<ZRN::Design>& design = std::string(format) == "EPS" ? onePage : twoPages;
        const std::string source = design->GetFileName();
        // "/dev/full" has no extension; a link to it gives one.
        std::string extension = format;
        for (char& c : extension)
            c = static_cast<char>(c - 'A' + 'a');
        const std::string link = VytTest::TempDir() + "/full." + extension;
        boost::filesystem::create_symlink("/dev/full", link);
        const std::string reason = "No space left on device";
        const std::string page = thrown([&] { ZRN::DocumentFileWriter().Write(design->GetPages()[0], link); });
        EXPECT_EQ(page.rfind(std::string("Can't save design page as: ") + format + ": " + link + ": ", 0), 0u)
            << page;
        EXPECT_NE(page.find(reason), std::string::npos) << page;
        const std::string whole = thrown([&] { ZRN::DocumentFileWriter().Write(design, link); });
        EXPECT_EQ(whole.rfind(std::string("Can't save design as: ") + format + ": " + link + ": ", 0), 0u) << whole;
        EXPECT_NE(whole.find(reason), std::string::npos) << whole;
        // A failed save leaves the design's file name as it was.
        EXPECT_EQ(design->GetFileName(), source);
    }
}

// The design keeps reading the data of the file it was loaded from after a
// save has replaced that file.
TEST(DocumentFileWriter, SavingOverTheLoadedFile) {
    const std::string folder = VytTest::TempDir();
    const std::string source = DocumentFileTest::corpus("spot/gs__duotone.pdf");
    const std::string input = folder + "/in.pdf";
    DocumentFileTest::copyFile(source, input);
    DocumentFileTest::Loaded loaded = DocumentFileTest::load(input);
    ASSERT_TRUE(loaded.design) << loaded.error;
    DocumentFileTest::Loaded control = DocumentFileTest::load(source);
    ASSERT_TRUE(control.design) << control.error;

    ZRN::DocumentFileWriter writer;
    writer.Write(loaded.design->GetPages()[0], input);
    expectQpdfChecks(input);
    writer.Write(loaded.design->GetPages()[0], folder + "/again.pdf");
    writer.Write(control.design->GetPages()[0], folder + "/control.pdf");
    expectQpdfChecks(folder + "/again.pdf");
    std::string output;
    ASSERT_EQ(run("pdftoppm -r 20 '" + folder + "/again.pdf' '" + folder + "/again'", output), 0) << output;
    ASSERT_EQ(run("pdftoppm -r 20 '" + folder + "/control.pdf' '" + folder + "/control'", output), 0) << output;
    const std::string again = fileText(folder + "/again-1.ppm");
    EXPECT_FALSE(again.empty());
    EXPECT_TRUE(again == fileText(folder + "/control-1.ppm"));
}

} // namespace
