/*
 * Runs the document loader on real files and checks what comes back: the design with its pages, or
 * the failure's message, kind and code. A test writes an input into a temporary folder or takes
 * one from the corpus, then hands its path to load, which catches what the loader raises and
 * returns it as plain fields, so success and failure are checked in the same way. Log text is
 * searched only after a load, since load sets the log up first. The tests share one TIFF, made on
 * first use by ImageMagick's convert, and the run's colour and font managers.
 */
#include "DocumentFileTestSupport.h"

#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignPageLayout.h"
#include "imaging/Objects/RasterImage/RasterImage.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DocumentFileTest::Loaded;
using DocumentFileTest::load;

// Three frames of 600 x 300 pixels at 300 dpi.
const std::string& threeFrameTiff() {
    // The static is filled on the first call and keeps its path for the rest of the run, so
    // convert runs once however many tests use the file. Callers must copy the file and leave the
    // original as it is.
    static const std::string path = [] {
        std::string file = VytTest::TempDir() + "/frames.tif";
        std::string output;
        // The unit has to be given with the density: 300 is read as pixels per inch, and the page
        // sizes tested below follow from it. The three xc: images become three frames of one TIFF,
        // in this order.
        const int status = DocumentFileTest::run("convert -size 600x300 xc:gray50 xc:white xc:black -units "
                                                 "PixelsPerInch -density 300 -depth 8 -compress none " + file,
                                                 output);
        // A failed convert is reported here with its output, but the path is still returned and
        // kept, so later tests that use the file fail as well.
        EXPECT_EQ(status, 0) << output;
        return file;
    }();
    return path;
}

// A failed load counts as 0 pages, so a case can state its outcome as one number and no null
// design is read.
size_t pagesOf(const Loaded& loaded) {
    return loaded.design ? loaded.design->GetPages().size() : 0;
}

TEST(DocumentFileLoader, ExtensionChoosesTheReaderWithoutRegardToCase) {
    const std::string folder = VytTest::TempDir();
    const std::string pdf = DocumentFileTest::boxesPdf(2);
    struct Case {
        std::string name;
        bool tiff;
        size_t pages;      // 0: the load fails
        std::string error; // part of the failure's message
    };
    // The bytes and the name vary apart from each other. The same PDF goes under PDF, PostScript
    // and image names, and the same TIFF loads with three pages as .jpeg or with no extension at
    // all, so among raster files the extension does not have to match the content.
    const std::vector<Case> cases = {
        {"in.pdf", false, 2, ""},
        {"in.PDF", false, 2, ""},
        {"in.pDf", false, 2, ""},
        // The fake system service runs no Ghostscript: no PDF comes of it.
        {"in.ps", false, 0, "Can't convert PS file to PDF"},
        {"in.EPS", false, 0, "Can't convert PS file to PDF"},
        {"in.eps", false, 0, "Can't convert PS file to PDF"},
        {"in.TSVG", false, 0, "TSVG"},
        {"frames.tif", true, 3, ""},
        {"frames.TIFF", true, 3, ""},
        {"frames.jpeg", true, 3, ""},
        {"frames", true, 3, ""},
        // A PDF under a raster name reaches the raster readers, which refuse it.
        {"in.png", false, 0, "Not a raster image file"},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name;
        if (c.tiff)
            DocumentFileTest::copyFile(threeFrameTiff(), path);
        else
            DocumentFileTest::writeFile(path, pdf);
        Loaded loaded = load(path);
        EXPECT_EQ(pagesOf(loaded), c.pages) << c.name << ": " << loaded.error;
        if (c.pages > 0) {
            EXPECT_EQ(loaded.design->GetFileName(), path) << c.name;
            EXPECT_EQ(loaded.code, 0) << c.name;
        } else {
            // Only a part of the message is compared here, unlike the tests below that check the
            // whole text.
            EXPECT_NE(loaded.error.find(c.error), std::string::npos) << c.name << ": " << loaded.error;
            // These failures reach load as something other than a ServerError and share the code
            // OtherFailure; the named failures tested below are ServerErrors with codes of their
            // own.
            EXPECT_FALSE(loaded.serverError) << c.name;
            EXPECT_EQ(loaded.code, ZRN::DocumentFileLoader::OtherFailure) << c.name;
        }
    }
}

// Size in points is pixels / dpi * 72: 600 / 300 * 72 = 144 wide and 300 / 300 * 72 = 72 high.
TEST(DocumentFileLoader, EveryRasterFrameBecomesAPageSizedByItsResolution) {
    Loaded loaded = load(threeFrameTiff());
    ASSERT_TRUE(loaded.design) << loaded.error;
    ASSERT_EQ(loaded.design->GetPages().size(), 3u);
    // Ids count from 0 in page order, without gaps, across the frames of one file.
    int expectedId = 0;
    for (const auto& page : loaded.design->GetPages()) {
        EXPECT_EQ(page->GetId(), expectedId++);
        const ZRN::Rect media = page->GetLayout()->GetMediaBox();
        EXPECT_FLOAT_EQ(media.x0, 0.0f);
        EXPECT_FLOAT_EQ(media.y0, 0.0f);
        EXPECT_FLOAT_EQ(media.x1, 144.0f);
        EXPECT_FLOAT_EQ(media.y1, 72.0f);
        // The loader sets no crop box for a raster page, so the media box alone gives its size.
        EXPECT_TRUE(page->GetLayout()->GetCropBox().IsEmpty());
        const auto& children = page->GetGroup()->GetChildren();
        // This stops the test before children[0] is read from an empty group.
        ASSERT_EQ(children.size(), 1u);
        auto object = std::dynamic_pointer_cast<ZRN::DesignObject>(children[0]);
        ASSERT_TRUE(object);
        EXPECT_TRUE(std::dynamic_pointer_cast<ZRN::RasterImage>(object->GetObject()));
        // The matrix scales the unit square to the whole page: the corner (1, 1) lands on (144,
        // 72) and, with e and f at 0, (0, 0) stays at the page's origin. The picture therefore
        // covers the media box exactly.
        const ZRN::Matrix& matrix = object->GetMatrix();
        EXPECT_FLOAT_EQ(matrix.a, 144.0f);
        EXPECT_FLOAT_EQ(matrix.b, 0.0f);
        EXPECT_FLOAT_EQ(matrix.c, 0.0f);
        EXPECT_FLOAT_EQ(matrix.d, 72.0f);
        EXPECT_FLOAT_EQ(matrix.e, 0.0f);
        EXPECT_FLOAT_EQ(matrix.f, 0.0f);
    }
    // The design's managers are its own, not the run's.
    EXPECT_TRUE(loaded.design->GetColorManager());
    // load gives the loader the run's managers, so getting the same pointers back would mean that
    // every loaded design shares one set.
    EXPECT_NE(loaded.design->GetColorManager(), DocumentFileTest::managers().colors);
    EXPECT_NE(loaded.design->GetFontManager(), DocumentFileTest::managers().fonts);
}

TEST(DocumentFileLoader, AMissingFileIsLoggedAndNamedEmpty) {
    const std::string path = VytTest::TempDir() + "/missing.pdf";
    Loaded loaded = load(path);
    EXPECT_FALSE(loaded.design);
    EXPECT_TRUE(loaded.serverError);
    // No name: the path and the system's reason.
    EXPECT_EQ(loaded.error, path + ": No such file or directory");
    EXPECT_EQ(loaded.code, ZRN::DocumentFileLoader::FileNotFound);
    // The log line is worded differently from the exception's message, so each is checked on its
    // own.
    EXPECT_NE(VytTest::LogText().find("Input file [" + path + "] doesn't exist."), std::string::npos);
}

TEST(DocumentFileLoader, BadInputIsNamed) {
    const std::string folder = VytTest::TempDir();
    DocumentFileTest::writeFile(folder + "/x.pdf", "This is a plain text file, not a PDF.\n");
    // A page that has a size but no content stream: the file is a well-formed PDF, yet it counts
    // as empty input.
    ImportTest::PageEntry empty;
    empty.entries = "/MediaBox [0 0 200 100]";
    empty.hasContent = false;
    DocumentFileTest::writeFile(folder + "/empty.pdf", ImportTest::SmallPdf({empty}));
    struct Case {
        std::string path;
        std::string name;
        int code;
    };
    // One name can cover several codes: a file without a PDF header and a damaged PDF are both
    // BadContent, and only the code tells them apart. The encrypted files are loaded here with no
    // password set, which gives EncryptedFile rather than InvalidPassword.
    const std::vector<Case> cases = {
        {folder + "/x.pdf", "BadContent", ZRN::DocumentFileLoader::NoPdfHeader},
        {DocumentFileTest::corpus("damaged/qpdf__bad7.pdf"), "BadContent", ZRN::DocumentFileLoader::NoPdfDocument},
        {DocumentFileTest::corpus("encrypted/qpdf__enc-R3,V2,U=view,O=master.pdf"), "EncryptedFile",
         ZRN::DocumentFileLoader::EncryptedFile},
        {DocumentFileTest::corpus("encrypted/qpdf__enc-XI-R6,V5,U=view,O=master.pdf"), "EncryptedFile",
         ZRN::DocumentFileLoader::EncryptedFile},
        {folder + "/empty.pdf", "EmptyFile", ZRN::DocumentFileLoader::EmptyFile},
    };
    for (const Case& c : cases) {
        Loaded loaded = load(c.path);
        EXPECT_FALSE(loaded.design) << c.path;
        EXPECT_TRUE(loaded.serverError) << c.path << ": " << loaded.error;
        EXPECT_EQ(loaded.error, c.name + ": " + c.path);
        EXPECT_EQ(loaded.code, c.code) << c.path;
    }
    // Empty input is refused only when asked.
    Loaded kept = load(folder + "/empty.pdf", nullptr, false);
    // The same file that was refused in the loop now loads with its one page, because the third
    // argument of load turns the refusal off.
    ASSERT_TRUE(kept.design) << kept.error;
    EXPECT_EQ(kept.design->GetPages().size(), 1u);
    // An empty user password opens a file like any other.
    Loaded open = load(DocumentFileTest::corpus("encrypted/qpdf__encrypted-with-images.pdf"));
    EXPECT_TRUE(open.design) << open.error;
    EXPECT_GT(pagesOf(open), 0u);
}

// A folder, whatever its name, and other files that are no regular file are
// refused before any reader sees them.
TEST(DocumentFileLoader, WhatIsNoFileIsBadContent) {
    const std::string folder = VytTest::TempDir();
    // A folder with a .pdf name shows that the kind of file is checked before the extension picks
    // a reader.
    boost::filesystem::create_directories(folder + "/pages.pdf");
    boost::filesystem::create_directories(folder + "/scans");
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {folder, "Is a directory"},
        {folder + "/pages.pdf", "Is a directory"},
        {folder + "/scans", "Is a directory"},
        {"/dev/zero", "Not a regular file"},
    };
    // /dev/zero never reaches an end, so a reader that opened it would not return; the refusal has
    // to come from the file's type and not from its content.
    for (const auto& c : cases) {
        Loaded loaded = load(c.path);
        EXPECT_FALSE(loaded.design) << c.path;
        EXPECT_TRUE(loaded.serverError) << c.path << ": " << loaded.error;
        EXPECT_EQ(loaded.error, "BadContent: " + c.path + ": " + c.reason);
        // There is no separate code for folders and devices: they share NoPdfDocument with damaged
        // PDFs, and the reason in the message makes the difference.
        EXPECT_EQ(loaded.code, ZRN::DocumentFileLoader::NoPdfDocument) << c.path;
        EXPECT_NE(VytTest::LogText().find("Input file [" + c.path + "] is not a file."), std::string::npos) << c.path;
    }
}

// Either password of a file, the user's or the owner's, opens it, with the older RC4 encryption as
// with AES-256. Once a password has been set, a failure is InvalidPassword, where the same files
// give EncryptedFile when none was set.
TEST(DocumentFileLoader, PasswordsOfTheLoader) {
    const std::string rc4 = DocumentFileTest::corpus("encrypted/qpdf__enc-R3,V2,U=view,O=master.pdf");
    const std::string aes256 = DocumentFileTest::corpus("encrypted/qpdf__enc-XI-R6,V5,U=view,O=master.pdf");
    struct Case {
        std::string path;
        std::string password;
        std::string name; // empty: loads
        int code;
    };
    const std::vector<Case> cases = {
        {rc4, "view", "", 0},
        {rc4, "master", "", 0},
        {rc4, "wrong", "InvalidPassword", ZRN::DocumentFileLoader::InvalidPassword},
        {rc4, "", "InvalidPassword", ZRN::DocumentFileLoader::InvalidPassword},
        {aes256, "view", "", 0},
        {aes256, "master", "", 0},
        {aes256, "wrong", "InvalidPassword", ZRN::DocumentFileLoader::InvalidPassword},
    };
    for (const Case& c : cases) {
        // The address is passed in each case, so load calls SetPassword every time; a null pointer
        // would skip that call.
        Loaded loaded = load(c.path, &c.password);
        EXPECT_EQ(loaded.code, c.code) << c.path << " / " << c.password << ": " << loaded.error;
        if (c.name.empty()) {
            EXPECT_GT(pagesOf(loaded), 0u) << c.password << ": " << loaded.error;
        } else {
            EXPECT_FALSE(loaded.design);
            EXPECT_TRUE(loaded.serverError) << c.password;
            EXPECT_EQ(loaded.error, c.name + ": " + c.path) << c.password;
        }
    }
    EXPECT_NE(VytTest::LogText().find("Invalid password for PDF file: " + rc4), std::string::npos);
}

// Drawing, scripting and document coders of the image library never see an
// input file: each of these would leave a file behind if its coder ran.
TEST(DocumentFileLoader, OnlyRasterCodersReadUnknownExtensions) {
    const std::string folder = VytTest::TempDir();
    // A prefix for files that must not appear. The MSL script and the PostScript program name such
    // a file as their output, each with its own suffix, so a leftover tells which one ran.
    const std::string marker = folder + "/ran";
    struct Case {
        std::string name;
        std::string content;
    };
    const std::vector<Case> cases = {
        {"a.msl", "<?xml version=\"1.0\"?><image size=\"4x4\"><write filename=\"" + marker + "-msl.png\"/></image>"},
        {"a.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" "
                  "height=\"4\"/></svg>"},
        {"a.mvg", "push graphic-context\nviewbox 0 0 4 4\nfill red\nrectangle 0,0 4,4\npop graphic-context\n"},
        {"a.ps", "%!PS\n(" + marker + "-ps) (w) file closefile showpage\n"},
        {"a.dat", DocumentFileTest::boxesPdf(1)},
        {"a.txt", "text:" + marker + "\n"},
        {"a", "just some words\n"},
    };
    for (const Case& c : cases) {
        // Under its own name and under an image's.
        for (const std::string& name : {c.name, c.name + ".png"}) {
            // Only the plain name is skipped. The same program as a.ps.png is still loaded, and
            // must be refused as no raster image.
            if (name == "a.ps")
                continue; // PostScript has its own reader
            const std::string path = folder + "/" + name;
            DocumentFileTest::writeFile(path, c.content);
            Loaded loaded = load(path);
            EXPECT_FALSE(loaded.design) << name;
            EXPECT_NE(loaded.error.find("Not a raster image file"), std::string::npos) << name << ": "
                                                                                      << loaded.error;
        }
    }
    // The refusals above are not enough alone, as a coder could write its file first and fail
    // afterwards. The folder is therefore checked once all loads are done.
    EXPECT_FALSE(DocumentFileTest::exists(marker + "-msl.png"));
    EXPECT_FALSE(DocumentFileTest::exists(marker + "-ps"));
}

} // namespace
