#include "EpsTestSupport.h"

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Eps/From/DesignConverter.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignPageLayout.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Processor/DocumentFileLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using EpsTest::FakeGhostscript;
using EpsTest::GhostscriptRun;
using EpsTest::Thrown;
using ZRN::ConverterFromEPS::DesignConverter;

// Makes a design for ImportPage to add to, with colour and font managers of its own whose parents
// are the shared test managers.
std::shared_ptr<ZRN::Design> newDesign() {
    std::shared_ptr<ZRN::Design> design = ZRN::Design::Create();
    design->SetColorManager(ZRN::ColorManager::Create(DocumentFileTest::managers().colors));
    design->SetFontManager(ZRN::FontManager::Create(DocumentFileTest::managers().fonts));
    return design;
}

// The order counts, because the whole vector is compared. The output entry is at index 11; the
// test picks the generated file name out of there before it can build this list.
std::vector<std::string> expectedVector(const std::string& output, const std::string& input) {
    return {"-q",
            "-dSAFER",
            "-dBATCH",
            "-dNOPAUSE",
            "-sDEVICE=pdfwrite",
            "-dEPSCrop",
            "-dAutoRotatePages=/None",
            "-dAutoFilterColorImages=false",
            "-dAutoFilterGrayImages=false",
            "-dColorImageFilter=/FlateEncode",
            "-dGrayImageFilter=/FlateEncode",
            "-sOutputFile=" + output,
            input};
}

// The current folder for one scope.
class InFolder {
public:
    // The initialiser saves the old folder before the body changes it. The current folder belongs
    // to the whole process, so an object of this class affects all code that runs during its
    // scope.
    explicit InFolder(const std::string& folder) : m_previous(boost::filesystem::current_path().string()) {
        boost::filesystem::current_path(folder);
    }
    // As a destructor this also runs when a conversion throws, so later tests don't start in the
    // wrong folder.
    ~InFolder() { boost::filesystem::current_path(m_previous); }

private:
    std::string m_previous;
};

TEST(EpsImport, GhostscriptGetsTheVectorWithAbsolutePaths) {
    FakeGhostscript gs;
    // '%' in the per-run folder is doubled for Ghostscript's output name.
    const std::string base = VytTest::TempDir() + "/per%d cent";
    boost::filesystem::create_directories(base);
    GhostscriptRun run(gs.Folder(), base);
    const std::string inputFolder = VytTest::TempDir();
    // A name that reads like an option: given relative, it goes absolute.
    const std::string name = "-sDEVICE=nullpage odd.EPS";
    DocumentFileTest::writeFile(inputFolder + "/" + name, "%!PS\n");
    std::shared_ptr<ZRN::Design> design;
    {
        // The relative name has a meaning only inside this block. The old folder is back before
        // the design is examined.
        InFolder here(inputFolder);
        DesignConverter converter;
        design = converter.Convert(name);
    }
    ASSERT_TRUE(design);
    EXPECT_EQ(design->GetPages().size(), 2u);

    std::vector<std::string> args = gs.Arguments();
    // Stops the test here if the count is off, since args[11] is read next.
    ASSERT_EQ(args.size(), 13u);
    const std::string output = args[11].substr(std::string("-sOutputFile=").size());
    // rfind with position 0 can match only at the start, so here and below it works as a "starts
    // with" test.
    EXPECT_EQ(output.rfind(run.Folder(), 0), std::string::npos) << "the % is not doubled: " << output;
    std::string doubled = run.Folder();
    // Doubles just the first '%', which is enough as long as the folder's path holds only the one
    // from "per%d cent".
    doubled.replace(doubled.find('%'), 1, "%%");
    EXPECT_EQ(output.rfind(doubled, 0), 0u) << output;
    EXPECT_EQ(output.substr(output.size() - 4), ".pdf");
    boost::system::error_code ignored;
    // The system reports the current folder with symbolic links resolved, so the expected path
    // needs the same form to match when the temporary folder is reached through a link.
    const std::string absoluteInput =
        boost::filesystem::canonical(inputFolder, ignored).string() + "/" + name;
    EXPECT_EQ(args, expectedVector(output, absoluteInput));
    // Ghostscript's temporary files go into a folder of the call inside the
    // per-run folder, gone afterwards.
    const std::string environment = gs.Environment();
    // The script records TMPDIR, TEMP and TMP with bars between them. The first is cut out and the
    // next check demands that all three name the same folder.
    const std::string folder = environment.substr(0, environment.find('|'));
    EXPECT_EQ(environment, folder + "|" + folder + "|" + folder);
    EXPECT_EQ(folder.rfind(run.Folder() + "gs", 0), 0u) << folder;
    EXPECT_FALSE(boost::filesystem::exists(folder));
    // The PDF is gone once imported; the design still reads its data.
    EXPECT_EQ(run.Leftovers(), "");
}

TEST(EpsImport, SuccessIsExitZeroAndANonEmptyPdf) {
    FakeGhostscript gs;
    GhostscriptRun run(gs.Folder());
    const std::string input = VytTest::TempDir() + "/in.eps";
    DocumentFileTest::writeFile(input, "%!PS\n");
    struct Case {
        const char* mode;
        bool converts;
    };
    // The modes separate the two conditions: "empty" exits 0 but leaves a PDF of no bytes,
    // "valid3" writes a good PDF but exits 3. "fail" matches no branch of the script, so it writes
    // nothing and exits 1.
    const Case cases[] = {{"valid", true}, {"empty", false}, {"valid3", false}, {"fail", false}};
    for (const Case& c : cases) {
        gs.SetMode(c.mode);
        std::shared_ptr<ZRN::Design> target = newDesign();
        std::shared_ptr<ZRN::Design> converted;
        std::shared_ptr<ZRN::DesignGroup> page;
        const std::string convertError = Thrown([&] { converted = DesignConverter().Convert(input); });
        const std::string importError = Thrown([&] { page = DesignConverter().ImportPage(target, input, 0); });
        if (c.converts) {
            EXPECT_EQ(convertError, "") << c.mode;
            EXPECT_EQ(importError, "") << c.mode;
            ASSERT_TRUE(page) << c.mode;
            EXPECT_EQ(page->GetKind(), 3) << c.mode;
            const ZRN::Rect box = page->GetBoundingBox();
            EXPECT_EQ(box.Width(), 200.0f);
            EXPECT_EQ(box.Height(), 100.0f);
        } else {
            // An exit code other than 0 fails both entries, whatever was written.
            EXPECT_EQ(convertError, "Can't convert PS file to PDF") << c.mode;
            EXPECT_EQ(importError, "Can't convert PS file to PDF") << c.mode;
        }
        EXPECT_EQ(run.Leftovers(), "") << c.mode;
    }
    // An empty name has its own message in both entries, distinct from the conversion error that
    // the mode still set, "fail", would give.
    EXPECT_EQ(Thrown([&] { DesignConverter().Convert(""); }), "Empty file name");
    EXPECT_EQ(Thrown([&] { DesignConverter().ImportPage(newDesign(), "", 0); }), "Empty file name");
}

TEST(EpsImport, MissingProgramCannotBeStarted) {
    GhostscriptRun run(VytTest::TempDir() + "/");
    const std::string input = VytTest::TempDir() + "/in.ps";
    DocumentFileTest::writeFile(input, "%!PS\n");
    EXPECT_EQ(Thrown([&] { DesignConverter().Convert(input); }), "Can't create process");
    EXPECT_EQ(run.Leftovers(), "");
}

TEST(EpsImport, LoaderReadsEveryPageOfPostScript) {
    FakeGhostscript gs;
    GhostscriptRun run(gs.Folder());
    const std::string folder = VytTest::TempDir();
    // Each call uses a new loader and overwrites error, which is therefore empty after a success.
    // When Load throws, design stays null and the caller sees both the null and the message.
    auto load = [](const std::string& path, std::string& error) {
        ZRN::DocumentFileLoader loader;
        loader.SetColorManager(DocumentFileTest::managers().colors);
        loader.SetFontManager(DocumentFileTest::managers().fonts);
        std::shared_ptr<ZRN::Design> design;
        error = Thrown([&] { design = loader.Load(path, true); });
        return design;
    };
    // Any case of the extension reaches the PostScript reader; pages keep
    // their order with ids from 0.
    for (const char* name : {"in.ps", "in.EPS", "in.Eps", "in.pS"}) {
        const std::string path = folder + "/" + name;
        DocumentFileTest::writeFile(path, "%!PS\n");
        std::string error;
        std::shared_ptr<ZRN::Design> design = load(path, error);
        ASSERT_TRUE(design) << name << ": " << error;
        ASSERT_EQ(design->GetPages().size(), 2u) << name;
        for (int id = 0; id < 2; ++id)
            EXPECT_EQ(design->GetPages()[id]->GetId(), id) << name;
        EXPECT_EQ(design->GetFileName(), path);
        // The design has managers of its own, children of the loader's.
        EXPECT_NE(design->GetColorManager(), DocumentFileTest::managers().colors);
    }
    // Nothing drawn: "EmptyFile"; no conversion: the converter's words.
    ImportTest::PageEntry blank;
    blank.entries = "/MediaBox [0 0 200 100]";
    blank.hasContent = false;
    // The mode is still "valid", so this conversion succeeds and the failure comes from importing
    // a page without content.
    gs.SetPdf(ImportTest::SmallPdf({blank}));
    const std::string path = folder + "/in.ps";
    std::string error;
    EXPECT_FALSE(load(path, error));
    // The loader names the file after the error's name.
    EXPECT_EQ(error.rfind("EmptyFile", 0), 0u) << error;
    // Now the conversion itself fails, and its message has to reach both the caller and the log.
    gs.SetMode("empty");
    EXPECT_FALSE(load(path, error));
    EXPECT_EQ(error.rfind("Can't convert PS file to PDF", 0), 0u) << error;
    EXPECT_NE(VytTest::LogText().find("Can't convert PS file to PDF"), std::string::npos);
    EXPECT_EQ(run.Leftovers(), "");
}

TEST(EpsImport, RealGhostscriptConvertsPagesAndRefusesWhatFails) {
    if (!EpsTest::HasGhostscript())
        GTEST_SKIP() << "no Ghostscript";
    GhostscriptRun run(EpsTest::RealGhostscriptFolder());
    const std::string folder = VytTest::TempDir();
    // Writes a file into the test's folder and returns its full path, ready for Convert or for use
    // inside another script.
    auto write = [&](const std::string& name, const std::string& text) {
        DocumentFileTest::writeFile(folder + "/" + name, text);
        return folder + "/" + name;
    };
    // Three pages of different sizes, one upright page wider than high.
    const std::string pages = write("three pages.ps",
                                    "%!PS\n"
                                    "<< /PageSize [200 100] >> setpagedevice 0 0 1 setrgbcolor 10 10 50 50 rectfill "
                                    "(Ghostscript talks) print flush showpage\n"
                                    "<< /PageSize [300 150] >> setpagedevice 20 20 50 50 rectfill showpage\n"
                                    "<< /PageSize [400 200] >> setpagedevice 30 30 50 50 rectfill showpage\n");
    // Ghostscript's printed text has to end up in the log and not on this process's output. Thrown
    // catches the exceptions it knows, so the capture is closed before the first assertion can
    // leave the test.
    testing::internal::CaptureStdout();
    std::shared_ptr<ZRN::Design> design;
    const std::string error = Thrown([&] { design = DesignConverter().Convert(pages); });
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(error, "");
    ASSERT_EQ(design->GetPages().size(), 3u);
    // Each height is half its width, as in 300 by 150, so a page that was rotated or cropped to
    // its small square would miss the 0.5 tolerance.
    const float widths[] = {200, 300, 400};
    for (size_t i = 0; i < 3; ++i) {
        const ZRN::Rect box = design->GetPages()[i]->GetLayout()->GetMediaBox();
        EXPECT_NEAR(box.Width(), widths[i], 0.5f) << i;
        EXPECT_NEAR(box.Height(), widths[i] / 2, 0.5f) << i;
    }
    EXPECT_EQ(printed.find("Ghostscript talks"), std::string::npos);
    EXPECT_NE(VytTest::LogText().find("Process output: Ghostscript talks"), std::string::npos);
    EXPECT_EQ(run.Leftovers(), "");

    // PostScript may neither write beside the per-run folder nor read a
    // neighbour: -dSAFER.
    write("neighbour.txt", "secret\n");
    // This path lies outside the per-run folder. Both scripts would finish with a page if the file
    // access were allowed, so the error shows that it was refused; the writer's target is also
    // checked for absence below.
    const std::string written = folder + "/written.txt";
    const std::string writer = write("writer.ps", "%!PS\n(" + written + ") (w) file (x) writestring showpage\n");
    const std::string reader =
        write("reader.ps", "%!PS\n(" + folder + "/neighbour.txt) (r) file 100 string readstring pop pop showpage\n");
    for (const std::string& path : {writer, reader})
        EXPECT_EQ(Thrown([&] { DesignConverter().Convert(path); }), "Can't convert PS file to PDF") << path;
    EXPECT_FALSE(boost::filesystem::exists(written));

    // A file that never ends is stopped when its time runs out.
    const std::string endless = write("endless.ps", "%!PS\n{} loop\n");
    // A named converter is needed here because the limit is kept on the object that later runs
    // Convert.
    DesignConverter converter;
    converter.SetTimeLimit(2);
    // A steady clock ignores changes of the system time. The bound of 30 seconds is far above the
    // limit, leaving room for a slow machine while still catching a run that is never stopped.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Thrown([&] { converter.Convert(endless); }), "Can't convert PS file to PDF");
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count(), 30);
    EXPECT_EQ(run.Leftovers(), "");

    // Not PostScript at all.
    const std::string text = write("text.eps", "just some words\n");
    EXPECT_EQ(Thrown([&] { DesignConverter().ImportPage(newDesign(), text, 0); }), "Can't convert PS file to PDF");
    EXPECT_EQ(run.Leftovers(), "");
}

} // namespace
