/*
 * Loads files through the image loader and checks what kind of content comes back, how a raster is
 * scaled and placed, and which texts the failures carry. Apart from one encrypted PDF, the input
 * is written at run time into temporary folders. Every load gets a new design with its own
 * managers. The tests that do not need Ghostscript install a fake system service before they load;
 * the last one runs the real program.
 */
#include "ImageFileSupport.h"

#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/ImageLoader.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "tests/imaging/Converter/Eps/EpsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using EpsTest::Thrown;

// What a load gave: "group" (kind 3, MediaBox bounds), "raster" or the failure.
std::string loadKind(const std::string& path) {
    // The loader gets a bare pointer, so this local must keep the design alive until the load is
    // done.
    std::shared_ptr<ZRN::Design> design = ImageFileTest::NewDesign();
    std::shared_ptr<ZRN::BaseDesignObject> content;
    std::string error = Thrown([&] { content = ZRN::ImageLoader(design.get()).Load(path); });
    if (!error.empty())
        return error;
    // A group of another kind gets a text of its own, so it cannot pass for the expected kind 3.
    if (auto group = std::dynamic_pointer_cast<ZRN::DesignGroup>(content))
        return group->GetKind() == 3 ? "group" : "other group";
    if (auto object = std::dynamic_pointer_cast<ZRN::DesignObject>(content))
        if (std::dynamic_pointer_cast<ZRN::RasterImage>(object->GetObject()))
            return "raster";
    // Also reached when the load returned null without throwing.
    return "other";
}

TEST(ImageLoader, TrimmedExtensionChoosesTheReaderInAnyCase) {
    VytTest::FakeSystemService::Install();
    const std::string pdf = DocumentFileTest::boxesPdf(1);
    const std::string png = DocumentFileTest::fileText(ImageFileTest::Raster("p.png", 20, 10, 72));
    const std::string folder = VytTest::TempDir();
    struct Case {
        std::string name;
        const std::string& bytes;
        std::string expected;
    };
    // Only the last extension counts, so x.pdf.png is a raster, and neither case nor a trailing
    // space matters. The EPS names hold PDF bytes: that they fail in the conversion shows that the
    // name, not the content, chooses the reader.
    const std::vector<Case> cases = {
        {"x.pdf", pdf, "group"},
        {"x.Pdf ", pdf, "group"},
        {"x.PDF", pdf, "group"},
        {"x.png", png, "raster"},
        {"x.pdf.png", png, "raster"},
        // No dot: a raster image.
        {"xpdf", png, "raster"},
        // Text named as a PDF.
        {"text.pdf", "just some words\n", "Can't parse PDF file: " + folder + "/text.pdf"},
        // EPS goes through Ghostscript, which the fake service never runs.
        {"x.eps", pdf, "Can't convert PS file to PDF"},
        {"x.Ps", pdf, "Can't convert PS file to PDF"},
    };
    for (const Case& c : cases) {
        DocumentFileTest::writeFile(folder + "/" + c.name, c.bytes);
        EXPECT_EQ(loadKind(folder + "/" + c.name), c.expected) << c.name;
    }
    // An empty name is refused with its own text, unlike a name whose file does not exist.
    EXPECT_EQ(loadKind(""), "Null or empty file name");
    EXPECT_EQ(loadKind(folder + "/missing.pdf"), "Can't open input file for reading");
}

TEST(ImageLoader, EncryptedPdfIsRefused) {
    VytTest::FakeSystemService::Install();
    const std::string path = DocumentFileTest::corpus("encrypted/pdfium__encrypted.pdf");
    EXPECT_EQ(loadKind(path), "Encrypted PDF file: " + path);
}

TEST(ImageLoader, RasterIsSizedInPointsWithItsFirstRowAtTheTop) {
    VytTest::FakeSystemService::Install();
    struct Case {
        int width, height, dpi;
        float points[2];
    };
    const Case cases[] = {
        {300, 150, 300, {72, 36}},
        {300, 150, 150, {144, 72}},
        // Without a resolution: 72 dpi, a pixel a point.
        {30, 20, 0, {30, 20}},
    };
    for (const Case& c : cases) {
        const std::string path = ImageFileTest::Raster("r.png", c.width, c.height, c.dpi);
        std::shared_ptr<ZRN::Design> design = ImageFileTest::NewDesign();
        auto object = std::dynamic_pointer_cast<ZRN::DesignObject>(ZRN::ImageLoader(design.get()).Load(path));
        ASSERT_TRUE(object) << c.dpi;
        const ZRN::Matrix& m = object->GetMatrix();
        // The matrix maps a unit square to points, with pixels * 72 / dpi for each side. 300 by
        // 150 pixels at 300 dpi give 300 * 72 / 300 = 72 by 36 points; at 150 dpi they give 144 by
        // 72.
        EXPECT_FLOAT_EQ(m.a, c.points[0]) << c.dpi;
        // The height is negative and the offset equal to it, which turns the image over: with a
        // height of 36, y = 0 lands at 36, the top, and y = 1 at -36 + 36 = 0.
        EXPECT_FLOAT_EQ(m.d, -c.points[1]) << c.dpi;
        EXPECT_FLOAT_EQ(m.f, c.points[1]) << c.dpi;
        EXPECT_EQ(m.b, 0.0f);
        EXPECT_EQ(m.c, 0.0f);
        EXPECT_EQ(m.e, 0.0f);
    }
}

TEST(ImageLoader, EpsPageThroughGhostscript) {
    // Only the real program can do this conversion, so a machine without it skips the test instead
    // of failing.
    if (!EpsTest::HasGhostscript())
        GTEST_SKIP() << "no Ghostscript";
    EpsTest::GhostscriptRun run(EpsTest::RealGhostscriptFolder());
    const std::string path = VytTest::TempDir() + "/box.eps";
    DocumentFileTest::writeFile(path, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 110 70\n"
                                      "0 0 1 setrgbcolor 10 20 100 50 rectfill\n%%EOF\n");
    std::shared_ptr<ZRN::Design> design = ImageFileTest::NewDesign();
    auto group = std::dynamic_pointer_cast<ZRN::DesignGroup>(ZRN::ImageLoader(design.get()).Load(path));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetKind(), 3);
    // The bounding box 10 20 110 70 is 110 - 10 = 100 wide and 70 - 20 = 50 high, and the
    // rectangle fills it exactly. The size may be off by half a point; the position is not
    // checked.
    EXPECT_NEAR(group->GetBoundingBox().Width(), 100.0f, 0.5f);
    EXPECT_NEAR(group->GetBoundingBox().Height(), 50.0f, 0.5f);
    EXPECT_EQ(run.Leftovers(), "");
}

} // namespace
