// Frame shadows: the canvas scale and its limits, the shadow image's pixels
// and soft mask, where the shadow lands, and symbol rasters.

#include "../../FontManagement/FontTestSupport.h"
#include "../../Processor/ColorProcessorTestSupport.h"
#include "../../Processor/RasterizerTestSupport.h"
#include "TextTestFont.h"

#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/CompositePath.h"
#include "imaging/Objects/RasterImage/Canvas.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageReader.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "imaging/Objects/Text/DivToTextConverter.h"
#include "imaging/Objects/Text/SymbolSpan.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextOnPathIterator.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ProcessorTest;

namespace {

// One conversion taken apart for the tests. output is the converter's whole result, group its
// first child when that child is a DesignGroup, and objects the image objects inside that group.
// When a text frame gets no shadow, group is null and objects stays empty.
struct Shadows {
    std::shared_ptr<DesignGroup> output;
    std::shared_ptr<DesignGroup> group;
    std::vector<std::shared_ptr<DesignObject>> objects;
};

// Shared set-up for the shadow tests. range() makes a measured and placed text unit, frame() wraps
// units in a div with its shadow switched on, and convert() runs the converter and picks the
// shadow group out of the result. Units have to be measured before they go into a frame, because
// frame() does no layout and the canvas size follows from each unit's width and height.
class TextShadowTest : public ::testing::Test {
protected:
    void SetUp() override {
        VytTest::EnsureLog();
        std::string path = VytTest::InstalledFont("truetype/dejavu/DejaVuSans.ttf");
        // The tests compare canvases with real glyph metrics, so they are skipped without the
        // font. A skip in SetUp also keeps the test body from running with a null m_font.
        if (path.empty())
            GTEST_SKIP() << "DejaVu Sans not installed";
        m_font = VytTest::TestSystemFont::Open({path});
    }

    std::shared_ptr<TextRange> range(const std::u16string& text, float size = 20) {
        auto r = TextRange::Create();
        r->SetText(text.c_str());
        r->GetStyleParameters().font = m_font;
        r->GetStyleParameters().fontSize = size;
        r->GetStyleParameters().yDown = true;
        // Text, font and size have to be set by now: this call works out the width and height that
        // the canvas sizes are later compared with.
        r->CalcSize();
        r->SetPosition(10, 30);
        return r;
    }
    // Nests the units bottom-up as line, paragraph and div. An empty list is fine for tests that
    // only want the scale. The blur may be negative or not a number, as some tests check just
    // that.
    std::shared_ptr<TextDiv> frame(const std::vector<std::shared_ptr<TextUnit>>& units, float blur = 0) {
        auto l = TextLine::Create();
        for (const auto& unit : units)
            l->AddChild(unit);
        auto p = TextParagraph::Create();
        p->AddChild(l);
        auto fr = TextDiv::Create();
        fr->AddChild(p);
        fr->SetDropShadow(true);
        fr->SetShadowBlur(blur);
        // These two offsets are behind the +3 and -4 in the position checks. The y offset counts
        // downwards while page y grows upwards, hence the change of sign.
        fr->SetShadowOffsetX(3);
        fr->SetShadowOffsetY(4);
        return fr;
    }
    // The matrix is the frame-to-page transform, and outlines asks for the text as paths instead
    // of font text. A fresh converter is used for each call, so nothing carries over from one
    // conversion to the next.
    Shadows convert(const TextDiv& source, const Matrix& matrix = Matrix(), bool outlines = false) {
        DivToTextConverter converter(f.manager.get(), FontSerializationProperties(outlines));
        converter.SetMatrix(matrix);
        Shadows result;
        result.output = converter.Convert(source);
        const auto& children = result.output->GetChildren();
        // Shadows are expected in front of everything else, so only the first child is looked at.
        // A symbol can be drawn as a group too, which means that a null group proves "no shadow"
        // for text frames only.
        if (!children.empty())
            result.group = std::dynamic_pointer_cast<DesignGroup>(children.front());
        if (result.group)
            for (const auto& child : result.group->GetChildren())
                result.objects.push_back(std::dynamic_pointer_cast<DesignObject>(child));
        return result;
    }
    static std::shared_ptr<RasterImage> imageOf(const std::shared_ptr<DesignObject>& object) {
        return std::dynamic_pointer_cast<RasterImage>(object->GetObject());
    }

    Fixture f;
    std::shared_ptr<Font> m_font;
};

TEST_F(TextShadowTest, ScaleOfTheCanvas) {
    struct Case {
        float scale, blur;
        bool usable;
        float dpi, pad, sigma;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The dpi is 600 times the matrix scale. The blur is given in page units, so pad, in frame
    // units, is twice the blur divided by the scale, and sigma is the blur in pixels. For scale 2
    // and blur 3 there are 1200 / 72 = 16.67 pixels per unit, pad is 2 * 3 / 2 = 3 and sigma is 3
    // / 2 * 16.67 = 25.
    const Case cases[] = {
        {1, 0, true, 600, 0, 0},
        {2, 3, true, 1200, 3, 25},
        {1, 3, true, 600, 6, 25},
        {1, -2, true, 600, 0, 0},  // a negative blur counts as none
        {0, 1, false, 0, 0, 0},    // a frame shrunk to nothing
        {1, nan, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto fr = frame({}, c.blur);
        DivToTextConverter converter(f.manager.get(), FontSerializationProperties());
        converter.SetMatrix(Matrix(c.scale, 0, 0, c.scale, 0, 0));
        // shadowScale is given only a unit's width and height. The blur reaches it through the
        // converter, which takes it from the frame, so Convert has to run first.
        converter.Convert(*fr);
        DivToTextConverter::ShadowScale s;
        ASSERT_EQ(converter.shadowScale(10, 10, s), c.usable) << c.scale << " " << c.blur;
        // For a refused scale the return value is the whole result; the fields of s are not looked
        // at.
        if (!c.usable)
            continue;
        EXPECT_FLOAT_EQ(s.dpi, c.dpi);
        EXPECT_FLOAT_EQ(s.pad, c.pad);
        EXPECT_NEAR(s.sigma, c.sigma, 1e-4);
        EXPECT_FALSE(s.reduced);
    }

    // Offsets that are not finite leave the shadow out too.
    auto fr = frame({range(u"H")});
    fr->SetShadowOffsetX(std::numeric_limits<float>::infinity());
    EXPECT_FALSE(convert(*fr).group);
}

// At scale 40 the plain resolution would be 24000 dpi, or 333.3 pixels per unit. A side of 100
// units would then need over 33000 pixels, past the 16384 limit, and 30 by 30 units about 100
// million pixels, past the 64 Mi limit, though each side alone would fit. The cases therefore hit
// the width, the height and the area limit, and the last one has an absurd width.
TEST_F(TextShadowTest, LargeCanvasesKeepWithinTheLimits) {
    auto fr = frame({}, 1);
    DivToTextConverter converter(f.manager.get(), FontSerializationProperties());
    converter.SetMatrix(Matrix(40, 0, 0, 40, 0, 0));
    converter.Convert(*fr);
    struct Case {
        float width, height;
    };
    for (const Case& c : {Case{100, 5}, Case{5, 100}, Case{30, 30}, Case{1e9f, 1}}) {
        DivToTextConverter::ShadowScale s;
        ASSERT_TRUE(converter.shadowScale(c.width, c.height, s));
        EXPECT_TRUE(s.reduced);
        // Rounds to whole pixels as the canvas does, with the margin on both sides, so that the
        // limits are tested on the final size and not on the fraction before it.
        const double w = std::floor((c.width + 2 * s.pad) * s.ppu + 0.5);
        const double h = std::floor((c.height + 2 * s.pad) * s.ppu + 0.5);
        EXPECT_LE(w, 16384);
        EXPECT_LE(h, 16384);
        EXPECT_LE(w * h, 64.0 * 1024 * 1024);
        const Canvas::Limits limits = Canvas::CurrentLimits();
        EXPECT_LE(w, double(limits.width));
        EXPECT_LE(h, double(limits.height));
        // The canvas may take no more than an eighth of the pixels that the library's memory limit
        // could hold.
        EXPECT_LE(w * h, double(limits.memory) / double(limits.bytesPerPixel) / 8);
        // The same blur relative to the pixels, the same margin in units.
        EXPECT_NEAR(s.sigma / s.ppu, 1.0 / 40, 1e-6);
        EXPECT_FLOAT_EQ(s.pad, 2.0f / 40);
    }
}

// The image library's limits as it reports them at run time (here lowered
// well below Debian's policy): large letters keep their shadows, made on
// canvases within them, and the export does not fail.
TEST_F(TextShadowTest, CanvasesKeepWithinTheLibrarysCurrentLimits) {
    // The limits belong to the whole process, so they are kept here and put back at the end.
    // Otherwise the tests that run later would work with the lowered ones.
    const Canvas::Limits before = Canvas::CurrentLimits();
    Magick::ResourceLimits::width(1200);
    Magick::ResourceLimits::height(1000);
    Magick::ResourceLimits::memory(16 * 1024 * 1024);
    const Canvas::Limits limits = Canvas::CurrentLimits();
    const double maxPixels = double(limits.memory) / double(limits.bytesPerPixel) / 8;
    ASSERT_EQ(limits.width, 1200u);
    // The range is more than 400 units wide. At the usual 8.33 pixels per unit that would take
    // over 3300 columns, so a width limit of 1200 is sure to force a reduction.
    Shadows s = convert(*frame({range(u"WiW", 400)}, 2));
    EXPECT_EQ(s.objects.size(), 1u);
    for (const auto& object : s.objects) {
        const RasterImageDescriptor& d = imageOf(object)->GetDescriptor();
        EXPECT_LE(d.width, 1200);
        EXPECT_LE(d.height, 1000);
        EXPECT_LE(double(d.width) * d.height, maxPixels);
        // Reduced, not cut: the image still covers the whole range.
        EXPECT_GT(object->GetMatrix().a, 400.0f);
    }
    Magick::ResourceLimits::width(before.width);
    Magick::ResourceLimits::height(before.height);
    Magick::ResourceLimits::memory(before.memory);
}

// A blur far wider than any canvas is drawn on a coarse one: the blur spans
// at most 64 pixels, whatever the unit's size, and the margin stays.
TEST_F(TextShadowTest, HugeBlurIsDrawnCoarse) {
    // At full resolution a blur of 10 is 10 * 8.33 = 83.3 pixels, just past the bound of 64, and a
    // blur of a million is far past it. Both have to come down to a sigma of 64, while the margin
    // stays at twice the blur in frame units.
    for (float blur : {10.0f, 1e6f}) {
        auto fr = frame({range(u"H")}, blur);
        DivToTextConverter converter(f.manager.get(), FontSerializationProperties());
        converter.Convert(*fr);
        DivToTextConverter::ShadowScale scale;
        ASSERT_TRUE(converter.shadowScale(20, 20, scale));
        EXPECT_TRUE(scale.reduced);
        EXPECT_NEAR(scale.sigma, 64, 0.01);
        EXPECT_FLOAT_EQ(scale.pad, 2 * blur);
    }
    // The export goes through, on a canvas of about four sigmas a side.
    Shadows s = convert(*frame({range(u"H")}, 1e6f));
    ASSERT_EQ(s.objects.size(), 1u);
    const RasterImageDescriptor& d = imageOf(s.objects[0])->GetDescriptor();
    // The margins take 2 * 2 * 64 = 256 pixels. At 64 pixels per million units the letter itself
    // adds next to nothing, and the two extra pixels leave room for rounding.
    EXPECT_LE(d.width, 4 * 64 + 2);
    EXPECT_LE(d.height, 4 * 64 + 2);
}

TEST_F(TextShadowTest, BlurZeroCanvasIsTheUnitItself) {
    auto r = range(u"Hi");
    Shadows s = convert(*frame({r}));
    ASSERT_TRUE(s.group);
    ASSERT_EQ(s.objects.size(), 1u);
    auto image = imageOf(s.objects[0]);
    ASSERT_TRUE(image);
    // An identity matrix gives 600 dpi, or 8.33 pixels per unit. Without blur there is no margin,
    // so each side is the unit's size times this, rounded to the nearest pixel.
    const float ppu = 600.0f / 72.0f;
    EXPECT_EQ(image->GetDescriptor().width, int(r->GetWidth() * ppu + 0.5f));
    EXPECT_EQ(image->GetDescriptor().height, int(r->GetHeight() * ppu + 0.5f));
    EXPECT_EQ(image->GetDescriptor().xResolution, 600);
    const Matrix& m = s.objects[0]->GetMatrix();
    // The image spans whole pixels, so its placed width may differ from the range's by up to half
    // a pixel. The tolerance is one pixel, 0.12 units.
    EXPECT_NEAR(m.a, r->GetWidth(), 1.0f / ppu);
    EXPECT_NEAR(m.e, r->GetX(), 1e-4);
    // Shadows first, offset by (3, -4) in page units.
    EXPECT_EQ(s.output->GetChildren().front(), s.group);
    EXPECT_EQ(s.group->GetMatrix(), Matrix(1, 0, 0, 1, 3, -4));
    // The soft mask holds the silhouette.
    auto mask = image->GetSoftMask();
    ASSERT_TRUE(mask);
    Bytes alpha = decoded(mask->GetData());
    // One byte per pixel with no padding between rows, which inkCentre relies on when it indexes
    // the mask. Unblurred ink has to reach both ends of the range, 255 inside the strokes and 0
    // around them.
    ASSERT_EQ(alpha.size(), size_t(image->GetDescriptor().width) * size_t(image->GetDescriptor().height));
    EXPECT_EQ(*std::max_element(alpha.begin(), alpha.end()), 255);
    EXPECT_EQ(*std::min_element(alpha.begin(), alpha.end()), 0);

    // A negative blur draws as blur 0.
    auto negative = frame({range(u"Hi")}, -5);
    auto other = imageOf(convert(*negative).objects.at(0));
    EXPECT_EQ(other->GetDescriptor().width, image->GetDescriptor().width);
}

// The centre of the mask's ink, in page space.
void inkCentre(const Shadows& s, const Matrix& frameToPage, double& x, double& y) {
    // This is the mean of the pixel centres weighted by their alpha. A mask without ink leaves sum
    // at 0 and makes both results NaN, which fails the callers' EXPECT_NEAR checks.
    double sum = 0, sx = 0, sy = 0;
    for (const auto& object : s.objects) {
        auto image = std::dynamic_pointer_cast<RasterImage>(object->GetObject());
        Bytes alpha = decoded(image->GetSoftMask()->GetData());
        const int w = image->GetDescriptor().width, h = image->GetDescriptor().height;
        // The unit square is placed in the frame first, then moved by the group's offset, then
        // taken to the page. The order matters, since the last matrix may scale and flip what the
        // first two produced.
        Matrix place = object->GetMatrix();
        place.Multiply(s.group->GetMatrix());
        place.Multiply(frameToPage);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                double a = alpha[size_t(row) * size_t(w) + size_t(col)];
                if (a == 0)
                    continue;
                // The centre of a pixel is used, not its corner. With h = 4, row 0 maps to 1 - 0.5
                // / 4 = 0.875 and row 3 to 0.125.
                float px, py;
                // Image space: the first row at the top of the unit square.
                place.Transform((col + 0.5f) / w, 1 - (row + 0.5f) / h, px, py);
                sum += a;
                sx += a * px;
                sy += a * py;
            }
    }
    x = sx / sum;
    y = sy / sum;
}

// Compares the centre of the mask's ink with the centre of the outlines' box. The two coincide
// because "IOI" is symmetric, and an even blur does not move the centre. Running at scale 2 as
// well shows that the offset is in page units: applied in frame units it would come out as 6 and
// -8 instead of 3 and -4.
TEST_F(TextShadowTest, ShadowLandsOnTheTextMovedByTheOffsetInPageUnits) {
    for (float scale : {1.0f, 2.0f})
        for (float blur : {0.0f, 2.0f}) {
            auto r = range(u"IOI");
            auto fr = frame({r}, blur);
            // Flips y, so the range's position (10, 30) lands at (110, 670) for scale 1 and at
            // (120, 640) for scale 2.
            const Matrix toPage(scale, 0, 0, -scale, 100, 700);
            // Outlines are asked for so that the text comes out as a path, the second child after
            // the shadow group, whose box can be measured.
            Shadows s = convert(*fr, toPage, true);
            ASSERT_TRUE(s.group);
            double x, y;
            inkCentre(s, toPage, x, y);
            // VYT_DUMP_SHADOW=<prefix> keeps the first mask as a PGM to look at.
            if (getenv("VYT_DUMP_SHADOW")) {
                auto image = imageOf(s.objects[0]);
                Bytes alpha = decoded(image->GetSoftMask()->GetData());
                FILE* out = fopen((std::string(getenv("VYT_DUMP_SHADOW")) + std::to_string(int(scale)) +
                                   std::to_string(int(blur)) + ".pgm").c_str(), "wb");
                fprintf(out, "P5 %d %d 255\n", image->GetDescriptor().width, image->GetDescriptor().height);
                fwrite(alpha.data(), 1, alpha.size(), out);
                fclose(out);
            }
            // The outlines' box, in page space: the glyphs are symmetric.
            auto outlines = std::dynamic_pointer_cast<CompositePath>(
                std::dynamic_pointer_cast<DesignObject>(s.output->GetChildren().at(1))->GetObject());
            ASSERT_TRUE(outlines);
            Rect box = outlines->CalcBoundingBox();
            toPage.TransformRect(box);
            EXPECT_NEAR(x, (box.x0 + box.x1) / 2 + 3, 0.5) << scale << " " << blur;
            EXPECT_NEAR(y, (box.y0 + box.y1) / 2 - 4, 0.5) << scale << " " << blur;
        }
}

TEST_F(TextShadowTest, ShadowColourPixels) {
    std::shared_ptr<PatternColorSpace> pattern = PatternColorSpace::Create();
    f.manager->AddColorSpace(pattern);
    std::shared_ptr<ColorSpace> patternSpace = f.manager->GetColorSpace(pattern->GetGlobalResourceID());
    struct Case {
        ColorInstance color;
        std::shared_ptr<ColorSpace> space;
        Bytes pixel;
    };
    // Components become bytes by cutting off the fraction, so 0.5 gives 127 and 0.2 gives 51. The
    // separation tint of 0.3 is expected as 255 and not as 76, while the two DeviceN tints keep
    // their values. An indexed colour passes its index through unscaled. An empty colour and a
    // pattern colour both fall back to black in grey.
    const Case cases[] = {
        {colorOf(f.cmyk(), {0, 0, 0, 0.5f}), f.cmyk(), {0, 0, 0, 127}},
        {ColorInstance(), f.gray(), {0}},
        {colorOf(f.rgb(), {1, 0.5f, 0}), f.rgb(), {255, 127, 0}},
        {colorOf(f.separation("Gold"), {0.3f}), f.separation("Gold"), {255}},
        {colorOf(f.deviceN({"Gold", "Silver"}), {0.2f, 0.8f}), f.deviceN({"Gold", "Silver"}), {51, 204}},
        {colorOf(f.indexed(f.rgb(), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), {2}),
         f.indexed(f.rgb(), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), {2}},
        {ColorInstance(patternSpace), f.gray(), {0}},
    };
    for (const Case& c : cases) {
        auto fr = frame({range(u"o")});
        fr->SetShadowColor(c.color);
        Shadows s = convert(*fr);
        ASSERT_EQ(s.objects.size(), 1u);
        auto image = imageOf(s.objects[0]);
        EXPECT_EQ(image->GetDescriptor().colorSpace, c.space);
        EXPECT_EQ(image->GetDescriptor().bitsPerComponent, 8);
        Bytes samples = decoded(image->GetData());
        const size_t count = size_t(image->GetDescriptor().width) * size_t(image->GetDescriptor().height);
        ASSERT_EQ(samples.size(), count * c.pixel.size());
        // The colour fills the whole canvas and the shape lives in the mask alone. The first and
        // last pixels sit in corners outside the "o", yet they have to hold the shadow colour.
        EXPECT_EQ(Bytes(samples.begin(), samples.begin() + std::ptrdiff_t(c.pixel.size())), c.pixel);
        EXPECT_EQ(Bytes(samples.end() - std::ptrdiff_t(c.pixel.size()), samples.end()), c.pixel);
    }
}

TEST_F(TextShadowTest, DeepUnderlineMakesATallerCanvas) {
    auto plain = range(u"ab");
    auto underlined = range(u"ab");
    underlined->GetStyleParameters().underline = true;
    underlined->GetStyleParameters().hasUnderlinePosition = true;
    underlined->GetStyleParameters().underlinePosition = 12;
    underlined->GetStyleParameters().hasUnderlineThickness = true;
    underlined->GetStyleParameters().underlineThickness = 2;
    const int plainHeight = imageOf(convert(*frame({plain})).objects.at(0))->GetDescriptor().height;
    Shadows s = convert(*frame({underlined}));
    const int height = imageOf(s.objects.at(0))->GetDescriptor().height;
    const float ppu = 600.0f / 72.0f;
    // The canvas normally reaches down to the descent d. A deeper underline replaces d with D, its
    // lower edge, which lies half a thickness below its position. With a thickness of 2 and a
    // position read back as -12, D is 1 + 12 = 13. The assertion makes sure the underline really
    // is the deeper of the two, as the height formula holds only then.
    const float d = -underlined->GetDescent();
    const float D = 2.0f / 2 - underlined->GetUnderlinePosition();
    ASSERT_GT(D, d);
    EXPECT_EQ(height, int((underlined->GetHeight() - d + D) * ppu + 0.5f));
    EXPECT_GT(height, plainHeight);
}

TEST_F(TextShadowTest, UnitsWithoutSizeGetNoShadow) {
    auto font = VytTest::TextTestFont::Create();
    // A zero advance makes the range zero units wide, so there is no canvas to draw on. The text
    // is still exported and is the single child of the output.
    font->advance = 0;
    auto r = TextRange::Create();
    r->SetText(u"ab");
    r->GetStyleParameters().font = font;
    r->GetStyleParameters().fontSize = 10;
    r->CalcSize();
    Shadows s = convert(*frame({r}));
    EXPECT_FALSE(s.group);
    EXPECT_EQ(s.output->GetChildren().size(), 1u);
}

TEST_F(TextShadowTest, OnAPathEveryCharacterGetsItsOwnImage) {
    auto path = Path::Create();
    path->AddSegment(PathSegment(PathSegmentMoveTo, 0, 0));
    path->AddSegment(PathSegment(PathSegmentLineTo, 500, 0));
    auto iterator = TextOnPathIterator::Create();
    iterator->SetPath(*path);
    auto r = range(u"a b");
    r->SetPosition(0, 0);
    auto fr = frame({r}, 1);
    fr->SetTextOnPathIterator(iterator);
    // The frame is laid out only after the iterator is attached, so that the characters are placed
    // along the path.
    fr->CalcSize();
    Shadows s = convert(*fr);
    // The space has no glyph and no image.
    ASSERT_EQ(s.objects.size(), 2u);
    // The path runs to the right, so the images follow the reading order.
    EXPECT_LT(s.objects[0]->GetMatrix().e, s.objects[1]->GetMatrix().e);
}

// Symbols from image files.
struct SymbolCase {
    std::shared_ptr<SymbolSpan> span;
    std::shared_ptr<RasterImage> raster;
};

// Adds symbol spans to the shadow tests. Shadows of image symbols are made by way of grey, and the
// conversion fails without an ICC based one, so the tests are skipped where the manager has none.
class TextShadowSymbolTest : public TextShadowTest {
protected:
    void SetUp() override {
        TextShadowTest::SetUp();
        // GTEST_SKIP in the base class returns from that SetUp only, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        std::shared_ptr<ColorSpace> gray = f.manager->GetColorSpace("DefaultGray");
        if (!gray || gray->GetType() != ColorSpace::Type::ICCBased)
            GTEST_SKIP() << "no ICC grey profile installed";
    }
    // The extension in the name decides how the content is read, as the tests below show: pdf, eps
    // and ps expect a group, image extensions a design object, in upper or lower case.
    SymbolCase symbol(const std::u16string& name, const std::shared_ptr<BaseDesignObject>& content) {
        SymbolCase c;
        c.span = SymbolSpan::Create(name);
        c.span->SetSymbol(content);
        c.span->GetStyleParameters().font = m_font;
        c.span->GetStyleParameters().fontSize = 20;
        c.span->GetStyleParameters().yDown = true;
        // The content is set before this call because the span is measured from it.
        c.span->CalcSize();
        c.span->SetPosition(10, 30);
        return c;
    }
};

TEST_F(TextShadowSymbolTest, RasterSymbolKeepsItsSoftMaskInTheFrame) {
    const std::string file = "../shared/corpus/images/gs__minisblack-2c-8b-alpha.tiff";
    std::shared_ptr<RasterImage> raster = RasterImageReader::ReadFile(file, f.manager, 0, true);
    ASSERT_TRUE(raster->GetSoftMask()) << "the sample file has an alpha channel";
    const std::shared_ptr<SoftMaskImage> mask = raster->GetSoftMask();
    SymbolCase c = symbol(u"art/Sample.TIFF", DesignObject::Create(raster));
    Shadows s = convert(*frame({c.span}, 1));
    // The frame draws the symbol with its mask; the shadow is made apart.
    EXPECT_EQ(raster->GetSoftMask(), mask);
    ASSERT_EQ(s.objects.size(), 1u);
    auto image = imageOf(s.objects[0]);
    ASSERT_TRUE(image && image->GetSoftMask());
    Bytes alpha = decoded(image->GetSoftMask()->GetData());
    EXPECT_EQ(*std::max_element(alpha.begin(), alpha.end()), 255);

    DivToTextConverter converter(f.manager.get(), FontSerializationProperties());
    // The shadow works on a separate image that has the same samples but no soft mask. If the mask
    // were taken off the original instead, the frame would draw the symbol without its
    // transparency.
    std::shared_ptr<RasterImage> prepared = converter.prepareSymbolImage(*c.span, 600);
    EXPECT_NE(prepared, raster);
    EXPECT_FALSE(prepared->GetSoftMask());
    EXPECT_EQ(prepared->GetData(), raster->GetData());
}

TEST_F(TextShadowSymbolTest, SymbolShadowsStraightUnderlinedAndOnAPath) {
    const std::string file = "../shared/corpus/images/gs__minisblack-2c-8b-alpha.tiff";
    SymbolCase plain = symbol(u"a.tif", DesignObject::Create(RasterImageReader::ReadFile(file, f.manager, 0, true)));
    SymbolCase lined = symbol(u"a.tif", plain.span->GetSymbol());
    lined.span->GetStyleParameters().underline = true;
    // The line's underline comes from its text: a deep one.
    auto text = range(u"x");
    text->GetStyleParameters().underline = true;
    text->GetStyleParameters().hasUnderlinePosition = true;
    text->GetStyleParameters().underlinePosition = 15;
    text->GetStyleParameters().hasUnderlineThickness = true;
    text->GetStyleParameters().underlineThickness = 2;
    auto plainImage = imageOf(convert(*frame({plain.span}, 1)).objects.at(0));
    // The symbol is the first unit of the line, so object 0 is its shadow even with text behind
    // it. The deep underline of the text makes the symbol's canvas taller but not wider.
    auto linedImage = imageOf(convert(*frame({lined.span, text}, 1)).objects.at(0));
    EXPECT_EQ(linedImage->GetDescriptor().width, plainImage->GetDescriptor().width);
    EXPECT_GT(linedImage->GetDescriptor().height, plainImage->GetDescriptor().height);

    auto path = Path::Create();
    path->AddSegment(PathSegment(PathSegmentMoveTo, 0, 0));
    path->AddSegment(PathSegment(PathSegmentLineTo, 500, 0));
    auto iterator = TextOnPathIterator::Create();
    iterator->SetPath(*path);
    auto fr = frame({plain.span}, 1);
    fr->SetTextOnPathIterator(iterator);
    fr->CalcSize();
    Shadows s = convert(*fr);
    ASSERT_EQ(s.objects.size(), 1u);
    // On a path a symbol counts as one unit and gets a single image, as wide as the one on a
    // straight line.
    EXPECT_EQ(imageOf(s.objects[0])->GetDescriptor().width, plainImage->GetDescriptor().width);
}

TEST_F(TextShadowSymbolTest, SymbolShadowLandsOnTheSymbol) {
    RasterImageDescriptor descriptor;
    descriptor.width = 8;
    descriptor.height = 8;
    descriptor.bitsPerComponent = 8;
    descriptor.colorSpace = f.gray();
    auto black = RasterImage::Create(descriptor);
    black->SetData(memoryOf(Bytes(64, 0)));
    // The image is black all over, so its ink centre is the centre of its box. With the underline
    // on, the symbol's canvas grows downwards, and the ink must stay where it was all the same.
    for (bool underlined : {false, true}) {
        SymbolCase c = symbol(u"black.png", DesignObject::Create(black));
        auto text = range(u"x");
        // Moves the text away from the symbol, which sits at x = 10.
        text->SetPosition(60, 30);
        text->GetStyleParameters().underline = underlined;
        text->GetStyleParameters().hasUnderlinePosition = true;
        text->GetStyleParameters().underlinePosition = 15;
        Shadows s = convert(*frame({c.span, text}));
        ASSERT_GE(s.objects.size(), 1u);
        // The symbol's shadow alone.
        s.objects.resize(1);
        double x, y;
        inkCentre(s, Matrix(), x, y);
        std::shared_ptr<DesignGroup> drawn;
        // The symbol itself is drawn as a group as well, so it is told from the shadows by not
        // being s.group.
        for (const auto& child : s.output->GetChildren())
            if (auto group = std::dynamic_pointer_cast<DesignGroup>(child))
                if (group != s.group)
                    drawn = group;
        ASSERT_TRUE(drawn);
        Rect box(0, 0, 1, 1);
        // The group's matrix maps the unit square onto the drawn symbol, which gives its box in
        // the frame.
        drawn->GetMatrix().TransformRect(box);
        EXPECT_NEAR(x, (box.x0 + box.x1) / 2 + 3, 0.5) << underlined;
        EXPECT_NEAR(y, (box.y0 + box.y1) / 2 - 4, 0.5) << underlined;
    }
}

TEST_F(TextShadowSymbolTest, SymbolShadowNeedsAnIccGrey) {
    std::shared_ptr<ColorManager> bare = ColorManager::Create();
    bare->Initialize("", "", "");
    const std::string file = "../shared/corpus/images/gs__minisblack-2c-8b-alpha.tiff";
    SymbolCase c = symbol(u"a.tif", DesignObject::Create(RasterImageReader::ReadFile(file, bare, 0, true)));
    DivToTextConverter converter(bare.get(), FontSerializationProperties());
    auto fr = frame({c.span}, 1);
    // A missing grey destination is reported as an error; the shadow is not silently left out.
    EXPECT_EQ(messageOf([&] { converter.Convert(*fr); }), "Can't find destination Gray");
}

TEST_F(TextShadowSymbolTest, SymbolContentThatCannotBeRasterised) {
    auto pathContent = DesignObject::Create(Path::Create());
    auto formGroup = DesignGroup::Create(3);
    struct Case {
        std::u16string name;
        std::shared_ptr<BaseDesignObject> content;
        std::string message;
    };
    // The first three names have a known extension with content of the wrong sort, among them a
    // group made with 0 where the vector test's group made with 3 is accepted. The last name has
    // no extension at all, so no way of getting a raster applies.
    const Case cases[] = {
        {u"logo.pdf", pathContent, "Invalid symbol content (not a group)"},
        {u"logo.EPS", DesignGroup::Create(0), "Invalid symbol content (not a group)"},
        {u"logo.png", formGroup, "Invalid symbol content (not a design object)"},
        {u"logo", pathContent, "Can't obtain symbol content's raster"},
    };
    for (const Case& c : cases) {
        // The span is measured from a stand-in with size.
        auto sized = symbol(c.name, DesignObject::Create(RasterImageReader::ReadFile(
                                        "../shared/corpus/images/gs__minisblack-2c-8b-alpha.tiff", f.manager, 0,
                                        true)));
        // The content is swapped without measuring again, so the span keeps the size of the TIFF.
        // A span without size would get no shadow, and the content might never be looked at.
        sized.span->SetSymbol(c.content);
        EXPECT_EQ(messageOf([&] { convert(*frame({sized.span}, 1)); }), c.message) << c.message;
    }
}

// A vector symbol's shadow comes from its rendering: ink where it paints,
// none where the white paper shows.
TEST_F(TextShadowSymbolTest, VectorSymbolShadowIsItsRendering) {
    RasterizerTest::TempFolder temp;
    auto symbolGroup = DesignGroup::Create(3);
    symbolGroup->SetBBox(Rect(0, 0, 20, 20));
    // Black covers the left half of the 20 unit wide box and the right half stays bare.
    symbolGroup->AddObject(
        DesignObject::Create(RasterizerTest::Rectangle(Rect(0, 0, 10, 20), colorOf(f.gray(), {0}))));
    for (const std::u16string name : {u"art/logo.pdf", u"logo.EPS", u"logo.ps"}) {
        SymbolCase c = symbol(name, symbolGroup);
        Shadows s = convert(*frame({c.span}));
        ASSERT_EQ(s.objects.size(), 1u);
        auto image = imageOf(s.objects[0]);
        Bytes alpha = decoded(image->GetSoftMask()->GetData());
        const int w = image->GetDescriptor().width, h = image->GetDescriptor().height;
        // Start of the middle row. A quarter of the way along lies in the black half and three
        // quarters along in the bare half, both well away from the edge between them.
        const size_t middle = size_t(h / 2) * size_t(w);
        EXPECT_EQ(alpha[middle + size_t(w / 4)], 255);
        EXPECT_EQ(alpha[middle + size_t(3 * w / 4)], 0);
        // The rendering's temporary PDF is gone once rendered.
        EXPECT_TRUE(temp.Files().empty());
    }
    // Placed twice in a frame, a symbol is rendered once.
    SymbolCase first = symbol(u"logo.pdf", symbolGroup);
    SymbolCase second = symbol(u"logo.pdf", symbolGroup);
    second.span->SetPosition(40, 30);
    EXPECT_EQ(convert(*frame({first.span, second.span})).objects.size(), 2u);
    EXPECT_TRUE(temp.Files().empty());
}

} // namespace
