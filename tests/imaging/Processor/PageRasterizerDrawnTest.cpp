// Drawn output: frames converted to outlines, written by the project's export
// and writer and rendered by pdftoppm, against real text in the same font;
// the place of a frame's shadow; a corpus page rendered as a group against
// pdftoppm's rendering of the file. The PNGs stay in the build's drawn-output/.

#include "../ColorManagement/ColorSpaces/CmykRenderChecks.h"
#include "../FontManagement/FontTestSupport.h"
#include "ColorProcessorTestSupport.h"
#include "RasterizerTestSupport.h"

#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/RasterImage/RasterImageReader.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/Text/DivToTextConverter.h"
#include "imaging/Objects/Text/SymbolSpan.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextOnPathIterator.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextServiceSpan.h"
#include "imaging/Objects/TextSpan.h"
#include "imaging/Objects/TextStyle.h"
#include "imaging/Processor/PageRasterizer.h"
#include "pdf/Generating/DocumentGenerator.h"
#include "tests/imaging/Converter/Pdf/From/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace ProcessorTest;

namespace {

// The trailing slash is needed: callers append a bare file name to it. The folder lies in the
// build tree and is not emptied here, so the pictures can be looked at after a run.
const char* const OutputFolder = VYT_BINARY_DIR "/drawn-output/";

// Eight-bit samples, one a pixel, rows packed from the top down. A default one has width 0, which
// is how a failed read shows. The at() method checks no bounds, so callers compare sizes or keep
// off the edges first.
struct Gray {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Parses the header with formatted reads and takes the samples as one block. The result is empty
// for a file that is not binary PGM with a maximum of 255.
Gray readPgm(const std::string& path) {
    Gray gray;
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    file >> magic >> gray.width >> gray.height >> maximum;
    // Exactly one whitespace byte ends the header. Skipping more would eat samples whose value
    // happens to be that of a space or newline.
    file.get();
    // A missing file ends here too: the reads fail and magic stays empty.
    if (magic != "P5" || maximum != 255)
        return Gray();
    gray.pixels.resize(size_t(gray.width) * size_t(gray.height));
    file.read(reinterpret_cast<char*>(gray.pixels.data()), std::streamsize(gray.pixels.size()));
    return gray;
}

// Goes by the exit status alone; the text printed by the command is dropped.
bool haveTool(const std::string& command) {
    std::string output;
    return RenderCheck::Run(command, output) == 0;
}

// Grey pixels of page 1 at the resolution; a PNG of it is kept beside.
Gray renderWithPdftoppm(const std::string& pdf, const std::string& name, int dpi, const std::string& crop = "") {
    // pdftoppm creates no folders, so this one has to exist before the first run.
    boost::filesystem::create_directories(OutputFolder);
    const std::string base = OutputFolder + name;
    std::string output;
    // With -singlefile the output is named base.pgm or base.png with no page number, which is what
    // the read below counts on.
    const std::string options = "/usr/bin/pdftoppm -r " + std::to_string(dpi) + " -singlefile " + crop + " ";
    // EXPECT rather than ASSERT, because ASSERT can only leave a function that returns void. After
    // a failed run the caller still gets a Gray and has to check its size.
    EXPECT_EQ(0, RenderCheck::Run(options + "-gray '" + pdf + "' '" + base + "'", output)) << output;
    EXPECT_EQ(0, RenderCheck::Run(options + "-png '" + pdf + "' '" + base + "'", output)) << output;
    return readPgm(base + ".pgm");
}

// The ink-weighted centre of a rendering, in points from the page's lower
// left corner.
void inkCentre(const Gray& gray, float pageHeight, int dpi, double& x, double& y) {
    double sum = 0, sx = 0, sy = 0;
    for (int row = 0; row < gray.height; ++row)
        for (int col = 0; col < gray.width; ++col) {
            // White paper weighs nothing and black weighs 255, so antialiased edges count in part
            // and the centre is finer than a pixel.
            const double ink = 255 - gray.at(col, row);
            sum += ink;
            // Half a pixel is added to take the pixel's middle: at 150 dpi column 149 lies at
            // 149.5 * 72 / 150 = 71.76 points.
            sx += ink * (col + 0.5) * 72.0 / dpi;
            // Rows run down while the page's y runs up. On a page 300 points high, row 0 at 150
            // dpi lies at 300 - 0.24 = 299.76.
            sy += ink * (pageHeight - (row + 0.5) * 72.0 / dpi);
        }
    // A blank rendering gives 0, 0 instead of a division by zero.
    x = sum > 0 ? sx / sum : 0;
    y = sum > 0 ? sy / sum : 0;
}

// Builds frames of text, converts them to text or outlines and writes them as one-page PDFs. The
// page is shared by all the calls within a test, so each writePage replaces what the one before
// put there.
class PageRasterizerDrawnTest : public ::testing::Test, public Fixture {
protected:
    static constexpr float PageWidth = 400;
    static constexpr float PageHeight = 300;
    // A pixel is 0.48 points at this resolution; tolerances given in points below are to be read
    // against that.
    static constexpr int Dpi = 150;

    // A skip in SetUp keeps the test body from running, so the bodies can use m_font without
    // checking it.
    void SetUp() override {
        VytTest::EnsureLog();
        if (!haveTool("/usr/bin/pdftoppm -v"))
            GTEST_SKIP() << "pdftoppm not installed";
        const std::string path = VytTest::InstalledFont("truetype/dejavu/DejaVuSans.ttf");
        if (path.empty())
            GTEST_SKIP() << "DejaVu Sans not installed";
        m_fontPath = path;
        m_font = VytTest::TestSystemFont::Open({path});
        // The cast is unchecked: it holds as long as the fixture's page comes with the default
        // layout.
        std::static_pointer_cast<DefaultDesignPageLayout>(page->GetLayout())
            ->SetMediaBox(Rect(0, 0, PageWidth, PageHeight));
    }

    std::shared_ptr<TextRange> range(const std::u16string& text, float size, float x, float y) {
        auto r = TextRange::Create();
        r->SetText(text.c_str());
        // Font, size and scales have to be in place before CalcSize measures the text. A caller
        // that changes them later must measure again.
        TextStyleParameters& params = r->GetStyleParameters();
        params.font = m_font;
        params.fontSize = size;
        // Frame coordinates grow downwards, so the matrices that take a frame to the page have a
        // negative d.
        params.yDown = true;
        params.pathStyle.fillColor = colorOf(gray(), {0});
        r->CalcSize();
        r->SetPosition(x, y);
        return r;
    }
    // Puts all lines into one paragraph, one inner list a line. Nothing is laid out here: the
    // units stay where their callers positioned them. It takes TextUnit so that leaders and
    // symbols can stand among ranges.
    static std::shared_ptr<TextDiv> frame(const std::vector<std::vector<std::shared_ptr<TextUnit>>>& lines) {
        auto p = TextParagraph::Create();
        for (const auto& units : lines) {
            auto l = TextLine::Create();
            for (const auto& unit : units)
                l->AddChild(unit);
            p->AddChild(l);
        }
        auto f = TextDiv::Create();
        f->AddChild(p);
        return f;
    }
    // The frame's output, placed on the page by the matrix.
    std::shared_ptr<DesignGroup> convert(const TextDiv& source, const Matrix& toPage, bool outlines) {
        // With outlines false a font that can be embedded stays real text; with true the glyphs
        // become paths.
        DivToTextConverter converter(manager.get(), FontSerializationProperties(outlines));
        converter.SetMatrix(toPage);
        std::shared_ptr<DesignGroup> placed = DesignGroup::Create(0);
        // The converter is told the matrix, but its result stays in frame coordinates and this
        // group does the placing. The shadow test relies on that when it moves the converted
        // children into new groups with the same matrix.
        placed->SetMatrix(toPage);
        placed->AddObject(converter.Convert(source));
        return placed;
    }
    // The page holding only these, written by export and the writer.
    std::string writePage(const std::vector<std::shared_ptr<BaseDesignObject>>& content, const std::string& name) {
        // Without this a second call in the same test would also draw the content of the first,
        // and the shadow and text could not be measured apart.
        page->GetGroup()->GetChildren().clear();
        for (const auto& child : content)
            page->GetGroup()->AddObject(child);
        boost::filesystem::create_directories(OutputFolder);
        const std::string path = OutputFolder + name + ".pdf";
        ConverterToPDFNew::DesignConverter exporter(1);
        PDF::DocumentGenerator::GenerateFile(exporter.ConvertSinglePage(*design, *page), path);
        return path;
    }

    std::string m_fontPath;
    std::shared_ptr<Font> m_font;
};

// Each Text of the group with its matrix to the page, as "span" lines of the
// reference script.
void describeTexts(const DesignGroup& group, const Matrix& toPage, std::ostream& out, int& count) {
    for (const auto& child : group.GetChildren()) {
        // The child's own matrix applies first and the way to the page after it. The matrix of the
        // group passed in is not applied, so a caller who needs it must wrap the group in another.
        Matrix m = child->GetMatrix();
        m.Multiply(toPage);
        if (auto inner = std::dynamic_pointer_cast<DesignGroup>(child)) {
            describeTexts(*inner, m, out, count);
            continue;
        }
        auto object = std::dynamic_pointer_cast<DesignObject>(child);
        auto text = object ? std::dynamic_pointer_cast<Text>(object->GetObject()) : nullptr;
        // Paths and images are passed over; the count tells the caller whether the expected texts
        // were found.
        if (!text)
            continue;
        for (const auto& span : text->GetSpans()) {
            const TextStyle& style = span->GetStyle();
            // Each span line carries its whole placement and says nothing of the span before it,
            // so a span that continues another could not be described. A failed ASSERT leaves only
            // this call; the callers up the recursion go on.
            ASSERT_FALSE(style.continuesPrevious);
            const Matrix& tm = style.matrix;
            out << "span " << m.a << ' ' << m.b << ' ' << m.c << ' ' << m.d << ' ' << m.e << ' ' << m.f << ' '
                << style.fontSize << ' ' << style.horizontalScaling << ' ' << style.charSpacing << ' '
                << style.wordSpacing << ' ' << style.rise << ' ' << tm.a << ' ' << tm.b << ' ' << tm.c << ' '
                << tm.d << ' ' << tm.e << ' ' << tm.f << "\nchars";
            const icu::UnicodeString& chars = span->GetUnicodeText();
            for (int32_t i = 0; i < chars.length(); ++i) {
                // Characters go out as decimal codes, so spaces and braces need no quoting: Q is
                // written as 81. Only printable ASCII, 32 to 126, is let through.
                ASSERT_TRUE(chars[i] >= 32 && chars[i] < 127) << int(chars[i]);
                out << ' ' << int(chars[i]);
            }
            out << "\noffsets";
            for (float offset : span->GetCharOffsets())
                out << ' ' << offset;
            out << '\n';
            ++count;
        }
    }
}

// Outlines drawn by export against the same characters as real text where
// the text form of the frame puts them: two lines, two sizes, scaled
// characters and a scaled frame.
TEST_F(PageRasterizerDrawnTest, GlyphOutlinesDrawLikeTheFont) {
    if (!haveTool("/usr/bin/python3 -c 'import fontTools'"))
        GTEST_SKIP() << "python3-fonttools not installed";
    // The kerning pairs in AVAWToy and the braces and digits of the second line make errors in
    // advances or glyph choice show as shifted or wrong shapes.
    auto first = range(u"Hamburgefonstiv AVAWToy", 24, 0, 30);
    auto second = range(u"Quick {brown} fox: 0123 jumps!", 36, 0, 80);
    // The two scales differ so that a mix-up of the axes would show. They change the measured
    // size, hence the second CalcSize.
    second->GetStyleParameters().horizontalScale = 0.8f;
    second->GetStyleParameters().verticalScale = 1.1f;
    second->CalcSize();
    second->SetPosition(0, 80);
    auto source = frame({{first}, {second}});
    // Shrinks to 0.9, turns y upwards and moves the origin to (20, 260). The frame point (0, 80)
    // lands at (20, 260 - 72) = (20, 188).
    const Matrix toPage(0.9f, 0, 0, -0.9f, 20, PageHeight - 40);

    // Text and outlines are converted from the same frame with the same matrix, so what differs
    // between the renderings comes from how glyphs are drawn.
    std::shared_ptr<DesignGroup> texts = convert(*source, toPage, false);
    std::ostringstream spans;
    spans << "page " << PageWidth << ' ' << PageHeight << "\nfont " << m_fontPath << '\n';
    int count = 0;
    {
        // describeTexts leaves out the matrix of the group it is given. The empty holder makes the
        // placing group a child, so that toPage is counted, and counted once.
        std::shared_ptr<DesignGroup> holder = DesignGroup::Create(0);
        holder->AddObject(texts);
        describeTexts(*holder, Matrix(), spans, count);
    }
    ASSERT_EQ(2, count) << "the font is drawn as text when it can be embedded";
    const std::string spanFile = std::string(OutputFolder) + "glyphs-reference.txt";
    boost::filesystem::create_directories(OutputFolder);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the script reads it.
    std::ofstream(spanFile) << spans.str();
    const std::string referencePdf = std::string(OutputFolder) + "glyphs-reference.pdf";
    std::string output;
    // The script's path is relative: the test has to run from the folder that holds tests/.
    ASSERT_EQ(0, RenderCheck::Run("/usr/bin/python3 tests/imaging/Processor/reference-text-pdf.py '" + spanFile +
                                      "' '" + referencePdf + "'",
                                  output))
        << output;

    const std::string outlinesPdf = writePage({convert(*source, toPage, true)}, "glyphs-outlines");
    Gray reference = renderWithPdftoppm(referencePdf, "glyphs-reference", Dpi);
    Gray drawn = renderWithPdftoppm(outlinesPdf, "glyphs-outlines", Dpi);
    // The loops index both pictures by the reference's size. Two failed reads would also agree, as
    // 0 by 0, and are caught by the inked count further down.
    ASSERT_EQ(reference.width, drawn.width);
    ASSERT_EQ(reference.height, drawn.height);
    // Outlines come from glyphs autohinted at 100 pixels per em (within 1.5
    // units of the font's own), and poppler draws text from FreeType's glyph
    // bitmaps placed on a coarser grid: edges may move by up to a pixel here.
    // A pixel is off when it differs by more than 25 % from every pixel of
    // the other rendering within that pixel.
    size_t inked = 0, off = 0, offAnywhere = 0;
    // Reads a 3 by 3 block of b, so x and y must keep one pixel off each edge. With a at 200, a
    // block whose nearest value is 130 is far (70 over the limit of 64), while one pixel of 140 in
    // it is enough to pass.
    auto farFromAll = [](const Gray& a, const Gray& b, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (std::abs(int(a.at(x, y)) - int(b.at(x + dx, y + dy))) <= 64)
                    return false;
        return true;
    };
    // The outermost pixels are left out to keep the neighbour reads inside both pictures.
    for (int y = 1; y + 1 < reference.height; ++y)
        for (int x = 1; x + 1 < reference.width; ++x) {
            if (reference.at(x, y) < 255 || drawn.at(x, y) < 255)
                ++inked;
            // Counted for the printed line only; no check depends on it.
            if (std::abs(int(reference.at(x, y)) - int(drawn.at(x, y))) > 64)
                ++offAnywhere;
            // Both directions are needed. A thin stroke missing from the outlines is found from
            // the reference's side; an extra one only from the drawn side, since white reference
            // pixels still find white neighbours beside it.
            if (farFromAll(reference, drawn, x, y) || farFromAll(drawn, reference, x, y))
                ++off;
        }
    // Two blank pages would agree perfectly, so a minimum of ink is asked for first.
    EXPECT_GT(inked, 5000u);
    // Measured: about 24 % of the inked pixels off in place and 8 % within a
    // pixel, on the vertical edges of stems (autohinted stem widths against
    // FreeType's bitmaps at quarter-pixel positions).
    EXPECT_LE(off, inked / 10) << off << " of " << inked << " inked pixels differ by more than 25 %";
    // Printed on success as well, so that a drift towards the limit can be seen before it is
    // reached.
    std::printf("glyph outlines against text: %zu of %zu inked pixels off by more than 25 %% in place, %zu within a "
                "pixel\n",
                offAnywhere, inked, off);
}

// A page of the frame's forms in outline mode; the shadowed frame's shadow,
// rendered apart, sits on its text moved by the offset.
TEST_F(PageRasterizerDrawnTest, ShadowSitsOnItsTextMovedByTheOffset) {
    RasterizerTest::TempFolder temp;
    // No scaling here: a shadow offset in frame units is the same number of points on the page,
    // with y turned over.
    const Matrix toPage(1, 0, 0, -1, 30, PageHeight - 20);

    auto total = range(u"Total", 16, 0, 20);
    total->GetStyleParameters().underline = true;
    auto leader = TextServiceSpan::Create(TextServiceSpan::KindFill, 80);
    leader->SetFillChar(u'.');
    // Starts after the measured width of the first range plus the 80 units of the dotted leader.
    auto price = range(u"12", 16, total->GetWidth() + 80, 20);

    auto symbol = SymbolSpan::Create(u"art/Sample.TIFF");
    symbol->SetSymbol(DesignObject::Create(RasterImageReader::ReadFile(
        "../shared/corpus/images/gs__minisblack-2c-8b-alpha.tiff", manager, 0, true)));
    symbol->GetStyleParameters().font = m_font;
    symbol->GetStyleParameters().fontSize = 20;
    symbol->GetStyleParameters().yDown = true;
    // Measured before the next range asks for its width to stand 5 units to the right.
    symbol->CalcSize();
    symbol->SetPosition(0, 60);
    auto logo = range(u"logo", 16, symbol->GetWidth() + 5, 60);

    std::shared_ptr<Path> circle = Path::Create();
    // The usual factor for drawing a quarter circle with one cubic curve. For radius 50 the
    // control points lie 27.615 from the ends: the first arc runs from (240, 150) by (240,
    // 122.385) and (262.385, 100) to (290, 100).
    const float k = 0.5523f * 50, cx = 290, cy = 150;
    // Four arcs, each starting where the last one ended, lead back to (240, 150).
    circle->AddSegment(PathSegment(PathSegmentMoveTo, cx - 50, cy));
    circle->AddSegment(PathSegment(PathSegmentCurveTo, cx - 50, cy - k, cx - k, cy - 50, cx, cy - 50));
    circle->AddSegment(PathSegment(PathSegmentCurveTo, cx + k, cy - 50, cx + 50, cy - k, cx + 50, cy));
    circle->AddSegment(PathSegment(PathSegmentCurveTo, cx + 50, cy + k, cx + k, cy + 50, cx, cy + 50));
    circle->AddSegment(PathSegment(PathSegmentCurveTo, cx - k, cy + 50, cx - 50, cy + k, cx - 50, cy));
    auto onCircle = frame({{range(u"around a circle we go", 14, 0, 0)}});
    auto iterator = TextOnPathIterator::Create();
    iterator->SetPath(*circle);
    // The iterator is attached before the frame is measured, so that CalcSize works with the path
    // in place.
    onCircle->SetTextOnPathIterator(iterator);
    onCircle->CalcSize();

    auto shadowed = frame({{range(u"Shadow", 30, 0, 150)}});
    shadowed->SetDropShadow(true);
    shadowed->SetShadowBlur(2);
    // To the right by 3 and, since the frame's y grows downwards, down by 4.
    shadowed->SetShadowOffsetX(3);
    shadowed->SetShadowOffsetY(4);

    // Kept in a variable because it is used twice: drawn on the full page, then taken apart into
    // shadow and text.
    std::shared_ptr<DesignGroup> shadowedOutput = convert(*shadowed, toPage, true);
    writePage({convert(*frame({{total, leader, price}, {symbol, logo}}), toPage, true),
               convert(*onCircle, toPage, true), shadowedOutput},
              "frames-page");
    Gray whole = renderWithPdftoppm(std::string(OutputFolder) + "frames-page.pdf", "frames-page", Dpi);
    // The full page is only checked to have rendered; its picture is there for the eye.
    ASSERT_GT(whole.width, 0);

    // The converted frame: the shadow group first, then the outlines.
    auto converted = std::dynamic_pointer_cast<DesignGroup>(shadowedOutput->GetChildren().at(0));
    ASSERT_TRUE(converted);
    // One child would mean that either the shadow or the text is absent, and one of the two
    // centres would be that of a blank page.
    ASSERT_GE(converted->GetChildren().size(), 2u);
    auto shadowGroup = std::dynamic_pointer_cast<DesignGroup>(converted->GetChildren().front());
    ASSERT_TRUE(shadowGroup);
    // Taken out of their placing group, the children lose its matrix, so both new groups set it
    // again.
    std::shared_ptr<DesignGroup> shadowOnly = DesignGroup::Create(0);
    shadowOnly->SetMatrix(toPage);
    shadowOnly->AddObject(shadowGroup);
    std::shared_ptr<DesignGroup> textOnly = DesignGroup::Create(0);
    textOnly->SetMatrix(toPage);
    // Starts at 1 because child 0 is the shadow.
    for (size_t i = 1; i < converted->GetChildren().size(); ++i)
        textOnly->AddObject(converted->GetChildren()[i]);

    const std::string shadowPdf = writePage({shadowOnly}, "frames-shadow");
    // The blurred shadow reaches the PDF as an image. Without one the page is blank and its centre
    // would be 0, 0.
    if (RasterizerTest::FileText(shadowPdf).find("/Image") == std::string::npos)
        GTEST_SKIP() << "export writes no images yet: the shadow is not drawn";
    Gray shadowInk = renderWithPdftoppm(shadowPdf, "frames-shadow", Dpi);
    Gray textInk = renderWithPdftoppm(writePage({textOnly}, "frames-text"), "frames-text", Dpi);
    double sx, sy, tx, ty;
    inkCentre(shadowInk, PageHeight, Dpi, sx, sy);
    inkCentre(textInk, PageHeight, Dpi, tx, ty);
    // Blur spreads the ink evenly to all sides and leaves the centre in place, so only the offset
    // counts. The tolerance of 0.5 points is about one pixel.
    EXPECT_NEAR(sx, tx + 3, 0.5);
    // Minus, because inkCentre measures y upwards and the shadow falls below its text.
    EXPECT_NEAR(sy, ty - 4, 0.5);
}

// Corpus pages imported as form groups and rendered alone at 72 dpi, against
// pdftoppm's rendering of the file over the group's box (the page's media
// box). Pages of paths only: export writes no text, images or patterns yet.
TEST_F(PageRasterizerDrawnTest, CorpusPageAsGroupLikePdftoppm) {
    RasterizerTest::TempFolder temp;
    // Set before the loop, since each importer takes its font manager from the design.
    design->SetFontManager(FontManager::Create());
    const char* const files[] = {
        "icc/verapdf__veraPDF_test_suite_6-2-4-2-t01-pass-a.pdf",
        "spot/verapdf__veraPDF_test_suite_6-2-4-4-t03-pass-a.pdf",
        "transparency/verapdf__veraPDF_test_suite_6-2-10-t01-pass-a.pdf",
        // Tiling and shading patterns.
        "shading/pdfium__bug_42271010.pdf",
    };
    for (const char* name : files) {
        const std::string file = std::string("../shared/corpus/") + name;
        std::shared_ptr<PDF::Document> document = ImportTest::ReadPdfFile(file);
        ASSERT_TRUE(document) << name;
        ConverterFromPDF::DesignConverter importer;
        importer.SetColorManager(manager);
        importer.SetFontManager(design->GetFontManager());
        std::shared_ptr<DesignGroup> group = importer.ImportPage(design, document, 0);
        ASSERT_TRUE(group) << name;
        ASSERT_EQ(3, group->GetKind()) << name;
        const Rect box = group->GetBoundingBox();

        // Left at its default of 72 dpi, which makes a point a pixel and matches the -r 72 given
        // to pdftoppm.
        PageRasterizer rasterizer(manager.get());
        std::shared_ptr<RasterImage> image = rasterizer.RasterizeGroup(*group);
        RasterizerTest::Pixels ours(*image, *manager, "RGB");
        const std::string base = std::string(OutputFolder) + boost::filesystem::path(name).stem().string();
        boost::filesystem::create_directories(OutputFolder);
        {
            // Written ahead of the comparisons, so our picture is there to look at when one of
            // them fails.
            std::ofstream ppm(base + "-group.ppm", std::ios::binary);
            ppm << "P6 " << ours.width << ' ' << ours.height << " 255\n";
            ppm.write(reinterpret_cast<const char*>(ours.bytes.data()), std::streamsize(ours.bytes.size()));
        }
        // Rounds the box to the nearest pixel, as the rasterizer does, instead of leaving the size
        // to pdftoppm: 595.28 by 841.89 becomes 595 by 842.
        const std::string crop = "-x 0 -y 0 -W " + std::to_string(int(box.Width() + 0.5f)) + " -H " +
                                 std::to_string(int(box.Height() + 0.5f));
        std::string output;
        ASSERT_EQ(0, RenderCheck::Run("/usr/bin/pdftoppm -r 72 -singlefile " + crop + " '" + file + "' '" + base +
                                          "-pdftoppm'",
                                      output))
            << output;
        std::ifstream ppm(base + "-pdftoppm.ppm", std::ios::binary);
        std::string magic;
        int width = 0, height = 0, maximum = 0;
        ppm >> magic >> width >> height >> maximum;
        ppm.get();
        // The loop below walks both buffers with one index, so the sizes must agree first.
        ASSERT_EQ(ours.width, width) << name;
        ASSERT_EQ(ours.height, height) << name;
        std::vector<uint8_t> theirs(size_t(width) * size_t(height) * 3);
        ppm.read(reinterpret_cast<char*>(theirs.data()), std::streamsize(theirs.size()));
        size_t off = 0, inked = 0;
        for (size_t pixel = 0; pixel < size_t(width) * size_t(height); ++pixel) {
            bool differs = false, ink = false;
            for (size_t c = 0; c < 3; ++c) {
                // A pixel counts once, however many of its channels differ. Five steps of 255 are
                // the 2 % named in the message.
                differs = differs || std::abs(int(theirs[pixel * 3 + c]) - int(ours.bytes[pixel * 3 + c])) > 5;
                ink = ink || theirs[pixel * 3 + c] != 255;
            }
            off += differs;
            inked += ink;
        }
        // Keeps a pair of blank pages from passing.
        EXPECT_GT(inked, 100u) << name;
        // At most one pixel in a thousand may be off: a page of 595 by 842 has 500990 pixels and
        // so allows 500.
        EXPECT_LE(off * 1000, size_t(width) * size_t(height)) << name << ": " << off << " pixels differ by more than 2 %";
    }
}

} // namespace
