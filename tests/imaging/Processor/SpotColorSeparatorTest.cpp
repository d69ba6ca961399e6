/*
 * Reduces page colours to grey plates of chosen spot inks and checks the greys, the kept data and
 * the untouched source. Tests put objects on the fixture's page, separate a clone of it, and read
 * the resulting paints back as short texts. The rule behind the numbers is grey = 1 - tint, taking
 * the largest tint where several inks are selected; paint without a selected ink turns white or
 * empty, depending on one flag. A second fixture leaves the page out and feeds packed samples
 * straight to the separator, to check bit depths and padding.
 */
#include "ColorProcessorTestSupport.h"

#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/TextSpan.h"
#include "imaging/Processor/SpotColorSeparator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

using namespace ProcessorTest;

namespace {

struct SpotTest : ::testing::Test {
    Fixture f;

    // Separates a copy of the page as the script methods do.
    std::shared_ptr<DesignPage> separate(const std::vector<std::string>& names, bool whiteForOthers) {
        // The clone stays in the same design, and the separator uses the fixture's manager, so
        // tests can compare colour spaces and styles of plate and source by pointer.
        std::shared_ptr<DesignPage> copy = f.page->Clone(f.design.get(), false);
        // Made anew for each plate, so nothing a separator remembers from one call can colour the
        // result of the next.
        SpotColorSeparator separator(names, whiteForOthers, f.design, f.manager);
        copy->Apply(separator);
        return copy;
    }
};

// What a fill becomes: "none" for no paint, else its grey value.
std::string plateOf(const ColorInstance& color) {
    // Tested first because the lines below read a colour space and a first component, which an
    // empty colour need not have.
    if (color.IsEmpty())
        return "none";
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a string can't do. A colour in another space therefore fails the test but still yields a
    // text.
    EXPECT_EQ("DeviceGray", color.GetColorSpace()->GetGlobalResourceID());
    char text[16];
    // Two decimals absorb float rounding, so 1 - 0.3f compares equal to "0.70".
    snprintf(text, sizeof text, "%.2f", double(color.GetValue().components.at(0)));
    return text;
}

// One table of colours, each separated with both settings of the flag. In the merged DeviceN row
// the tints are Cyan 0.2, Gold 0.5 and Silver 0.8; with Gold and Silver selected the larger, 0.8,
// counts, so the grey is 0.20.
TEST_F(SpotTest, ColoursBecomeGreyWhiteOrNothing) {
    auto gold = f.separation("Gold");
    auto pantone = f.separation("PANTONE 7466 C", {0.7f, 0, 0.3f, 0});
    // The named colour stands on Gold at 0.8, so its row can tell the two readings apart: using
    // 0.4 alone gives 0.60, while multiplying by 0.8 first would give 0.68.
    auto namedGold = f.named("Brand gold", 1, colorOf(gold, {0.8f}));
    auto namedCmyk = f.named("Brand blue", 2, colorOf(f.cmyk(), {1, 0.5f, 0, 0}));
    // Gold is the second component here, so a separator that read the first component instead of
    // looking the name up would give 0.80 where 0.50 is expected.
    auto cgs = f.deviceN({"Cyan", "Gold", "Silver"});
    // Index 1.7 has to pick entry 1, tint 0.5 and grey 0.50; rounding up to entry 2 would give
    // 0.00. Index 9 has no entry and counts as a colour without the ink.
    auto goldTable = f.indexed(gold, {{0}, {0.5f}, {1}});
    // Entry 1 holds Black only, so looking up the entry is not enough: its own components must
    // then be searched for Gold.
    auto deviceNTable = f.indexed(f.deviceN({"Gold", "Black"}), {{1, 0}, {0, 1}});
    struct Case {
        const char* what;
        ColorInstance color;
        std::vector<std::string> names;
        // The expected text with the flag on, and in the next field with it off. They agree where
        // a selected ink paints, and also for CMYK white, which stays white paint instead of
        // vanishing.
        const char* whiteForOthers;
        const char* otherwise;
    };
    const std::vector<Case> cases = {
        {"Gold 0.3", colorOf(gold, {0.3f}), {"Gold"}, "0.70", "0.70"},
        {"gold selects nothing", colorOf(gold, {0.3f}), {"gold"}, "1.00", "none"},
        {"name with blanks", colorOf(pantone, {0.25f}), {"PANTONE 7466 C"}, "0.75", "0.75"},
        {"other spot", colorOf(pantone, {0.25f}), {"Gold"}, "1.00", "none"},
        {"merged plate", colorOf(pantone, {0.4f}), {"Gold", "PANTONE 7466 C"}, "0.60", "0.60"},
        {"CMYK white", colorOf(f.cmyk(), {0, 0, 0, 0}), {"Gold"}, "1.00", "1.00"},
        {"CMYK black", colorOf(f.cmyk(), {0, 0, 0, 1}), {"Gold"}, "1.00", "none"},
        {"grey", colorOf(f.gray(), {0.5f}), {"Gold"}, "1.00", "none"},
        {"RGB", colorOf(f.rgb(), {1, 0, 0}), {"Gold"}, "1.00", "none"},
        // The named colour's own tint stays out: 1 - 0.4.
        {"named gold", colorOf(namedGold, {0.4f}), {"Gold"}, "0.60", "0.60"},
        {"named CMYK", colorOf(namedCmyk, {1}), {"Gold"}, "1.00", "none"},
        {"unknown name", colorOf(gold, {1}), {"Silver"}, "1.00", "none"},
        {"DeviceN merged", colorOf(cgs, {0.2f, 0.5f, 0.8f}), {"Gold", "Silver"}, "0.20", "0.20"},
        {"DeviceN one", colorOf(cgs, {0.2f, 0.5f, 0.8f}), {"Gold"}, "0.50", "0.50"},
        {"DeviceN without tint", colorOf(cgs, {1, 0, 0}), {"Gold"}, "1.00", "none"},
        {"DeviceN without colorant", colorOf(cgs, {1, 1, 1}), {"Black"}, "1.00", "none"},
        {"Indexed entry in Gold", colorOf(goldTable, {1.7f}), {"Gold"}, "0.50", "0.50"},
        {"Indexed entry over DeviceN", colorOf(deviceNTable, {1}), {"Gold"}, "1.00", "none"},
        {"Indexed past the table", colorOf(goldTable, {9}), {"Gold"}, "1.00", "none"},
    };
    for (const Case& c : cases) {
        for (bool white : {true, false}) {
            // The page is emptied for each run because the path is read back at index 0.
            f.page->GetGroup()->GetChildren().clear();
            // Fill and stroke get the same colour, so one expected value serves for both.
            f.addPath(c.color, c.color);
            std::shared_ptr<DesignPage> plate = separate(c.names, white);
            const PathStyle& style = f.contentOf<Path>(plate, 0)->GetPathStyle();
            EXPECT_EQ(white ? c.whiteForOthers : c.otherwise, plateOf(style.fillColor)) << c.what << " " << white;
            EXPECT_EQ(plateOf(style.fillColor), plateOf(style.strokeColor)) << c.what;
        }
    }
}

TEST_F(SpotTest, ThePageMethodCasesAndTheSourcePageStaysAsItWas) {
    auto gold = f.separation("Gold");
    f.addPath(colorOf(gold, {0.6f}));
    f.addPath(colorOf(f.cmyk(), {0, 0, 0, 1}));
    // Taken after both paths are in place and before the first separation; it is compared after
    // three plates have been made from the same page.
    const std::vector<std::string> before = fingerprint(*f.page);

    // Gold at 0.6 leaves grey 0.40, and the CMYK black beside it turns white. The later plates
    // change only the flag or the case of the name, and "gold" in lower case selects no ink.
    std::shared_ptr<DesignPage> plate = separate({"Gold"}, true);
    EXPECT_EQ("0.40", plateOf(f.contentOf<Path>(plate, 0)->GetPathStyle().fillColor));
    EXPECT_EQ("1.00", plateOf(f.contentOf<Path>(plate, 1)->GetPathStyle().fillColor));
    plate = separate({"Gold"}, false);
    EXPECT_EQ("none", plateOf(f.contentOf<Path>(plate, 1)->GetPathStyle().fillColor));
    plate = separate({"gold"}, true);
    EXPECT_EQ("1.00", plateOf(f.contentOf<Path>(plate, 0)->GetPathStyle().fillColor));

    EXPECT_EQ(before, fingerprint(*f.page));
    EXPECT_EQ(gold, f.contentOf<Path>(0)->GetPathStyle().fillColor.GetColorSpace());
    // The plates are held by the returned pointers alone; separating must not add them to the
    // design.
    EXPECT_EQ(1u, f.design->GetPages().size());
}

TEST_F(SpotTest, PathsSharingAStyleShareTheirPlateStyleAndTheSourceKeepsItsOwn) {
    auto gold = f.separation("Gold");
    std::shared_ptr<Path> first = f.addPath(colorOf(gold, {0.4f}));
    std::shared_ptr<Path> second = Path::Create();
    // Hands over the style object itself, so both paths look at one style before the page is
    // cloned.
    second->SetSharedPathStyle(first->GetSharedPathStyle());
    f.add(second);
    // Left as it is by the plate: keeps its style.
    std::shared_ptr<Path> unpainted = f.addPath(ColorInstance());

    std::shared_ptr<DesignPage> plate = separate({"Gold"}, false);
    const Path& plateFirst = *f.contentOf<Path>(plate, 0);
    const Path& plateSecond = *f.contentOf<Path>(plate, 1);
    const Path& plateUnpainted = *f.contentOf<Path>(plate, 2);
    EXPECT_EQ("0.60", plateOf(plateFirst.GetPathStyle().fillColor));
    // Addresses are compared, not values: the two plate paths must share one converted style.
    // Converting per path would give equal colours but lose the sharing.
    EXPECT_EQ(&plateFirst.GetPathStyle(), &plateSecond.GetPathStyle());
    // A style the separator has nothing to change in is not replaced, so plate and source still
    // point to the same object.
    EXPECT_EQ(&plateUnpainted.GetPathStyle(), &std::as_const(*unpainted).GetPathStyle());

    const Path& source = *first;
    EXPECT_EQ(gold, source.GetPathStyle().fillColor.GetColorSpace());
    EXPECT_EQ(&source.GetPathStyle(), &std::as_const(*second).GetPathStyle());
    // The converted style must be a new object. Writing the grey into the shared one would
    // recolour the source paths too.
    EXPECT_NE(&source.GetPathStyle(), &plateFirst.GetPathStyle());
}

// Covers text held as spans and text built from nested div, paragraph, line and range objects,
// since the colours sit in different places in the two.
TEST_F(SpotTest, TextSpansAndRangesAreSeparatedLikePaths) {
    auto gold = f.separation("Gold");
    std::shared_ptr<Text> text = Text::Create();
    std::shared_ptr<TextSpan> span = TextSpan::Create();
    span->GetPathStyle().fillColor = colorOf(gold, {0.25f});
    span->GetPathStyle().strokeColor = colorOf(f.cmyk(), {1, 0, 0, 0});
    text->GetSpans().push_back(span);
    f.add(text);
    // With the flag off, the Gold fill at 0.25 becomes 0.75 and the Cyan stroke loses its paint,
    // which shows that fill and stroke of one span are decided separately.
    std::shared_ptr<DesignPage> plate = separate({"Gold"}, false);
    const PathStyle& style = f.contentOf<Text>(plate, 0)->GetSpans().front()->GetPathStyle();
    EXPECT_EQ("0.75", plateOf(style.fillColor));
    EXPECT_EQ("none", plateOf(style.strokeColor));
    EXPECT_EQ(gold, span->GetPathStyle().fillColor.GetColorSpace());

    // Structured text: each range's style.
    f.page->GetGroup()->GetChildren().clear();
    // The style to convert lies three levels below the object on the page, so the separator has to
    // walk down to it.
    std::shared_ptr<TextDiv> div = TextDiv::Create();
    std::shared_ptr<TextParagraph> paragraph = TextParagraph::Create();
    std::shared_ptr<TextLine> line = TextLine::Create();
    std::shared_ptr<TextRange> range = TextRange::Create();
    range->GetStyleParameters().pathStyle.fillColor = colorOf(gold, {0.4f});
    line->AddChild(range);
    paragraph->AddChild(line);
    div->AddChild(paragraph);
    f.add(div);
    plate = separate({"Gold"}, false);
    auto madeDiv = f.contentOf<TextDiv>(plate, 0);
    ASSERT_TRUE(madeDiv);
    // Guards the check inside the callback: if the walk met no range, that check would never run
    // and the test would pass unproven.
    bool seen = false;
    // Walks the plate with the same processor mechanism the separators use. The using-declaration
    // keeps the other Process overloads visible, which the override for ranges would otherwise
    // hide.
    struct RangeFinder : BaseObjectsProcessor {
        std::function<void(TextRange&)> onRange;
        using BaseObjectsProcessor::Process;
        void Process(TextRange& object) override { onRange(object); }
    } finder;
    finder.onRange = [&](TextRange& found) {
        seen = true;
        EXPECT_EQ("0.60", plateOf(found.GetStyleParameters().pathStyle.fillColor));
    };
    madeDiv->Apply(finder);
    EXPECT_TRUE(seen);
    EXPECT_EQ(gold, range->GetStyleParameters().pathStyle.fillColor.GetColorSpace());
}

// A missing DeviceGray must stop the work before any colour is touched.
TEST_F(SpotTest, WithoutDeviceGrayNothingChanges) {
    // This manager knows Gold but is given no DeviceGray, unlike the fixture's manager, which the
    // other tests use.
    std::shared_ptr<ColorManager> bare = ColorManager::Create();
    auto gold = SeparationColorSpace::Create("Gold", colorOf(f.cmyk(), {0, 0, 1, 0}));
    bare->AddColorSpace(gold);
    std::shared_ptr<Path> path = f.addPath(colorOf(gold, {0.5f}));
    SpotColorSeparator separator("Gold", true, f.design, bare);
    // The separator is built outside the lambda, so the message has to come from applying it. It
    // is applied to the page itself and not to a copy, so the path checked next is the very object
    // that could have been half converted.
    EXPECT_EQ("Can't find DeviceGray", messageOf([&] { f.page->Apply(separator); }));
    EXPECT_EQ(gold, path->GetPathStyle().fillColor.GetColorSpace());
}

TEST_F(SpotTest, ShadingsInTheColorantInvertTheirDecodeAndOthersTurnWhiteOrVanish) {
    auto gold = f.separation("Gold");
    // The tint runs from 0 to 1 along the axis, so the plate's grey has to run from 1 to 0.
    auto goldShading = f.axial(gold, Fixture::ramp({0}, {1}, {0, 1}));
    auto rgbShading = f.axial(f.rgb(), Fixture::ramp({0, 0, 0}, {1, 1, 0}));
    // No one-component shortcut: grey turns white like every other space.
    auto grayShading = f.axial(f.gray(), Fixture::ramp({0}, {1}));
    f.addShadingFill(goldShading);
    f.addShadingFill(rgbShading);
    f.addShadingFill(grayShading);

    std::shared_ptr<DesignPage> plate = separate({"Gold"}, true);
    auto madeGold = f.contentOf<ShadingFill>(plate, 0)->GetShading();
    EXPECT_EQ(f.gray(), madeGold->GetColorSpace());
    auto goldFunction = std::dynamic_pointer_cast<SampledFunction>(madeGold->GetFunction());
    ASSERT_TRUE(goldFunction);
    // The inversion sits in the decode values: a sample fraction s now reads as 1 - s. At 0.25 the
    // tint is 0.25 and the grey 0.75, as evaluated below.
    EXPECT_EQ((Floats{1, 0}), goldFunction->GetDecode());
    float x = 0.25f, y = 0;
    goldFunction->Evaluate(&x, &y, 1);
    EXPECT_NEAR(0.75f, y, 1e-3);
    // For the two other shadings the white is in the samples, all at full value, and the decode
    // stays in its normal direction. Inverting it here as well would turn the white into black.
    for (size_t i : {1, 2}) {
        auto made = f.contentOf<ShadingFill>(plate, i)->GetShading();
        EXPECT_EQ(f.gray(), made->GetColorSpace()) << i;
        auto function = std::dynamic_pointer_cast<SampledFunction>(made->GetFunction());
        ASSERT_TRUE(function) << i;
        for (float value : fractions16(*function))
            ASSERT_EQ(1.0f, value) << i;
        EXPECT_EQ((Floats{0, 1}), function->GetDecode());
    }
    EXPECT_EQ(goldShading, f.contentOf<ShadingFill>(0)->GetShading());

    plate = separate({"Gold"}, false);
    auto vanished = f.contentOf<ShadingFill>(plate, 1)->GetShading();
    // With the flag off, a shading without the ink is replaced by one that has no colour space. It
    // must still be registered in the manager under its own identifier, so that it can be found by
    // it.
    EXPECT_FALSE(vanished->GetColorSpace());
    EXPECT_EQ(vanished, f.manager->GetShading(vanished->GetGlobalResourceID()));
    EXPECT_EQ(rgbShading, f.contentOf<ShadingFill>(1)->GetShading());
}

// The same ramp object serves both shadings, Gold first. A result remembered by function alone
// would hand Silver the inverted ramp made for Gold, where pure white is expected.
TEST_F(SpotTest, OneFunctionColouringTwoSpotsIsConvertedForEach) {
    auto ramp = Fixture::ramp({0}, {1}, {0, 1});
    f.addShadingFill(f.axial(f.separation("Gold"), ramp));
    f.addShadingFill(f.axial(f.separation("Silver"), ramp));
    std::shared_ptr<DesignPage> plate = separate({"Gold"}, true);
    auto silver = std::dynamic_pointer_cast<SampledFunction>(f.contentOf<ShadingFill>(plate, 1)->GetShading()->GetFunction());
    ASSERT_TRUE(silver);
    for (float value : fractions16(*silver))
        ASSERT_EQ(1.0f, value);
}

TEST_F(SpotTest, AMeshInTheColorantKeepsItsDataAndSwapsItsColourDecode) {
    auto gold = f.separation("Gold");
    std::shared_ptr<FreeFormGouraudShading> mesh = FreeFormGouraudShading::Create();
    mesh->SetColorSpace(gold);
    mesh->SetBitsPerCoordinate(8);
    mesh->SetBitsPerComponent(8);
    mesh->SetBitsPerFlag(8);
    // Three pairs: x, y and the one colour component. Only the last may swap; touching the others
    // would mirror the mesh on the page.
    mesh->SetDecode({0, 612, 0, 792, 0, 1});
    auto data = memoryOf({0, 1, 2, 3});
    mesh->SetData(data);
    f.addShadingFill(mesh);
    std::shared_ptr<DesignPage> plate = separate({"Gold"}, true);
    auto made = std::dynamic_pointer_cast<MeshShading>(f.contentOf<ShadingFill>(plate, 0)->GetShading());
    ASSERT_TRUE(made);
    EXPECT_EQ(f.gray(), made->GetColorSpace());
    EXPECT_EQ((Floats{0, 612, 0, 792, 1, 0}), made->GetDecode());
    // The same data object, not an equal copy: swapping the decode makes rewriting the vertices
    // needless.
    EXPECT_EQ(data, made->GetData());
}

TEST_F(SpotTest, AFourBitGreyMeshWritesOneColourPerVertex) {
    // Flag, x and y of 8 bits and a 4-bit grey: 28 bits, so the colour's
    // byte also holds 4 padding bits, which are no colour.
    std::shared_ptr<FreeFormGouraudShading> mesh = FreeFormGouraudShading::Create();
    mesh->SetColorSpace(f.gray());
    mesh->SetBitsPerCoordinate(8);
    mesh->SetBitsPerComponent(4);
    mesh->SetBitsPerFlag(8);
    mesh->SetDecode({0, 612, 0, 792, 0, 1});
    // Three vertices of four bytes each. In the first, 0x30 is grey 3 in the high half and padding
    // in the low half; reading the padding as a second component would give the vertex one colour
    // too many.
    mesh->SetData(memoryOf({0, 10, 20, 0x30, 0, 11, 21, 0x70, 0, 12, 22, 0xA0}));
    f.addShadingFill(mesh);
    std::shared_ptr<DesignPage> plate = separate({"Gold"}, true);
    auto made = std::dynamic_pointer_cast<MeshShading>(f.contentOf<ShadingFill>(plate, 0)->GetShading());
    ASSERT_TRUE(made);
    // The colours are rewritten with 8 bits, so white fills the whole last byte of a vertex, while
    // flag and coordinates keep their values. The decode stays 0 to 1 because the white is in the
    // data.
    EXPECT_EQ(8, made->GetBitsPerComponent());
    EXPECT_EQ((Floats{0, 612, 0, 792, 0, 1}), made->GetDecode());
    EXPECT_EQ((Bytes{0, 10, 20, 0xFF, 0, 11, 21, 0xFF, 0, 12, 22, 0xFF}), decoded(made->GetData()));
}

// Calls the block conversion directly, without page, clone or image, so a test can choose the
// source and target depths on their own.
struct SpotBlockTest : SpotTest {
    // The target block as the base hands it over.
    Bytes convert(const std::shared_ptr<ColorSpace>& space, int bits, const Bytes& samples, int targetBits,
                  const std::vector<std::string>& names, bool whiteForOthers = false) {
        SpotColorSeparator separator(names, whiteForOthers, f.design, f.manager);
        ByteColorBlock source(space, bits);
        // SwapSamples exchanges contents with its argument, so the caller's constant samples are
        // copied first.
        Bytes copy = samples;
        source.SwapSamples(copy);
        ByteColorBlock target(separator.getTargetColorSpace(), targetBits);
        EXPECT_TRUE(separator.processColorBlock(source, target));
        // Read after the conversion, since the separator is handed the target block and could set
        // another depth than the one asked for.
        targetDepth = target.GetBitsPerComponent();
        return target.GetSamples();
    }
    // Depth of the block from the latest convert call; the next call overwrites it, so it must be
    // checked right after the call it belongs to.
    int targetDepth = 0;
};

// At full depth d a sample s becomes d - s: 0x4B is 75, and 255 - 75 is 180, or 0xB4. With one bit
// per sample this flips the bits, 0xA5 to 0x5A.
TEST_F(SpotBlockTest, SamplesBecomeGreyPlates) {
    auto gold = f.separation("Gold");
    auto goldBlack = f.deviceN({"Gold", "Black"});
    // Separation samples invert at their own depth.
    EXPECT_EQ((Bytes{0xFF, 0xB4, 0x00}), convert(gold, 8, {0x00, 0x4B, 0xFF}, 8, {"Gold"}));
    EXPECT_EQ((Bytes{0x5A}), convert(gold, 1, {0xA5}, 1, {"Gold"}));
    EXPECT_EQ(1, targetDepth);
    EXPECT_EQ((Bytes{0xED, 0xCB}), convert(gold, 16, {0x12, 0x34}, 16, {"Gold"}));
    // DeviceN: one grey sample per pixel.
    EXPECT_EQ((Bytes{255 - 10, 255 - 200}), convert(goldBlack, 8, {10, 99, 200, 0}, 8, {"Gold"}));
    // 16 bits most significant byte first: 65535 - 0x1234 at 8 bits.
    EXPECT_EQ((Bytes{236}), convert(goldBlack, 16, {0x12, 0x34, 0xFF, 0xFF}, 8, {"Gold"}));
    // Several selected: the most ink per pixel, as fills take it.
    EXPECT_EQ((Bytes{255 - 99, 255 - 200}), convert(goldBlack, 8, {10, 99, 200, 0}, 8, {"Gold", "Black"}));
    // The pixels are (1, 2) and (9, 3). Their largest tints are 2 and 9, and 15 minus these gives
    // 13 and 6, packed as 0xD6. The order of the names doesn't matter.
    EXPECT_EQ((Bytes{0xD6}), convert(goldBlack, 4, {0x12, 0x93}, 4, {"Black", "Gold"}));
    EXPECT_EQ((Bytes{0x5A}), convert(f.deviceN({"Gold"}), 1, {0xA5}, 1, {"Gold"}));
    // Eight 1-bit pixels, the first with full ink, go to 2 bits each: 00 for the first and 11 for
    // the other seven, so the target needs twice the bytes.
    EXPECT_EQ((Bytes{0x3F, 0xFF}), convert(f.deviceN({"Gold"}), 1, {0x80}, 2, {"Gold"}));
}

// These calls leave the flag off, yet white is expected: a sample in a raster can't be left
// without paint as a fill can, so white takes the place of "none".
TEST_F(SpotBlockTest, WithoutTheColorantEveryBitIsWhite) {
    // Narrow depths too: zeros would be black in DeviceGray.
    EXPECT_EQ((Bytes{0xFF, 0xFF}), convert(f.gray(), 1, Bytes(2, 0x00), 1, {"Gold"}));
    // Eight bytes are 16 samples, or four CMYK pixels; one 4-bit grey for each makes two bytes.
    EXPECT_EQ((Bytes{0xFF, 0xFF}), convert(f.cmyk(), 4, Bytes(8, 0x12), 4, {"Gold"}));
    // Ten 2-bit grey pixels fill 20 bits: three bytes, not two.
    EXPECT_EQ(3u, convert(f.gray(), 2, Bytes(3, 0), 2, {"Gold"}).size());
    EXPECT_EQ((Bytes{0xFF}), convert(f.deviceN({"Cyan", "Magenta"}), 8, {1, 2}, 8, {"Gold"}));
}

TEST_F(SpotBlockTest, IndexedSamplesGoThroughTheirTable) {
    auto goldBlack = f.deviceN({"Gold", "Black"});
    // Entry 0 is full Gold; entry 1 has no Gold, paints nothing and is white.
    auto table = f.indexed(goldBlack, {{1, 0}, {0, 1}, {0.5f, 0}});
    // The indices are 0, 1, 2 and 3. Entry 2 gives 0.5 * 15 = 7.5, stored as 7, and index 3 lies
    // past the table and turns white like entry 1.
    EXPECT_EQ((Bytes{0x0F, 0x7F}), convert(table, 4, {0x01, 0x23}, 4, {"Gold"}));
    EXPECT_EQ((Bytes{0x00, 0xFF, 0x7F}), convert(table, 8, {0, 1, 2}, 8, {"Gold"}, true));
}

} // namespace
