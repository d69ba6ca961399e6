// Facts the preflighter finds on pages built in the test.

#include "imaging/Processor/ColorProcessorTestSupport.h"

#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageDescriptor.h"
#include "imaging/Processor/PagePreflightReport.h"
#include "imaging/Processor/PreflightReport.h"
#include "imaging/Processor/Preflighter.h"

#include <gtest/gtest.h>

using namespace ProcessorTest;

namespace {

// One page under construction: tests add images and paths, then call report() to preflight what is
// there. The fixture stays reachable for tests that also need the design or the page layout.
struct Page {
    Fixture f;

    // An image of w x h pixels placed by the matrix.
    void image(int w, int h, int bits, const Matrix& placement) {
        // The depth also picks the colour space: 1-bit images are grey, others RGB. The tests rely
        // on this to get both bitmap and colour images.
        RasterImageDescriptor descriptor;
        descriptor.width = w;
        descriptor.height = h;
        descriptor.bitsPerComponent = bits;
        descriptor.colorSpace = bits == 1 ? f.gray() : f.rgb();
        std::shared_ptr<DesignObject> object = f.add(RasterImage::Create(descriptor));
        object->SetMatrix(placement);
    }
    // Adds a path filled with the given colour. With clip set, the same geometry serves as a
    // clipping path, which the content type test expects not to count as content.
    std::shared_ptr<Path> path(const ColorInstance& fill, bool clip = false) {
        std::shared_ptr<Path> p = f.addPath(fill);
        p->AddSegment(PathSegment(PathSegmentMoveTo, 0, 0));
        p->AddSegment(PathSegment(PathSegmentLineTo, 10, 0));
        p->GetPathStyle().clip = clip;
        return p;
    }
    // Makes a new preflighter for each call, so nothing adds up between calls. It visits the page
    // alone, which is therefore entry 0 of the report.
    std::shared_ptr<PagePreflightReport> report() {
        Preflighter preflighter(f.design, false);
        f.page->Apply(preflighter);
        return preflighter.GetReport()->GetPageReport(0);
    }
};

TEST(Preflighter, ImageResolutionAndArea) {
    Page p;
    // 300 x 150 pixels on 144 x 72 points, turned a quarter: 150 dpi, 2 sq in.
    p.image(300, 150, 8, Matrix(0, 144, -72, 0, 100, 100));
    std::shared_ptr<PagePreflightReport> r = p.report();
    // The image's width runs along (0, 144), which is 2 inches, and its height along (-72, 0), 1
    // inch: 300 / 2 and 150 / 1 both give 150. The matrix diagonal is zero here, so the lengths
    // must come from the whole edge vectors.
    EXPECT_FLOAT_EQ(r->minColorImagesResolution, 150);
    EXPECT_FLOAT_EQ(r->totalImagesArea, 2);
    EXPECT_EQ(r->contentType, 1);
    EXPECT_TRUE(r->rasterImage);
}

TEST(Preflighter, MinimumsPerKindSkippingImagesOfNoExtent) {
    const struct {
        // Resolution is 300 pixels over width / 72 inches: 144 points give 150, 72 give 300, 36
        // give 600 and 108 give 200. An expected 0 means that no image of that kind was measured.
        // The second case puts the image without extent first, so it must not become the starting
        // minimum either.
        std::vector<std::pair<int, float>> images; // bits, placed width of 300 pixels
        float color;
        float bitmap;
    } cases[] = {
        {{{8, 144}, {8, 0}, {8, 72}}, 150, 0}, // no extent leaves the minimum alone
        {{{8, 0}, {8, 72}}, 300, 0},
        {{{1, 36}, {8, 108}}, 200, 600},
    };
    for (const auto& c : cases) {
        Page p;
        for (const auto& image : c.images)
            p.image(300, 300, image.first, Matrix(image.second, 0, 0, image.second, 0, 0));
        std::shared_ptr<PagePreflightReport> r = p.report();
        EXPECT_FLOAT_EQ(r->minColorImagesResolution, c.color);
        EXPECT_FLOAT_EQ(r->minBitmapImagesResolution, c.bitmap);
    }
}

TEST(Preflighter, ContentTypeAndProcessColours) {
    const struct {
        // Objects in painting order: c is a clipping path, p a filled path, i an image. A lone
        // image is 1, a path 2, and an image joined by a path or by a second image is 3, in either
        // order.
        const char* order;
        int type;
    } cases[] = {{"", 0}, {"c", 0}, {"p", 2}, {"i", 1}, {"ip", 3}, {"pi", 3}, {"ii", 3}};
    for (const auto& c : cases) {
        Page p;
        for (const char* k = c.order; *k; ++k) {
            if (*k == 'i')
                p.image(10, 10, 8, Matrix(10, 0, 0, 10, 0, 0));
            else
                p.path(colorOf(p.f.cmyk(), {0.5f, 0.5f, 0, 0}), *k == 'c');
        }
        EXPECT_EQ(p.report()->contentType, c.type) << c.order;
    }
    Fixture f;
    // Two non-zero CMYK inks make a process colour. A single ink, a grey, a spot colour and an
    // empty colour do not.
    EXPECT_TRUE(Preflighter::isProcessColor(colorOf(f.cmyk(), {0.5f, 0.5f, 0, 0})));
    EXPECT_FALSE(Preflighter::isProcessColor(colorOf(f.cmyk(), {1, 0, 0, 0})));
    EXPECT_FALSE(Preflighter::isProcessColor(colorOf(f.gray(), {0.5f})));
    EXPECT_FALSE(Preflighter::isProcessColor(colorOf(f.separation("Gold"), {1})));
    EXPECT_FALSE(Preflighter::isProcessColor(ColorInstance()));
}

TEST(Preflighter, TransparencyBoxesAndDocumentFacts) {
    Page p;
    p.path(colorOf(p.f.cmyk(), {0.5f, 0.5f, 0, 0}))->GetPathStyle().fillAlpha = 0.5f;
    // The cast to a reference throws if the page has another kind of layout, so the test cannot go
    // on with the boxes unset.
    auto& layout = dynamic_cast<DefaultDesignPageLayout&>(*p.f.page->GetLayout());
    layout.SetMediaBox(Rect(0, 0, 612, 792));
    layout.SetTrimBox(Rect(10, 20, 110, 70));
    p.f.design->GetInfo().creator = u"Maker";
    // Encryption reaches the report through a text property of the design, not through a flag.
    p.f.design->GetInfo().properties["%IsEncrypted"] = "true";

    // Here the preflighter gets no design up front and is applied to the design itself. That walk
    // reaches both the document information and the page.
    Preflighter preflighter(nullptr, false);
    p.f.design->Apply(preflighter);
    std::shared_ptr<PreflightReport> report = preflighter.GetReport();
    ASSERT_EQ(report->pages.size(), 1u);
    const PagePreflightReport& r = *report->pages[0];
    EXPECT_TRUE(r.containsTransparency);
    EXPECT_TRUE(r.containsProcessColoredPaths);
    EXPECT_EQ(r.width, 612);
    EXPECT_EQ(r.bleedBox.y1, 792);             // empty: the media box
    EXPECT_EQ(r.trimBox.x1, 110);              // as stored
    EXPECT_TRUE(r.artBox.IsEmpty());           // not made up from the trim box
    EXPECT_TRUE(r.cropBox.IsEmpty());
    EXPECT_EQ(report->creator, u"Maker");
    EXPECT_TRUE(report->isEncrypted);
    // Valid indexes run from 0 to pages.size() - 1, so with one page both 1 and -1 throw.
    EXPECT_THROW(report->GetPageReport(1), std::exception);
    EXPECT_THROW(report->GetPageReport(-1), std::exception);
}

// Handing the design to the constructor is not enough to fill in the creator. Only the page is
// visited here, so the report has a page entry but no document facts.
TEST(Preflighter, OnePageAloneLeavesTheDocumentFactsEmpty) {
    Page p;
    p.f.design->GetInfo().creator = u"Maker";
    Preflighter preflighter(p.f.design, false);
    p.f.page->Apply(preflighter);
    EXPECT_TRUE(preflighter.GetReport()->creator.empty());
    EXPECT_EQ(preflighter.GetReport()->pages.size(), 1u);
    EXPECT_EQ(messageOf([] { PreflightReport::Create()->GetLastPage(); }), "Empty pages list");
}

} // namespace
