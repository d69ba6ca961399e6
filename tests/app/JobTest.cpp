// Whole jobs: the built program runs Lua job scripts on real files in a
// fresh working folder; what it writes is checked with qpdf, Ghostscript and
// poppler's tools, and the plates against Ghostscript's own separations.

#include "JobFixture.h"
#include "pdf/Parsing/ReaderTestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using ProgramRun::ReadFile;
using ProgramRun::RunResult;
using ProgramRun::WriteFile;
using JobFixture::contains;
using JobFixture::corpus;
using JobFixture::JobPrelude;

// An 8-bit grey image read from a binary PGM file; empty when unreadable.
struct Grey {
    int width = 0;
    int height = 0;
    // Rows from the top, `width` bytes each, without padding.
    std::vector<unsigned char> pixels;
};

// Collects the first three numbers after "P5" as width, height and maximum, whatever white space
// or comment lines stand between them. For "P5", "306 396", "255" the header becomes 306, 396,
// 255.
Grey readPgm(const std::string& path) {
    Grey image;
    const std::string bytes = ReadFile(path);
    size_t at = 0;
    std::vector<int> header;
    if (bytes.compare(0, 2, "P5") != 0)
        return image;
    at = 2;
    while (header.size() < 3 && at < bytes.size()) {
        if (bytes[at] == '#') {
            // A comment runs to the end of its line; digits inside it must not be taken for a
            // size.
            at = bytes.find('\n', at);
        } else if (isdigit(static_cast<unsigned char>(bytes[at]))) {
            size_t end = at;
            while (end < bytes.size() && isdigit(static_cast<unsigned char>(bytes[end])))
                ++end;
            header.push_back(std::stoi(bytes.substr(at, end - at)));
            at = end;
            continue;
        }
        ++at;
    }
    // Only a maximum of 255 means that one byte is one pixel on the scale that differences() works
    // with.
    if (header.size() < 3 || header[2] != 255)
        return image;
    image.width = header[0];
    image.height = header[1];
    const size_t size = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    if (bytes.size() - at < size)
        return Grey();
    // The pixels are the tail of the file, so the one white space character after the maximum
    // needs no handling. This relies on a file with a single image and nothing behind it.
    image.pixels.assign(bytes.end() - static_cast<long>(size), bytes.end());
    return image;
}

// "" when the two greys agree: sizes within a pixel, over the shared area a
// mean difference of at most 1 % and at most 0.5 % of the pixels off by more
// than 10 %.
std::string differences(const Grey& ours, const Grey& theirs) {
    // Two unreadable files must not pass as equal, so an empty image is a difference of its own.
    if (ours.pixels.empty() || theirs.pixels.empty())
        return "no image";
    // Rasterisers may round a page size differently, so one pixel either way is let through and
    // the comparison keeps to the area both images have.
    if (std::abs(ours.width - theirs.width) > 1 || std::abs(ours.height - theirs.height) > 1)
        return "sizes " + std::to_string(ours.width) + "x" + std::to_string(ours.height) + " and " +
               std::to_string(theirs.width) + "x" + std::to_string(theirs.height);
    const int width = std::min(ours.width, theirs.width);
    const int height = std::min(ours.height, theirs.height);
    double total = 0;
    long off = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each image is indexed with its own width: with 306 and 307 pixels per row a common
            // stride would shift every row a little further.
            int difference = std::abs(ours.pixels[size_t(y) * size_t(ours.width) + size_t(x)] -
                                      theirs.pixels[size_t(y) * size_t(theirs.width) + size_t(x)]);
            total += difference;
            // 25 is just under 10 % of 255, so a difference of 25 still passes and 26 counts as
            // off.
            off += difference > 25 ? 1 : 0;
        }
    const double pixels = double(width) * height;
    const double mean = total / pixels / 255;
    const double share = off / pixels;
    // Both limits are needed: the mean catches a slight shift in tone everywhere, the share a
    // small area that is plainly wrong. For 306 x 396 pixels the mean may reach 2.55 levels and up
    // to 605 of the 121176 pixels may be off.
    if (mean <= 0.01 && share <= 0.005)
        return std::string();
    char text[96];
    std::snprintf(text, sizeof text, "mean difference %.2f %%, %.2f %% of the pixels off", mean * 100, share * 100);
    return text;
}

class JobTest : public JobFixture::Test {};

// For each sample the job saves one plate per ink as PDF and EPS. The files are first read by
// outside tools to show that they are well formed, then rendered at 36 dpi and compared with the
// plate Ghostscript separates from the input itself.
TEST_F(JobTest, SpotPlatesOfRealFilesMatchGhostscriptsSeparations) {
    // The order of the inks matters: the script numbers its plates by position, and the loops
    // below find plate1, plate2 and so on by the same count.
    const struct {
        const char* file;
        std::vector<std::string> inks;
    } cases[] = {
        {"spot/gs__named_colors.pdf", {"PANTONE 7466 C"}},
        {"spot/gs__spots2.pdf", {"MuddyCyan", "MuddyMagenta", "MuddyBlack"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Builds the members of a JSON array; for the second file it reads "MuddyCyan",
        // "MuddyMagenta", "MuddyBlack" with the quotes.
        std::string inks;
        for (const std::string& ink : c.inks)
            inks += (inks.empty() ? "\"" : ", \"") + ink + "\"";
        RunResult result = runJob(std::string(JobPrelude) + R"(
            local document = zrn.Document()
            document:load(params.input)
            local page = document:getPage(0)
            print("media " .. box(page:getMediaBox()))
            for i, ink in ipairs(params.inks) do
                local plate = page:separateSpot(ink, true)
                plate:save("plate" .. i .. ".pdf")
                plate:save("plate" .. i .. ".eps")
            end
            document:save("document.pdf")
            document:save("document.ps")
        )",
                                  "\"input\": \"" + corpus(c.file) + "\", \"inks\": [" + inks + "]");
        // The later steps read the job's files, so a failed job ends the test here, with both its
        // error output and its log.
        ASSERT_EQ(result.exitCode, 0) << result.err << log();
        EXPECT_TRUE(contains(result.out, "media 0 0 612 792")) << result.out;

        std::vector<std::string> pdfs = {"document.pdf"};
        std::vector<std::string> postScripts = {"document.ps"};
        // Counts from 1 because ipairs in the script does.
        for (size_t i = 1; i <= c.inks.size(); ++i) {
            pdfs.push_back("plate" + std::to_string(i) + ".pdf");
            postScripts.push_back("plate" + std::to_string(i) + ".eps");
        }
        for (const std::string& pdf : pdfs) {
            RunResult check = tool({"qpdf", "--check", pdf});
            EXPECT_EQ(check.exitCode, 0) << pdf << ": " << check.out << check.err;
        }
        for (const std::string& ps : postScripts) {
            // The nullpage device makes Ghostscript interpret the whole file without drawing it,
            // which is enough to find broken PostScript.
            RunResult read = tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", ps});
            EXPECT_EQ(read.exitCode, 0) << ps << ": " << read.out << read.err;
            // The output is searched as well, so that an error message counts even next to an exit
            // code of 0.
            EXPECT_FALSE(contains(read.out + read.err, "Error")) << ps << ": " << read.out << read.err;
        }
        const std::string eps = ReadFile(path("plate1.eps"));
        // 19 is the length of the text compared; the EPSF version after it is left open.
        EXPECT_EQ(eps.compare(0, 19, "%!PS-Adobe-3.0 EPSF"), 0) << eps.substr(0, 40);
        EXPECT_TRUE(contains(eps, "%%BoundingBox: 0 0 612 792\n")) << eps.substr(0, 400);

        // Ghostscript's plates of the input, 36 dpi, 255 for paper.
        separate(corpus(c.file), "gs");
        for (size_t i = 0; i < c.inks.size(); ++i) {
            SCOPED_TRACE(c.inks[i]);
            const std::string n = std::to_string(i + 1);
            // Ghostscript puts the ink's name into the file name, as in gs1(MuddyCyan).tif, where
            // 1 is the page. The conversion makes it a grey file that readPgm understands.
            ASSERT_EQ(tool({"convert", "gs1(" + c.inks[i] + ").tif", "gs" + n + ".pgm"}).exitCode, 0);
            // Antialiasing is off so that soft edges do not add up to a difference. pdftoppm
            // appends the page number to the given name, hence pdf1-1.pgm below.
            ASSERT_EQ(tool({"pdftoppm", "-gray", "-r", "36", "-aa", "no", "-aaVector", "no", "plate" + n + ".pdf",
                            "pdf" + n})
                          .exitCode,
                      0);
            // EPSCrop sets the page to the bounding box; without it the image would have the
            // device's default page size and need not match the reference. 612 x 792 points at 36
            // dpi give 306 x 396 pixels.
            ASSERT_EQ(tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r36", "-dEPSCrop",
                            "-sOutputFile=eps" + n + ".pgm", "plate" + n + ".eps"})
                          .exitCode,
                      0);
            const Grey reference = readPgm(path("gs" + n + ".pgm"));
            // Comparing with an empty string, and not testing for emptiness, puts the measured
            // difference into the failure message.
            EXPECT_EQ(differences(readPgm(path("pdf" + n + "-1.pgm")), reference), "") << "PDF plate";
            EXPECT_EQ(differences(readPgm(path("eps" + n + ".pgm")), reference), "") << "EPS plate";
        }
    }
}

// One script goes through the edge cases of the document and page classes, so that state carried
// from one call to the next is tested too. What the script cannot see, the files and the log, is
// checked after it.
TEST_F(JobTest, TheScriptClassesKeepTheirPromises) {
    const std::string named = corpus("spot/gs__named_colors.pdf");
    // The same page three times gives a document whose pages differ only in their ids, 0 to 2.
    ASSERT_EQ(tool({"qpdf", "--empty", "--pages", named, named, named, "--", "three.pdf"}).exitCode, 0);
    // The upper-case extension is for the script's load of in.PDF.
    fs::copy_file(corpus("spot/gs__spots2.pdf"), path("in.PDF"));
    // Reshape to 10 20 500 700 with a margin of 9 moves the corner to 1 11 and adds 18 to each
    // side: 518 and 718. The crop marks add 16 all round: -15 -5 550 750. An empty text given to
    // fails accepts any error. Two garbage collections are run because Lua calls finalizers in one
    // cycle and frees those objects in a later one; `kept` and `plate` must still save after that.
    RunResult result = runJob(std::string(JobPrelude) + R"(
        local document = zrn.Document()
        check(document:getPagesCount(), 0, "pages before a load")
        fails(function() document:getPage(0) end, "Null document")
        fails(function() document:save("never.pdf") end, "Null document")

        document:load("three.pdf")
        check(document:getPagesCount(), 3, "pages")
        for id = 0, 2 do check(document:getPage(id):getId(), id, "id") end
        local none = document:getPage(3)
        check(none:getId(), -1, "id of no page")
        check(none:isEmpty(), true, "emptiness of no page")
        for _, call in ipairs({ "getMediaBox", "getCropBox", "addCropMarks", "save", "separateSpot" }) do
            fails(function() none[call](none, "x.pdf", true) end, "Null page")
        end
        check(document:getPage(0):isEmpty(), false, "emptiness of a page")

        -- Plates are copies: they keep the id and stay out of the page list.
        local page = document:getPage(1)
        local plate = page:separateSpot("PANTONE 7466 C", true)
        check(plate:getId(), 1, "id of a plate")
        check(document:getPagesCount(), 3, "pages after a plate")
        page:separateMergedSpots({ "PANTONE 7466 C", "Artifex Green" }, false):save("merged.pdf")
        page:separateProcess({ "pantone 7466 c" }, true, true):save("process.pdf")
        page:separateSpot("No such ink", true):save("blank.pdf")
        page:save("source.pdf")

        -- A failed load keeps the document as it was.
        local missing = fails(function() document:load("missing.pdf") end, "")
        check(document:getPagesCount(), 3, "pages after a failed load")

        -- Geometry.
        check(box(page:getMediaBox()), "0 0 612 792", "media box")
        page:reshape({ x = 10, y = 20, width = 500, height = 700 }, 9)
        check(box(page:getMediaBox()), "1 11 518 718", "media box after reshape")
        check(box(page:getBleedBox()), "1 11 518 718", "bleed box after reshape")
        check(box(page:getTrimBox()), "10 20 500 700", "trim box after reshape")
        check(box(page:getArtBox()), "10 20 500 700", "art box after reshape")
        check(box(page:getCropBox()), "0 0 0 0", "crop box after reshape")
        local marked = page:addCropMarks()
        check(box(marked:getMediaBox()), "-15 -5 550 750", "media box with crop marks")
        check(box(page:getMediaBox()), "1 11 518 718", "source media box after addCropMarks")
        marked:save("marked.pdf")
        page:removeObjects({ "", "Rect_1_1" })
        fails(function() page:removeObjects("Rect_1_1") end, "Not a table")
        fails(function() page:reshape({ x = 1, y = 2, width = 3 }, 0) end, "Unknown key: height in height")

        -- Extensions: any case on input, lower case on output.
        fails(function() document:save("out.PDF") end, "Can't save design as: PDF")
        fails(function() page:save("out.PDF") end, "Can't save design page as: PDF")

        -- Pages keep their design when the document moves on.
        local kept = document:getPage(0)
        document:load("in.PDF")
        check(document:getPagesCount(), 1, "pages of the second file")
        document = nil
        collectgarbage()
        collectgarbage()
        kept:separateSpot("PANTONE 7466 C", true):save("kept.pdf")
        plate:save("plate.pdf")
        print("edge cases passed")
    )");
    // A failed check in the script is a Lua error and ends the job, so the exit code stands for
    // all of them.
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    EXPECT_TRUE(contains(result.out, "edge cases passed")) << result.out;
    // The script accepted any error for the missing file; its wording is checked here, in the log.
    EXPECT_TRUE(contains(log(), "Input file [missing.pdf] doesn't exist.")) << log();
    // The refused save must not have created its target.
    EXPECT_FALSE(exists("out.PDF"));
    for (const char* pdf : {"merged.pdf", "process.pdf", "blank.pdf", "source.pdf", "marked.pdf", "kept.pdf",
                            "plate.pdf"}) {
        RunResult check = tool({"qpdf", "--check", pdf});
        EXPECT_EQ(check.exitCode, 0) << pdf << ": " << check.out << check.err;
    }
    // An unknown ink gives a blank plate; the source page keeps its inks.
    ASSERT_EQ(tool({"pdftoppm", "-gray", "-r", "9", "blank.pdf", "blank"}).exitCode, 0);
    const Grey blank = readPgm(path("blank-1.pgm"));
    // min_element of an empty range has no value to read, so this has to stop the test.
    ASSERT_FALSE(blank.pixels.empty());
    // 255 is paper: a lowest value of 255 means that no pixel carries ink.
    EXPECT_EQ(*std::min_element(blank.pixels.begin(), blank.pixels.end()), 255);
    EXPECT_TRUE(contains(ReadFile(path("source.pdf")), "/Separation")) << "the source page still has its inks";
    // The PDF stores corners where the script sees a size: -15 + 550 = 535 and -5 + 750 = 745.
    EXPECT_TRUE(contains(ReadFile(path("marked.pdf")), "/MediaBox [-15 -5 535 745]") ||
                contains(ReadFile(path("marked.pdf")), "-15 -5 535 745"));
}

// Each case is a job of one line that has to fail with exit code 1, a known text in the log and a
// single line on standard error. The input files are prepared first, since the jobs name them
// relative to the working folder.
TEST_F(JobTest, BadInputEndsTheJobWithItsTextInTheLog) {
    // The name promises a PDF and the content does not keep it, so the error has to come from
    // reading the file and not from its extension.
    WriteFile(path("x.pdf"), "This is a text file, not a PDF.\n");
    fs::create_directories(path("folder.pdf"));
    // A PDF whose only page draws nothing.
    ReaderTest::FileBuilder empty;
    empty.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    empty.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    empty.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>");
    // The stream is there but has no bytes: the file is a well-formed PDF, and the job must still
    // refuse it as empty.
    empty.StreamObject(4, "", "");
    empty.StartXRef(empty.Table({0, 1, 2, 3, 4}, "/Size 5 /Root 1 0 R"));
    WriteFile(path("empty.pdf"), empty.Bytes());
    const std::string spots = corpus("spot/gs__spots2.pdf");

    // `what` labels a failure, `job` is the script, `text` must turn up in the log, and `noFile`
    // is a path that must not exist afterwards; an empty one skips that check.
    const struct {
        std::string what;
        std::string job;
        std::string text;
        std::string noFile;
    } cases[] = {
        {"missing file", "zrn.Document():load('missing.pdf')", "Input file [missing.pdf] doesn't exist.", ""},
        {"folder", "zrn.Document():load('resources')", "BadContent: resources: Is a directory", ""},
        {"folder named .pdf", "zrn.Document():load('folder.pdf')", "BadContent: folder.pdf: Is a directory", ""},
        {"text named .pdf", "zrn.Document():load('x.pdf')", "BadContent", ""},
        {"damaged", "zrn.Document():load('" + corpus("damaged/qpdf__bad7.pdf") + "')", "BadContent", ""},
        {"encrypted", "zrn.Document():load('" + corpus("encrypted/qpdf__enc-R3,V2,U=view,O=master.pdf") + "')",
         "EncryptedFile", ""},
        {"empty page", "zrn.Document():load('empty.pdf')", "EmptyFile", ""},
        {"page into a missing folder",
         "local d = zrn.Document() d:load('" + spots + "') d:getPage(0):save('nowhere/page.pdf')",
         "Can't open output file for writing", "nowhere"},
        {"document into a missing folder",
         "local d = zrn.Document() d:load('" + spots + "') d:save('nowhere/document.ps')",
         "Can't open output file for writing", "nowhere"},
        {"upper-case extension", "local d = zrn.Document() d:load('" + spots + "') d:getPage(0):save('out.PDF')",
         "Can't save design page as: PDF", "out.PDF"},
        {"number for a path", "zrn.Document():load(5)", "unable to make cast", ""},
        {"string for a table",
         "local d = zrn.Document() d:load('" + spots + "') d:getPage(0):separateMergedSpots('MuddyCyan', true)",
         "Not a table", ""},
    };
    for (const auto& c : cases) {
        // runJob removes the previous log, so a text found below cannot stem from an earlier case.
        RunResult result = runJob(c.job);
        const std::string text = log();
        EXPECT_EQ(result.exitCode, 1) << c.what << ": " << text;
        EXPECT_TRUE(contains(text, c.text)) << c.what << ": " << text;
        // One line on the terminal, naming the script's line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.what << ": " << result.err;
        // Every script here is a single line, so the line named is always 1.
        EXPECT_TRUE(contains(result.err, "job.lua:1: ")) << c.what << ": " << result.err;
        EXPECT_TRUE(contains(text, "execution failed")) << c.what << ": " << text;
        if (!c.noFile.empty()) {
            // For the saves into a missing folder the path is the folder itself: a failing save
            // may not create it.
            EXPECT_FALSE(exists(c.noFile)) << c.what;
        }
    }

    // An empty user password opens without being given.
    RunResult opened = runJob("local d = zrn.Document() d:load('" +
                              corpus("encrypted/qpdf__encrypted-with-images.pdf") +
                              "') print('pages', d:getPagesCount())");
    EXPECT_EQ(opened.exitCode, 0) << log();
    // Lua's print puts a tab between its arguments. The number of pages is left open.
    EXPECT_TRUE(contains(opened.out, "pages\t")) << opened.out;
}

// The sample job as scripts/run-sample runs it, in a working folder that
// stands for the project root. The program finds the folders the sample
// configuration names in the build's own resources.
TEST_F(JobTest, TheSampleJobWritesEveryPlate) {
    // The link lets the sample's own relative paths, such as examples/config.lua, work from this
    // folder.
    fs::create_symlink(fs::path(VYT_SOURCE_DIR) / "examples", path("examples"));
    // The folder has to exist before the run, because a save into a missing one fails, as the test
    // of bad input shows.
    fs::create_directories(path("build/sample"));
    // Started directly and not through runJob, which would write a script and parameters of its
    // own and passes no --config.
    RunResult result = ProgramRun::Run(
        {VYT_BINARY_DIR "/app/VytUtils", "--config", "examples/config.lua", "--input", "examples/params.json"}, work,
        root);
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    EXPECT_TRUE(contains(result.out, "saved 4 file(s) in build/sample")) << result.out;
    for (const char* pdf : {"page1-Gold.pdf", "page1-PANTONE-485-C.pdf", "page1-process.pdf"}) {
        RunResult check = tool({"qpdf", "--check", std::string("build/sample/") + pdf});
        EXPECT_EQ(check.exitCode, 0) << pdf << ": " << check.out << check.err;
    }
    RunResult eps = tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage",
                          "build/sample/page1-Gold.eps"});
    EXPECT_EQ(eps.exitCode, 0) << eps.out << eps.err;

    // Both inks, the mix included, as Ghostscript separates them.
    separate("build/sample/sample.pdf", "gs");
    // The ink's name finds Ghostscript's plate, the other name the job's file, where hyphens stand
    // for the spaces.
    const struct {
        const char* ink;
        const char* plate;
    } plates[] = {{"Gold", "page1-Gold"}, {"PANTONE 485 C", "page1-PANTONE-485-C"}};
    for (const auto& plate : plates) {
        // Both rounds write to the same gs.pgm and ours-1.pgm. The assertions keep a failed
        // conversion from leaving the first ink's image to be compared for the second.
        ASSERT_EQ(tool({"convert", std::string("gs1(") + plate.ink + ").tif", "gs.pgm"}).exitCode, 0);
        ASSERT_EQ(tool({"pdftoppm", "-gray", "-r", "36", "-aa", "no", "-aaVector", "no",
                        std::string("build/sample/") + plate.plate + ".pdf", "ours"})
                      .exitCode,
                  0);
        EXPECT_EQ(differences(readPgm(path("ours-1.pgm")), readPgm(path("gs.pgm"))), "") << plate.ink;
    }
}

// Entries of the working folder that a save or a run leaves behind when it
// does not end cleanly: temporary files of saves and per-run folders.
std::vector<std::string> leftovers(const std::string& folder) {
    // Looks at the folder's own entries only, not below them. The order is that of the directory,
    // so callers compare the result with an empty list.
    std::vector<std::string> left;
    for (fs::directory_iterator it(folder), end; it != end; ++it) {
        const std::string name = it->path().filename().string();
        // The mark of a temporary file may stand anywhere in a name, while a per-run folder has to
        // start with its own.
        if (name.find(".tmp-") != std::string::npos || name.rfind("qvtd", 0) == 0)
            left.push_back(name);
    }
    return left;
}

// A save that cannot be completed fails the job: exit code 1, the reason on
// standard error, the old file as it was and no temporary file. The file
// size limit (SIGXFSZ ignored, as a batch system sets it) lets the temporary
// PDF through and stops the PostScript output half way.
TEST_F(JobTest, ASaveThatCannotBeCompletedFailsTheJob) {
    const std::string input = corpus("spot/gs__named_colors.pdf");
    // An unlimited run first measures how large the files become, so the limit follows the
    // program's output and no fixed size has to be kept up to date.
    RunResult probe = runJob(R"(
        local d = zrn.Document() d:load(params.input)
        d:getPage(0):save("probe.pdf") d:getPage(0):save("probe.eps") d:save("probe.ps")
    )", "\"input\": \"" + input + "\"");
    ASSERT_EQ(probe.exitCode, 0) << probe.err << log();
    const uintmax_t pdf = fs::file_size(path("probe.pdf"));
    // The smaller of the two PostScript files counts, since one limit has to stop both saves.
    const uintmax_t eps = std::min(fs::file_size(path("probe.eps")), fs::file_size(path("probe.ps")));
    // The limit lies half way between the sizes. With at least 4096 bytes between them it stays
    // some 2048 bytes away from either; sizes of 10000 and 50000 would give 30000.
    ASSERT_LT(pdf + 4096, eps) << "the PostScript output must be larger than the PDF for this test";
    const std::string limit = std::to_string((pdf + eps) / 2);

    // Each message ends in the target's name and a colon; the system's reason follows and is
    // checked apart from it.
    const struct {
        const char* save;
        const char* target;
        const char* message;
    } cases[] = {
        {"d:getPage(0):save('old.eps')", "old.eps", "Can't save design page as: EPS: old.eps: "},
        {"d:save('old.ps')", "old.ps", "Can't save design as: PS: old.ps: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // The target exists before the job, so that the test can tell an untouched file from one
        // cut short or replaced.
        WriteFile(path(c.target), "old content");
        // The run below goes through a shell and not through runJob, so the log is cleared and the
        // job's files are written by hand.
        fs::remove(path("VytUtils.log"));
        WriteFile(path("job.lua"), std::string("local d = zrn.Document() d:load(params.input) ") + c.save);
        WriteFile(path("params.json"), "{\"lua_file\": \"job.lua\", \"input\": \"" + input + "\"}");
        // An ignored signal stays ignored across exec, so the program inherits that: a write
        // beyond the limit then fails with "File too large" where it would otherwise kill the
        // process. The limit applies to each file the program writes.
        RunResult result = tool({"sh", "-c",
                                 "trap '' XFSZ; exec prlimit --fsize=" + limit + " -- " VYT_BINARY_DIR
                                 "/app/VytUtils --input params.json"});
        EXPECT_EQ(result.exitCode, 1) << result.err << log();
        EXPECT_TRUE(contains(result.err, c.message)) << result.err;
        EXPECT_TRUE(contains(result.err, "File too large")) << result.err;
        EXPECT_TRUE(contains(result.err, "job.lua:1: ")) << result.err;
        EXPECT_TRUE(contains(log(), c.message)) << log();
        // No message may claim success for a save that failed.
        EXPECT_FALSE(contains(result.out + log(), "saved"));
        EXPECT_EQ(ReadFile(path(c.target)), "old content");
        // The list is of the working folder, where the targets are too, so it would show a
        // temporary file left next to them.
        EXPECT_EQ(leftovers(work), std::vector<std::string>());
    }
    // Without the limit the same saves are whole files.
    for (const char* saved : {"probe.eps", "probe.ps"}) {
        // These are the files of the first run, made by the same calls, so the failures above come
        // from the limit and not from the saves.
        RunResult read = tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", saved});
        EXPECT_EQ(read.exitCode, 0) << saved << ": " << read.out << read.err;
    }
}

// The same on a full disk: a small file system of its own (a tmpfs mounted
// in a mount namespace of the job, where the system allows one).
TEST_F(JobTest, ASaveOntoAFullDiskFailsTheJob) {
    // A trial of the mount alone: -r maps the user to root in a new user namespace, which many
    // systems or containers forbid. The mount ends with the shell, but the folder `full` is on the
    // real disk and stays for the second mount.
    RunResult allowed = tool({"unshare", "-rm", "sh", "-c", "mkdir -p full && mount -t tmpfs -o size=8k tmpfs full"});
    if (allowed.exitCode != 0)
        GTEST_SKIP() << "no mount namespace here: " << allowed.err;
    WriteFile(path("job.lua"), "local d = zrn.Document() d:load(params.input) d:getPage(0):save('full/old.eps')");
    WriteFile(path("params.json"),
              "{\"lua_file\": \"job.lua\", \"input\": \"" + corpus("spot/gs__named_colors.pdf") + "\"}");
    // The tmpfs goes with the namespace: the shell shows what is left on it.
    RunResult result = tool({"unshare", "-rm", "sh", "-c",
                             "mount -t tmpfs -o size=8k tmpfs full && printf 'old content' > full/old.eps && "
                             "{ " VYT_BINARY_DIR "/app/VytUtils --input params.json; echo \"exit $?\"; } && "
                             "echo \"content $(cat full/old.eps)\" && ls -A full"});
    // The shell prints the program's exit code because its own status is that of the last command,
    // ls.
    EXPECT_TRUE(contains(result.out, "exit 1\n")) << result.out << result.err;
    EXPECT_TRUE(contains(result.err, "Can't save design page as: EPS: full/old.eps: ")) << result.err;
    EXPECT_TRUE(contains(result.err, "No space left on device")) << result.err;
    // The old content is read back inside the namespace, after the failed save. ls -A lists hidden
    // names too, so a temporary file starting with a dot would show.
    EXPECT_TRUE(contains(result.out, "content old content\nold.eps\n")) << result.out;
    // The line above rules out a name listed before old.eps; this one rules out a name listed
    // after it.
    EXPECT_EQ(result.out.substr(result.out.find("old.eps\n")), "old.eps\n") << "nothing but the old file";
}

// A job stopped by a signal removes the save's temporary file and the
// per-run folder: SIGTERM (batch schedulers), SIGINT, SIGHUP end it with
// 128 + the signal; a fault signal with exit code 1 after its report.
TEST_F(JobTest, ASignalDuringASaveLeavesNothingBehind) {
    // The job saves in an endless loop, so there is nearly always a save for the signal to
    // interrupt, and only a signal ends it.
    WriteFile(path("job.lua"), R"(
        local d = zrn.Document() d:load(params.input)
        local page = d:getPage(0)
        while true do page:save("out.eps") page:save("out.pdf") end
    )");
    WriteFile(path("params.json"),
              "{\"lua_file\": \"job.lua\", \"input\": \"" + corpus("spot/gs__named_colors.pdf") + "\"}");
    // Ending by a signal follows the shell's convention: SIGTERM is 15, so the code is 143; SIGINT
    // gives 130 and SIGHUP 129. The empty text for SIGSEGV matches any output, because that report
    // is looked for in the log. SIGSEGV has to stay at index 3, which the retries use.
    const struct {
        const char* name;
        int signal;
        int exitCode;
        const char* err;
    } cases[] = {
        {"SIGTERM", SIGTERM, 128 + SIGTERM, "Stopped by SIGTERM\n"},
        {"SIGINT", SIGINT, 128 + SIGINT, "Stopped by SIGINT\n"},
        {"SIGHUP", SIGHUP, 128 + SIGHUP, "Stopped by SIGHUP\n"},
        {"SIGSEGV", SIGSEGV, 1, ""},
    };
    // The parameter is auto because the struct of the cases has no name. A failed ASSERT inside
    // leaves only this lambda, and the next case still runs.
    const auto stop = [&](const auto& c) {
        SCOPED_TRACE(c.name);
        // Each case on its own: what one leaves is its failure alone.
        for (const std::string& name : leftovers(work))
            fs::remove_all(path(name));
        // Start returns while the job is running; Finish below waits for it and collects its
        // output.
        const pid_t pid = ProgramRun::Start({VYT_BINARY_DIR "/app/VytUtils", "--input", "params.json"}, work, root);
        ASSERT_GT(pid, 0);
        // Wait until a save is under way: its temporary file is there.
        bool saving = false;
        // At most 60000 rounds with a pause of 1 ms, so a slow machine has at least a minute to
        // begin a save.
        for (int i = 0; i < 60000 && !saving; ++i) {
            // A per-run folder is in the list as well, but it does not show that a save has begun;
            // only the temporary name does.
            for (const std::string& name : leftovers(work))
                saving = saving || name.find(".tmp-") != std::string::npos;
            if (!saving)
                usleep(1000);
        }
        // Not an ASSERT: the signal below must be sent in any case, or the endless job would
        // outlive the test.
        EXPECT_TRUE(saving) << "no save seen";
        kill(pid, c.signal);
        RunResult result = ProgramRun::Finish(pid, root);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_TRUE(contains(result.err, c.err)) << result.err;
        // Checked after Finish, when the process has ended and its clean-up with it.
        EXPECT_EQ(leftovers(work), std::vector<std::string>());
    };
    for (const auto& c : cases)
        stop(c);
    // The report after a fault is a best effort: a fault signal sent while
    // the job is inside the allocator ends it without one (the clean-up
    // above holds either way). It must come within a few tries.
    for (int retry = 0; retry < 5 && !contains(log(), "Structured Exception SIGSEGV"); ++retry)
        stop(cases[3]);
    // The signal's exit code was checked in every try; the report has to be there from at least
    // one of them.
    EXPECT_TRUE(contains(log(), "Structured Exception SIGSEGV")) << log();
}

// An installed program runs from any folder: `cmake --install` puts it in
// <prefix>/bin and its resources in <prefix>/share/vytutils, and a job run
// from a user's folder with only a parameter file finds its JSON decoder
// there; the sample configuration finds the installed fonts and tables.
TEST_F(JobTest, AnInstalledProgramRunsFromAnyFolder) {
    const std::string prefix = root + "/prefix";
    // The install step only copies what the build has made, so the whole project has to be built
    // before this test runs.
    RunResult install = tool({"cmake", "--install", VYT_BINARY_DIR, "--prefix", prefix});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    // Both paths are needed by the runs below, so a wrong layout ends the test here with a clear
    // cause.
    ASSERT_TRUE(fs::exists(prefix + "/bin/VytUtils"));
    ASSERT_TRUE(fs::exists(prefix + "/share/vytutils/scripts/JSON.lua"));

    // The folder lies beside the usual working folder and gets no link to the resources, so the
    // program has to find them by itself.
    const std::string user = root + "/user";
    fs::create_directories(user);
    // The script prints the global `resources`, which shows the folder the program has chosen.
    WriteFile(user + "/job.lua", R"(
        local d = zrn.Document() d:load(params.input)
        d:getPage(0):save(params.output)
        print("resources " .. resources)
    )");
    WriteFile(user + "/params.json", "{\"lua_file\": \"job.lua\", \"input\": \"" +
                                         corpus("spot/gs__named_colors.pdf") + "\", \"output\": \"plate.pdf\"}");
    // The program in the build tree goes through the same steps, so that both ways of finding the
    // resources are covered.
    for (const std::string& program : {prefix + "/bin/VytUtils", std::string(VYT_BINARY_DIR "/app/VytUtils")}) {
        SCOPED_TRACE(program);
        // Without this the second program could pass on the plate the first one left.
        fs::remove(user + "/plate.pdf");
        fs::copy_file(fs::path(VYT_SOURCE_DIR) / "examples" / "config.lua", user + "/config.lua",
                      fs::copy_options::overwrite_existing);
        // Run is called directly because runJob is tied to the fixture's folder and rewrites the
        // job's files.
        RunResult result = ProgramRun::Run({program, "--input", "params.json"}, user, root);
        EXPECT_EQ(result.exitCode, 0) << result.err << ReadFile(user + "/VytUtils.log");
        EXPECT_EQ(result.err, "");
        // The installed program must name the share folder of its prefix, the other one the
        // resources of the build. canonical removes links and "..", so the text can be compared as
        // it is.
        const std::string resources = program == prefix + "/bin/VytUtils"
                                          ? fs::canonical(prefix + "/share/vytutils").string()
                                          : fs::canonical(fs::path(VYT_BINARY_DIR) / "resources").string();
        EXPECT_TRUE(contains(result.out, "resources " + resources + "\n")) << result.out;
        // A font or table that the configuration names and the program reports as missing would
        // stand here as an ERROR, even if the job itself succeeded.
        EXPECT_FALSE(contains(ReadFile(user + "/VytUtils.log"), "ERROR")) << ReadFile(user + "/VytUtils.log");
        RunResult check = ProgramRun::Run({"qpdf", "--check", "plate.pdf"}, user, root);
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        // Without a configuration too.
        fs::remove(user + "/config.lua");
        // The parameter file alone has to be enough; here the exit code is the only thing checked.
        result = ProgramRun::Run({program, "--input", "params.json"}, user, root);
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
    // One look after all four runs: neither program may leave a temporary file or a per-run folder
    // with the user.
    EXPECT_EQ(leftovers(user), std::vector<std::string>());
}

} // namespace
