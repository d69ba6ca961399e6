/*
 * Checks how ColorSpaceSimplifier replaces Indexed, Separation, DeviceN and named colour spaces by
 * the space beneath them. A single colour comes back as a new ColorInstance. A block of samples is
 * decoded, looked up or tinted and written to a second block, and the returned bool tells whether
 * that happened. The expected bytes are worked out from tiny tables and inks, and a counting tint
 * function shows how often the transform runs.
 */
#include "imaging/ColorManagement/ColorSpaceSimplifier.h"

#include "ColorTestSupport.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "pdf/BaseTypes/HexString.h"

#include <gtest/gtest.h>

using ZRN::ByteColorBlock;
using ZRN::ColorInstance;
using ZRN::ColorSpace;
using ZRN::ColorSpaceSimplifier;
using ZRN::DesignNamedColorSpace;
using ZRN::DeviceColorSpace;
using ZRN::DeviceNColorSpace;
using ZRN::IndexedColorSpace;
using ZRN::SeparationColorSpace;
using Kind = ZRN::DeviceColorSpace::Kind;
using Bytes = std::vector<uint8_t>;
using Floats = std::vector<float>;

namespace {

// Counts the runs of a created DeviceN program.
class CountingFunction : public ZRN::PostScriptFunction {
public:
    // Counts calls, not colours: one call with a count of 3 adds one. The base class still does
    // the calculation, so results stay those of the real program.
    void Evaluate(const float* inputs, float* outputs, int count) override {
        ++runs;
        ZRN::PostScriptFunction::Evaluate(inputs, outputs, count);
    }
    int runs = 0;
};

class ColorSpaceSimplifierTest : public testing::Test {
protected:
    void SetUp() override { VytTest::EnsureLog(); }

    // Must be declared before the simplifier, which is built from a reference to it; members are
    // initialised in order of declaration.
    std::shared_ptr<ZRN::ColorManager> manager = ZRN::ColorManager::Create();
    ColorSpaceSimplifier simplifier{*manager};
    std::shared_ptr<DeviceColorSpace> rgb = DeviceColorSpace::Create(Kind::RGB);
    std::shared_ptr<DeviceColorSpace> cmyk = DeviceColorSpace::Create(Kind::CMYK);

    ColorInstance color(const std::shared_ptr<ColorSpace>& space, const Floats& values) {
        return ColorInstance(space, values.data());
    }

    // hival is the highest index, not the number of entries, and the lookup holds the base
    // components packed entry after entry: hival 1 over RGB needs 2 x 3 = 6 bytes.
    std::shared_ptr<IndexedColorSpace> indexed(const std::shared_ptr<ColorSpace>& base, int hival, const Bytes& lookup) {
        auto space = IndexedColorSpace::Create();
        space->SetBaseColorSpace(base);
        space->SetMaxIndex(hival);
        space->SetLookupString(PDF::HexString::Create(lookup.data(), int(lookup.size())));
        return space;
    }

    // Three inks over CMYK whose program counts its runs.
    std::shared_ptr<DeviceNColorSpace> threeInks(std::shared_ptr<CountingFunction>& counter) {
        auto created = DeviceNColorSpace::Create({{"A", color(cmyk, {1, 0, 0, 0})},
                                                  {"B", color(cmyk, {0, 0.5f, 0, 0})},
                                                  {"C", color(cmyk, {0, 0, 0.2f, 0.4f})}},
                                                 cmyk);
        // The cast isn't checked at run time; it relies on Create having built a PostScript
        // function as the tint transform.
        auto original = std::static_pointer_cast<ZRN::PostScriptFunction>(created->GetTintTransform());
        counter = std::make_shared<CountingFunction>();
        // Program, domain and range are all copied, so the counter computes just what the function
        // it replaces did.
        counter->SetProgram(original->GetProgram());
        counter->SetDomain(original->GetDomain());
        counter->SetRange(original->GetRange());
        created->SetTintTransform(counter);
        return created;
    }

    static Floats decodeOf(const ByteColorBlock& block) { return block.GetDecode(); }
};

} // namespace

TEST_F(ColorSpaceSimplifierTest, PlainColoursAndBlocksStayAsTheyAre) {
    const ColorInstance red = color(rgb, {1, 0, 0});
    EXPECT_EQ(red, simplifier.Process(red));
    EXPECT_TRUE(simplifier.Process(ColorInstance()).IsEmpty());

    ByteColorBlock block(rgb, 8);
    Bytes samples{1, 2, 3};
    block.SwapSamples(samples);
    // The output starts in a space other than the input's, so finding CMYK and no samples
    // afterwards shows that the refused call left it alone.
    ByteColorBlock output(cmyk, 8);
    EXPECT_FALSE(simplifier.Process(block, output));
    EXPECT_EQ(cmyk, output.GetColorSpace());
    EXPECT_TRUE(output.GetSamples().empty());

    EXPECT_FALSE(ColorSpaceSimplifier::IsSpecialColorSpace(*rgb));
    EXPECT_TRUE(ColorSpaceSimplifier::IsSpecialColorSpace(*IndexedColorSpace::Create()));
    EXPECT_TRUE(ColorSpaceSimplifier::IsSpecialColorSpace(*DeviceNColorSpace::Create()));
    EXPECT_TRUE(ColorSpaceSimplifier::IsSpecialColorSpace(*SeparationColorSpace::Create()));
    EXPECT_TRUE(ColorSpaceSimplifier::IsSpecialColorSpace(*DesignNamedColorSpace::Create("N", 1)));
}

TEST_F(ColorSpaceSimplifierTest, ColoursFollowTablesTintsAndNamedColours) {
    auto gold = SeparationColorSpace::Create("Gold", color(cmyk, {0, 0.2f, 0.8f, 0}));
    auto table = IndexedColorSpace::Create();
    table->SetBaseColorSpace(gold);
    // The tints are out of order so that a wrong index shows. Entry 1 is tint 0.5, giving magenta
    // 0.1 and yellow 0.4; entry 3 is tint 0.25, giving 0.05 and 0.2.
    table->SetColorTable({color(gold, {0}), color(gold, {0.5f}), color(gold, {1}), color(gold, {0.25f})});
    // An Indexed entry in a Separation space comes out in the alternate in one call.
    EXPECT_EQ(color(cmyk, {0, 0.1f, 0.4f, 0}), simplifier.Process(color(table, {1})));
    // The index is truncated.
    EXPECT_EQ(color(cmyk, {0, 0.05f, 0.2f, 0}), simplifier.Process(color(table, {3.9f})));
    // A single colour with an index outside the table becomes empty. Blocks behave differently:
    // there, an index that is too high takes the last entry.
    EXPECT_TRUE(simplifier.Process(color(table, {4})).IsEmpty());
    EXPECT_TRUE(simplifier.Process(color(table, {-1})).IsEmpty());

    auto named = DesignNamedColorSpace::Create("Orange", 3);
    named->SetColor(color(cmyk, {0, 0.4f, 0.8f, 0}));
    EXPECT_EQ(color(cmyk, {0, 0.2f, 0.4f, 0}), simplifier.Process(color(named, {0.5f})));

    std::shared_ptr<CountingFunction> counter;
    auto inks = threeInks(counter);
    // Ink A at 1 gives cyan 1, B at 0.5 gives magenta 0.5 x 0.5 = 0.25, and C at 0 adds nothing.
    EXPECT_EQ(color(cmyk, {1, 0.25f, 0, 0}), simplifier.Process(color(inks, {1, 0.5f, 0})));
}

TEST_F(ColorSpaceSimplifierTest, IndexedBlocksExpandThroughTheLookup) {
    auto space = indexed(rgb, 1, {0, 0, 0, 0xFF, 0xFF, 0xFF});
    ByteColorBlock block(space, 8);
    Bytes samples{0, 1};
    block.SwapSamples(samples);
    // The output needs no space of its own; a successful call sets it to the base of the table.
    ByteColorBlock output(nullptr, 8);
    ASSERT_TRUE(simplifier.Process(block, output));
    EXPECT_EQ(rgb, output.GetColorSpace());
    EXPECT_EQ(8, output.GetBitsPerComponent());
    // The result carries the plain 0 to 1 range for each RGB component, whatever Decode the
    // indices had.
    EXPECT_EQ((Floats{0, 1, 0, 1, 0, 1}), decodeOf(output));
    EXPECT_EQ((Bytes{0, 0, 0, 0xFF, 0xFF, 0xFF}), output.GetSamples());

    // 4 bits: the high half first; indices past the table take the last entry.
    auto four = indexed(rgb, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The table ends at index 2. In 4 bits, 0x21 0x0F reads 2, 1, 0, 15, and 15 takes entry 2. In
    // 16 bits the high byte comes first, so the indices are 1 and 256. With Decode [1 0], the set
    // first bit of 0x80 becomes index 0 and the seven clear bits index 1. With [2 0], 127 decodes
    // to 1.004 and 128 to 0.996, which are cut to 1 and 0.
    const struct {
        const char* name;
        int bits;
        Bytes samples;
        Floats decode;
        Bytes expected;
    } cases[] = {
        {"4 bits", 4, {0x21, 0x0F}, {}, {7, 8, 9, 4, 5, 6, 1, 2, 3, 7, 8, 9}},
        {"16 bits", 16, {0, 1, 1, 0}, {}, {4, 5, 6, 7, 8, 9}},
        {"1 bit, Decode [1 0]", 1, {0x80}, {1, 0}, {1, 2, 3, 4, 5, 6, 4, 5, 6, 4, 5, 6, 4, 5, 6, 4, 5, 6, 4, 5, 6, 4, 5, 6}},
        {"8 bits, Decode [2 0]", 8, {0, 255, 127, 128}, {2, 0}, {7, 8, 9, 1, 2, 3, 4, 5, 6, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        ByteColorBlock in(four, c.bits);
        // SwapSamples exchanges contents with the vector it is given, so the constant case is
        // copied first.
        Bytes bytes = c.samples;
        in.SwapSamples(bytes);
        in.SetDecode(c.decode);
        ByteColorBlock out(nullptr, 8);
        ASSERT_TRUE(simplifier.Process(in, out)) << c.name;
        EXPECT_EQ(c.expected, out.GetSamples()) << c.name;
    }
}

TEST_F(ColorSpaceSimplifierTest, AnIndexedBlockWithoutEntriesIsLeftAlone) {
    // One space has a highest index of -1 and so no entries, the other has no base space to expand
    // into. Both calls must return false with the output still in CMYK.
    for (auto space : {indexed(rgb, -1, {1, 2, 3}), indexed(nullptr, 1, {1, 2, 3})}) {
        ByteColorBlock block(space, 8);
        Bytes samples{0, 1};
        block.SwapSamples(samples);
        ByteColorBlock output(cmyk, 8);
        EXPECT_FALSE(simplifier.Process(block, output));
        EXPECT_EQ(cmyk, output.GetColorSpace());
    }
}

TEST_F(ColorSpaceSimplifierTest, AClonedRebuiltTableExpandsBlocks) {
    auto space = IndexedColorSpace::Create();
    space->SetBaseColorSpace(cmyk);
    space->SetColorTable({color(cmyk, {1, 0, 0, 0}), color(cmyk, {0, 0, 0, 1})});
    // The table was set as colours, not as a lookup string, and the clone must still be able to
    // supply bytes for the expansion.
    auto copy = ZRN::BaseObject::CloneAs<IndexedColorSpace>(*space, false);
    ByteColorBlock block(copy, 8);
    Bytes samples{1, 0};
    block.SwapSamples(samples);
    ByteColorBlock output(nullptr, 8);
    ASSERT_TRUE(simplifier.Process(block, output));
    // Sample 1 comes first, so the black entry precedes the cyan one.
    EXPECT_EQ((Bytes{0, 0, 0, 255, 255, 0, 0, 0}), output.GetSamples());
}

TEST_F(ColorSpaceSimplifierTest, IndexedOverASeparationGoesOnToTheAlternate) {
    auto gold = SeparationColorSpace::Create("Gold", color(cmyk, {0, 0.2f, 0.8f, 0}));
    // The lookup bytes are Gold tints: 0 is no ink and 255 is full ink.
    auto space = indexed(gold, 1, {0, 255});
    ByteColorBlock block(space, 8);
    Bytes samples{1, 0, 1};
    block.SwapSamples(samples);
    ByteColorBlock output(nullptr, 8);
    ASSERT_TRUE(simplifier.Process(block, output));
    EXPECT_EQ(cmyk, output.GetColorSpace());
    // Both steps happen in one call. Sample 1 finds tint 255, which gives magenta 0.2 x 255 = 51
    // and yellow 0.8 x 255 = 204; sample 0 finds tint 0 and leaves paper.
    EXPECT_EQ((Bytes{0, 51, 204, 0, 0, 0, 0, 0, 0, 51, 204, 0}), output.GetSamples());
}

TEST_F(ColorSpaceSimplifierTest, DeviceNBlocksRunTheTransformOnce) {
    std::shared_ptr<CountingFunction> counter;
    auto inks = threeInks(counter);
    ByteColorBlock block(inks, 8);
    // Three pixels of three inks each: A alone, all the inks at full tint, and no ink.
    Bytes samples{255, 0, 0, 255, 255, 255, 0, 0, 0};
    block.SwapSamples(samples);
    ByteColorBlock output(nullptr, 8);
    ASSERT_TRUE(simplifier.Process(block, output));
    // All three pixels go through the transform in a single call; one call per pixel would count
    // 3.
    EXPECT_EQ(1, counter->runs);
    EXPECT_EQ(cmyk, output.GetColorSpace());
    EXPECT_EQ((Floats{0, 1, 0, 1, 0, 1, 0, 1}), decodeOf(output));
    // Tint results are cut, not rounded: magenta 0.5 x 255 = 127.5 gives 127. Yellow 0.2 gives 51
    // and black 0.4 gives 102.
    EXPECT_EQ((Bytes{255, 0, 0, 0, 255, 127, 51, 102, 0, 0, 0, 0}), output.GetSamples());

    // Decode [1 0] per ink reads the samples inverted; a 16-bit output keeps its depth.
    ByteColorBlock inverted(inks, 8);
    // Inverted, these bytes mean ink A at 1 and the others at 0, so only cyan is set. At 16 bits
    // that is FF FF followed by six zero bytes.
    samples = {0, 255, 255};
    inverted.SwapSamples(samples);
    inverted.SetDecode({1, 0, 1, 0, 1, 0});
    ByteColorBlock wide(nullptr, 16);
    ASSERT_TRUE(simplifier.Process(inverted, wide));
    EXPECT_EQ(16, wide.GetBitsPerComponent());
    EXPECT_EQ((Bytes{255, 255, 0, 0, 0, 0, 0, 0}), wide.GetSamples());
    // The counter still holds the run of the first block, so the second block added just one.
    EXPECT_EQ(2, counter->runs);
}

TEST_F(ColorSpaceSimplifierTest, SeparationAndNamedBlocks) {
    auto gold = SeparationColorSpace::Create("Gold", color(cmyk, {0, 0.2f, 0.8f, 0}));
    ByteColorBlock block(gold, 8);
    Bytes samples{255, 0};
    block.SwapSamples(samples);
    ByteColorBlock output(nullptr, 8);
    ASSERT_TRUE(simplifier.Process(block, output));
    // Each one-byte tint grows into four CMYK bytes: 255 gives the full Gold and 0 gives paper.
    EXPECT_EQ((Bytes{0, 51, 204, 0, 0, 0, 0, 0}), output.GetSamples());

    auto named = DesignNamedColorSpace::Create("Orange", 3);
    named->SetColor(color(cmyk, {0, 0.4f, 0.8f, 0}));
    ByteColorBlock tints(named, 8);
    samples = {255, 0};
    tints.SwapSamples(samples);
    // The inversion applies to the tint before the named colour is scaled: sample 255 becomes tint
    // 0, and sample 0 becomes tint 1 with magenta 0.4 x 255 = 102 and yellow 204.
    tints.SetDecode({1, 0});
    ByteColorBlock out(nullptr, 8);
    ASSERT_TRUE(simplifier.Process(tints, out));
    EXPECT_EQ(cmyk, out.GetColorSpace());
    EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 102, 204, 0}), out.GetSamples());

    // A named colour without a space cannot be simplified.
    auto empty = DesignNamedColorSpace::Create("Nothing", 4);
    ByteColorBlock none(empty, 8);
    samples = {255};
    none.SwapSamples(samples);
    // Given a space beforehand, so the check below can tell a refused call from one that cleared
    // or replaced it.
    ByteColorBlock untouched(rgb, 8);
    EXPECT_FALSE(simplifier.Process(none, untouched));
    EXPECT_EQ(rgb, untouched.GetColorSpace());
}
