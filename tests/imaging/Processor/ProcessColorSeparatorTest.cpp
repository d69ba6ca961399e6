/*
 * Checks which colorants survive when pages, sample blocks and shadings pass through
 * ProcessColorSeparator. A list of names and the removeListed flag decide about spot colours,
 * while process colorants stay whatever the list says. Page tests run the separator on a clone and
 * read the fill colours back, while the others hand it colours, blocks or shadings directly.
 * Reduced colour spaces and rebuilt tables are looked up through the fixture's colour manager, so
 * most tests set up their separations there before they convert anything.
 */
#include "ColorProcessorTestSupport.h"

#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/Processor/ProcessColorSeparator.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace ProcessorTest;

namespace {

// GoogleTest builds a new fixture for each test, so the colour spaces one test registers do not
// reach the next.
struct ProcessTest : ::testing::Test {
    Fixture f;

    // Separates a clone and returns it, leaving f.page as the reference to compare with. With
    // removeListed the named spots go and the others stay; without it only the named spots stay. A
    // colour left with nothing to paint becomes DeviceGray 1 if whiteForRemoved is set, otherwise
    // an empty colour.
    std::shared_ptr<DesignPage> separate(const std::vector<std::string>& names, bool removeListed,
                                         bool whiteForRemoved) {
        std::shared_ptr<DesignPage> copy = f.page->Clone(f.design.get(), false);
        ProcessColorSeparator separator(names, removeListed, whiteForRemoved, f.design, f.manager);
        copy->Apply(separator);
        return copy;
    }
};

// "kept", "white", "none", or the colorants and values of a reduced DeviceN.
std::string outcome(const ColorInstance& source, const ColorInstance& result) {
    // Tested before equality, so an empty result reads "none" even when the source is empty too.
    // Callers that only want the result described pass an empty source, which a real colour cannot
    // equal.
    if (result.IsEmpty())
        return "none";
    if (result == source)
        return "kept";
    std::shared_ptr<ColorSpace> space = result.GetColorSpace();
    std::string text = space->GetFamilyName() + " ";
    // A DeviceN is described by its colorants in the order of the space, since that order gives
    // the values their meaning.
    if (space->GetType() == ColorSpace::Type::DeviceN) {
        text.clear();
        for (const std::string& name : static_cast<DeviceNColorSpace&>(*space).GetColorantNames())
            text += name + " ";
    }
    for (float value : result.GetValue().components) {
        char number[16];
        snprintf(number, sizeof number, "%.1f ", double(value));
        text += number;
    }
    // Both the names and the values end in a space, so there is always one to cut off.
    return text.substr(0, text.size() - 1);
}

// Each row runs twice, with and without white for removed colours. The two expectations differ
// only where no painting colorant is left.
TEST_F(ProcessTest, SpotColoursStayOrGoByTheList) {
    auto gold = f.separation("Gold");
    f.separation("Silver");
    auto cgs = f.deviceN({"Cyan", "Gold", "Silver"});
    auto rgbTable = f.indexed(f.rgb(), {{1, 0, 0}, {0, 0, 1}});
    auto named = f.named("Gold", 1, colorOf(gold, {1}));
    auto cyanGold = f.deviceN({"Cyan", "Gold"});
    auto goldNone = f.deviceN({"Gold", "None"});
    auto cyanSilverNone = f.deviceN({"Cyan", "Silver", "None"});
    struct Case {
        const char* what;
        ColorInstance color;
        std::vector<std::string> names;
        bool removeListed;
        // Expected outcome with whiteForRemoved set; the next field is the one without it.
        const char* white;
        const char* none;
    };
    // In the reduced rows, Cyan 0.2, Gold 0.5, Silver 0.8 without Gold becomes Cyan 0.2, Silver
    // 0.8. A list of silver, cyan gives the same result, as the order comes from the source space
    // and not from the list. Names match without regard to case.
    const std::vector<Case> cases = {
        {"empty list keeps nothing", colorOf(gold, {0.5f}), {}, false, "DeviceGray 1.0", "none"},
        {"empty list removes nothing", colorOf(gold, {0.5f}), {}, true, "kept", "kept"},
        {"case folded, kept", colorOf(gold, {0.5f}), {"gold"}, false, "kept", "kept"},
        {"case folded, removed", colorOf(gold, {0.5f}), {"GOLD"}, true, "DeviceGray 1.0", "none"},
        {"process colours stay", colorOf(f.cmyk(), {0, 0, 0, 1}), {}, false, "kept", "kept"},
        {"named by its name", colorOf(named, {0.5f}), {"gold"}, true, "DeviceGray 1.0", "none"},
        {"DeviceN all kept", colorOf(cgs, {0.2f, 0.5f, 0.8f}), {"Black"}, true, "kept", "kept"},
        {"DeviceN only its process colorant kept", colorOf(cgs, {0.2f, 0.5f, 0.8f}), {}, false, "Cyan 0.2",
         "Cyan 0.2"},
        {"DeviceN none kept", colorOf(f.deviceN({"Gold", "Silver"}), {0.5f, 0.8f}), {}, false, "DeviceGray 1.0",
         "none"},
        {"DeviceN reduced", colorOf(cgs, {0.2f, 0.5f, 0.8f}), {"Gold"}, true, "Cyan Silver 0.2 0.8",
         "Cyan Silver 0.2 0.8"},
        {"DeviceN kept in its order", colorOf(cgs, {0.2f, 0.5f, 0.8f}), {"silver", "cyan"}, false,
         "Cyan Silver 0.2 0.8", "Cyan Silver 0.2 0.8"},
        {"Indexed to its table colour", colorOf(rgbTable, {1}), {}, true, "DeviceRGB 0.0 0.0 1.0",
         "DeviceRGB 0.0 0.0 1.0"},
        // Process colorants stay whatever the list says; None never paints.
        {"DeviceN process colorant kept", colorOf(cyanGold, {0.6f, 0.5f}), {"GOLD"}, false, "kept", "kept"},
        {"DeviceN process colorant alone", colorOf(cyanGold, {0.6f, 0.5f}), {}, false, "Cyan 0.6", "Cyan 0.6"},
        {"Separation process colorant", colorOf(f.separation("Magenta"), {0.3f}), {}, false, "kept", "kept"},
        {"None with its spot removed", colorOf(goldNone, {0.7f, 0}), {"Gold"}, true, "DeviceGray 1.0", "none"},
        {"None with its spot kept", colorOf(goldNone, {0.7f, 0}), {"Gold"}, false, "kept", "kept"},
        {"None left out of the reduced space", colorOf(cyanSilverNone, {0.4f, 0.8f, 0}), {"Gold"}, false,
         "Cyan 0.4", "Cyan 0.4"},
        {"None alone is nothing removed", colorOf(cyanSilverNone, {0.4f, 0.8f, 0}), {"Gold"}, true, "kept", "kept"},
    };
    for (const Case& c : cases) {
        for (bool white : {true, false}) {
            // The page must hold just this row's path, because the result is read from index 0 of
            // the clone.
            f.page->GetGroup()->GetChildren().clear();
            f.addPath(c.color);
            std::shared_ptr<DesignPage> plate = separate(c.names, c.removeListed, white);
            EXPECT_EQ(white ? c.white : c.none, outcome(c.color, f.contentOf<Path>(plate, 0)->GetPathStyle().fillColor))
                << c.what << " " << white;
        }
    }
    // Cyan had no Separation: it got one from the DeviceN's full Cyan.
    auto cyan = std::dynamic_pointer_cast<SeparationColorSpace>(f.manager->GetSeparationColorSpace("Cyan", false));
    // The cast yields null if the manager has no Cyan or holds something other than a Separation
    // under that name.
    ASSERT_TRUE(cyan);
    ColorInstance full(std::static_pointer_cast<ColorSpace>(cyan));
    full.SetComponents(Floats{1});
    // Full Cyan must simplify to exactly 1, 0, 0, 0 in CMYK; "kept" here means that the two
    // colours are equal.
    EXPECT_EQ("kept", outcome(colorOf(f.cmyk(), {1, 0, 0, 0}), f.manager->SimplifyColor(full, f.cmyk())));
}

// Runs the same three paths through both meanings of the list: first Gold alone is removed, then
// Gold is the only spot kept. The CMYK path stays in both.
TEST_F(ProcessTest, ThePageMethodCases) {
    auto gold = f.separation("Gold");
    auto silver = f.separation("Silver");
    f.addPath(colorOf(gold, {0.6f}));
    f.addPath(colorOf(silver, {0.6f}));
    f.addPath(colorOf(f.cmyk(), {0, 0.5f, 0, 0}));
    // Taken before any separation and compared at the end, to show that working on clones left the
    // source page alone.
    const std::vector<std::string> before = fingerprint(*f.page);
    std::shared_ptr<DesignPage> plate = separate({"Gold"}, true, true);
    EXPECT_EQ("DeviceGray 1.0", outcome(ColorInstance(), f.contentOf<Path>(plate, 0)->GetPathStyle().fillColor));
    // Compares pointers: a kept colour still uses the very same space object, not an equal copy.
    EXPECT_EQ(silver, f.contentOf<Path>(plate, 1)->GetPathStyle().fillColor.GetColorSpace());
    EXPECT_EQ(f.cmyk(), f.contentOf<Path>(plate, 2)->GetPathStyle().fillColor.GetColorSpace());
    plate = separate({"Gold"}, false, false);
    EXPECT_EQ(gold, f.contentOf<Path>(plate, 0)->GetPathStyle().fillColor.GetColorSpace());
    // This pass runs without white for removed colours, so Silver leaves an empty fill.
    EXPECT_TRUE(f.contentOf<Path>(plate, 1)->GetPathStyle().fillColor.IsEmpty());
    EXPECT_EQ(f.cmyk(), f.contentOf<Path>(plate, 2)->GetPathStyle().fillColor.GetColorSpace());
    EXPECT_EQ(gold, f.contentOf<Path>(0)->GetPathStyle().fillColor.GetColorSpace());
    EXPECT_EQ(silver, f.contentOf<Path>(1)->GetPathStyle().fillColor.GetColorSpace());
    EXPECT_EQ(before, fingerprint(*f.page));
}

// Gold has to go and white is asked for, but this manager has only the Gold space. The separator
// throws instead of choosing some other white.
TEST_F(ProcessTest, WithoutDeviceGrayNothingChanges) {
    std::shared_ptr<ColorManager> bare = ColorManager::Create();
    auto gold = SeparationColorSpace::Create("Gold", colorOf(f.cmyk(), {0, 0, 1, 0}));
    bare->AddColorSpace(gold);
    std::shared_ptr<Path> path = f.addPath(colorOf(gold, {0.5f}));
    ProcessColorSeparator separator({}, false, true, f.design, bare);
    // Applied to the page itself rather than to a clone, so that the next check would notice a
    // fill changed before the exception.
    EXPECT_EQ("Can't find DeviceGray", messageOf([&] { f.page->Apply(separator); }));
    EXPECT_EQ(gold, path->GetPathStyle().fillColor.GetColorSpace());
}

// Two DeviceN colours share one reduced space when their remaining names match apart from case,
// and only then.
TEST_F(ProcessTest, ReducedSpacesAreSharedByFoldedNamesOnly) {
    for (const char* name : {"ab", "c", "a", "bc", "x", "Gold", "Silver"})
        f.separation(name);
    ProcessColorSeparator separator({"x"}, true, true, f.design, f.manager);
    // With x removed, ab + c and a + bc would both read "abc" if the names were simply joined.
    // They are different colorants, so the spaces must differ.
    auto first = separator.processColor(colorOf(f.deviceN({"ab", "c", "x"}), {0.1f, 0.2f, 0.3f}));
    auto second = separator.processColor(colorOf(f.deviceN({"a", "bc", "x"}), {0.1f, 0.2f, 0.3f}));
    EXPECT_NE(first.GetColorSpace(), second.GetColorSpace());
    EXPECT_EQ((std::vector<std::string>{"a", "bc"}),
              static_cast<DeviceNColorSpace&>(*second.GetColorSpace()).GetColorantNames());
    // GOLD, Silver and gold, silver fold to the same names, so the second call must return the
    // space made by the first.
    auto upper = separator.processColor(colorOf(f.deviceN({"GOLD", "x", "Silver"}), {0.1f, 0.2f, 0.3f}));
    auto lower = separator.processColor(colorOf(f.deviceN({"gold", "x", "silver"}), {0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(upper.GetColorSpace(), lower.GetColorSpace());
}

// Removing a colorant from a block drops its samples and its decode pair. The remaining samples
// are copied at their own depth, not recalculated.
TEST_F(ProcessTest, BlocksKeepTheirKeptColorantsBitForBit) {
    for (const char* name : {"Gold", "Silver", "Cyan"})
        f.separation(name);
    auto cgs = f.deviceN({"Cyan", "Gold", "Silver"});
    ProcessColorSeparator separator({"Gold"}, true, true, f.design, f.manager);
    for (int bits : {8, 4, 16}) {
        ByteColorBlock source(cgs, bits);
        // Six components make two pixels at 8 bits. At 4 bits the digits 1 2 3 and 4 5 6 are two
        // pixels in three bytes, and at 16 bits six bytes are a single pixel.
        Bytes samples = bits == 8 ? Bytes{1, 2, 3, 4, 5, 6} : bits == 4 ? Bytes{0x12, 0x34, 0x56} : Bytes{1, 2, 3, 4, 5, 6};
        source.SwapSamples(samples);
        // One pair per colorant. Gold's 0, 0.5 must vanish, while Silver keeps its inverted 1, 0.
        source.SetDecode({0, 1, 0, 0.5f, 1, 0});
        // The target starts with the separator's own space and at most 8 bits. The conversion
        // replaces both: a 16-bit source still ends as 16 bits.
        ByteColorBlock target(separator.getTargetColorSpace(), std::min(bits, 8));
        ASSERT_TRUE(separator.processColorBlock(source, target)) << bits;
        EXPECT_EQ((std::vector<std::string>{"Cyan", "Silver"}),
                  static_cast<DeviceNColorSpace&>(*target.GetColorSpace()).GetColorantNames());
        EXPECT_EQ(bits, target.GetBitsPerComponent());
        EXPECT_EQ((Floats{0, 1, 1, 0}), target.GetDecode());
        // Every second component of a pixel is gone: 1 3 4 6 at 8 bits, the digits 1 3 and 4 6 at
        // 4 bits, and at 16 bits the middle sample 3, 4.
        const Bytes expected = bits == 8 ? Bytes{1, 3, 4, 6} : bits == 4 ? Bytes{0x13, 0x46} : Bytes{1, 2, 5, 6};
        EXPECT_EQ(expected, target.GetSamples()) << bits;
    }
    // Nothing kept: one white sample per pixel.
    ProcessColorSeparator none({}, false, false, f.design, f.manager);
    // Three colorants of 2 bits take 6 bits a pixel, so three bytes hold four pixels. Four white
    // 2-bit grey samples then fill one byte, 0xFF. White is used although whiteForRemoved is
    // false, as a sample cannot be empty.
    ByteColorBlock source(f.deviceN({"Gold", "Silver", "None"}), 2);
    Bytes zeros{0, 0, 0};
    source.SwapSamples(zeros);
    ByteColorBlock target(none.getTargetColorSpace(), 2);
    ASSERT_TRUE(none.processColorBlock(source, target));
    EXPECT_EQ(f.gray(), target.GetColorSpace());
    EXPECT_EQ((Bytes{0xFF}), target.GetSamples());
}

TEST_F(ProcessTest, IndexedBlocksGetARebuiltTableOverTheReducedSpace) {
    for (const char* name : {"Gold", "Silver", "Cyan"})
        f.separation(name);
    auto cgs = f.deviceN({"Cyan", "Gold", "Silver"});
    auto table = f.indexed(cgs, {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}});
    ByteColorBlock source(table, 8);
    Bytes indices{1, 0, 1};
    source.SwapSamples(indices);
    // Black is not among the table's colorants, so nothing is removed and the call returns false.
    // Callers have to go on with the source block in that case.
    ProcessColorSeparator kept({"Black"}, true, true, f.design, f.manager);
    ByteColorBlock unchanged(kept.getTargetColorSpace(), 8);
    EXPECT_FALSE(kept.processColorBlock(source, unchanged));

    ProcessColorSeparator separator({"Gold"}, true, true, f.design, f.manager);
    ByteColorBlock target(separator.getTargetColorSpace(), 8);
    ASSERT_TRUE(separator.processColorBlock(source, target));
    auto rebuilt = std::dynamic_pointer_cast<IndexedColorSpace>(target.GetColorSpace());
    ASSERT_TRUE(rebuilt);
    // Pixels keep their indices, because only the table behind them changes.
    EXPECT_EQ((Bytes{1, 0, 1}), target.GetSamples());
    // Entry 1 was 0.4, 0.5, 0.6; without Gold it is 0.4, 0.6.
    EXPECT_EQ("Cyan Silver 0.4 0.6", outcome(ColorInstance(), rebuilt->GetColor(1)));
    // The new table has to be registered with the manager, where its global resource ID finds the
    // same object.
    EXPECT_EQ(rebuilt, f.manager->GetColorSpace(rebuilt->GetGlobalResourceID()));
}

// Covers a shading whose only colorant goes, one that loses one of three, and one with nothing to
// remove. The colour space and the function must change together, since the function has one
// output per colorant.
TEST_F(ProcessTest, ShadingsTakeTheSpaceTheirConversionProduced) {
    for (const char* name : {"Gold", "Silver", "Cyan"})
        f.separation(name);
    auto gold = f.manager->GetSeparationColorSpace("Gold", false);
    auto cgs = f.deviceN({"Cyan", "Gold", "Silver"});
    auto removed = f.axial(gold, Fixture::ramp({0}, {1}, {0, 1}));
    auto partly = f.axial(cgs, Fixture::ramp({0, 0, 0}, {1, 0.5f, 0.25f}, {0, 1, 0, 1, 0, 1}));
    auto process = f.axial(f.cmyk(), Fixture::ramp({0, 0, 0, 0}, {1, 0, 0, 0}));
    ProcessColorSeparator separator({"Gold"}, true, false, f.design, f.manager);

    auto white = separator.processShading(removed);
    // As with blocks, a removed shading turns white even with whiteForRemoved false: it becomes
    // grey with every sample at 1.
    EXPECT_EQ(f.gray(), white->GetColorSpace());
    auto whiteFunction = std::dynamic_pointer_cast<SampledFunction>(white->GetFunction());
    ASSERT_TRUE(whiteFunction);
    for (float value : fractions16(*whiteFunction))
        ASSERT_EQ(1.0f, value);

    auto reduced = separator.processShading(partly);
    ASSERT_EQ(ColorSpace::Type::DeviceN, reduced->GetColorSpace()->GetType());
    EXPECT_EQ((std::vector<std::string>{"Cyan", "Silver"}),
              static_cast<DeviceNColorSpace&>(*reduced->GetColorSpace()).GetColorantNames());
    auto function = std::dynamic_pointer_cast<SampledFunction>(reduced->GetFunction());
    ASSERT_TRUE(function);
    // One range pair for each remaining colorant, so Gold's pair is gone.
    EXPECT_EQ((Floats{0, 1, 0, 1}), function->GetRange());
    // At the end of the ramp the source has 1, 0.5, 0.25. Getting 0.25 as the second output shows
    // that Gold's middle value was taken out, not the last one. The tolerance allows for rounding
    // in the samples.
    float x = 1, y[2];
    function->Evaluate(&x, y, 1);
    EXPECT_NEAR(1.0f, y[0], 1e-3);
    EXPECT_NEAR(0.25f, y[1], 1e-3);

    // A process shading comes back as the same object, not as a copy.
    EXPECT_EQ(process, separator.processShading(process));
}

} // namespace
