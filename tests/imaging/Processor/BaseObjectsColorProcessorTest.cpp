/*
 * Drives the colour-converting processor with a simple conversion to DeviceGray and checks what it
 * does with path styles, patterns, shadings, meshes and functions. The test processor supplies the
 * target space, the colour conversion and the block conversion, while the base decides what to
 * sample, replace, register and reuse. Converted resources must be new objects that leave their
 * source untouched, and unchanged ones must come back as the same pointer. The block counter tells
 * whether a conversion ran at all and whether an earlier result was reused.
 */
#include "ColorProcessorTestSupport.h"

#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/Shadings/MeshVertex.h"
#include "imaging/Processor/BaseObjectsColorProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ProcessorTest;

namespace {

// Everything becomes DeviceGray: a colour its first component, a block one
// sample per pixel, the pixel's first sample at the target's depth. Grey
// input stays as it is (colours within 1e-4).
class FirstComponentProcessor : public BaseObjectsColorProcessor {
public:
    using BaseObjectsColorProcessor::BaseObjectsColorProcessor;
    using BaseObjectsColorProcessor::currentDesign;

    // Fetched on first use and not in the constructor, because a processor built without a manager
    // gets one only when a design is walked. Keeping the pointer makes the space comparisons below
    // cheap, and asking before there is a manager throws "Null color manager".
    const std::shared_ptr<ColorSpace>& getTargetColorSpace() override {
        if (!m_gray)
            m_gray = colorManager().GetColorSpace("DeviceGray");
        return m_gray;
    }
    ColorInstance processColor(const ColorInstance& color) override {
        ++colorCalls;
        const Floats& values = color.GetValue().components;
        // The comparison also fills m_gray, which the next line uses. The added 5e-5 is less than
        // the tolerance of 1e-4, so the caller must treat the colour as unchanged: 0.3 becomes
        // 0.30005 here, and the path has to keep 0.3.
        if (color.GetColorSpace() == getTargetColorSpace())
            return colorOf(m_gray, {values[0] + 5e-5f});
        return colorOf(getTargetColorSpace(), {values.empty() ? 0.0f : values[0]});
    }
    // Returning false says that the block needs no conversion and leaves the target alone; true
    // says that the target now holds the new samples.
    bool processColorBlock(const ByteColorBlock& source, ByteColorBlock& target) override {
        ++blockCalls;
        if (source.GetColorSpace() == getTargetColorSpace())
            return false;
        const unsigned bits = unsigned(source.GetBitsPerComponent());
        const unsigned components = unsigned(source.GetColorSpace()->GetComponentsNumber());
        // Sixteen bytes of 8-bit CMYK give 16 * 8 / 8 / 4 = 4 pixels. The division rounds down, so
        // bits that do not fill a whole pixel are ignored.
        const size_t pixels = source.GetSamples().size() * 8 / bits / components;
        CommonUtils::BitStream reader(CommonUtils::BitStream::Read);
        reader.attach(source.GetSamples().data(), source.GetSamples().size());
        CommonUtils::BitStream writer(CommonUtils::BitStream::Write);
        for (size_t p = 0; p < pixels; ++p) {
            // Takes one sample and then skips the rest of the pixel, which is 24 bits for 8-bit
            // CMYK, so the reader stands at the next pixel's first sample.
            writer.writeValue(bits, reader.readValue(bits), unsigned(target.GetBitsPerComponent()));
            reader.skip(uint64_t(bits) * (components - 1));
        }
        std::shared_ptr<PDF::MemoryDataSource> holder = PDF::MemoryDataSource::Create();
        holder->SwapWithBitStream(writer);
        Bytes bytes = holder->GetData();
        target.SwapSamples(bytes);
        return true;
    }

    int colorCalls = 0;
    // Goes up even when the block is refused, so a count above zero shows that samples were
    // offered, not that they were converted.
    int blockCalls = 0;

private:
    std::shared_ptr<ColorSpace> m_gray;
};

// Hands its inputs back as outputs, and remembers them.
class EchoFunction : public Function {
public:
    EchoFunction() : Function(4) {}
    std::shared_ptr<BaseObject> Clone(bool) const override { return std::make_shared<EchoFunction>(); }
    // Both counts follow from the domain: {2, 4} makes one input and one output, and two pairs
    // make two of each.
    int GetOutputsCount() const override { return GetInputsCount(); }
    void Evaluate(const float* inputs, float* outputs, int count) override {
        // The points lie one after another with their inputs side by side, so 10000 points of two
        // inputs are 20000 floats.
        const size_t n = size_t(count) * size_t(GetInputsCount());
        seen.assign(inputs, inputs + n);
        std::copy(inputs, inputs + n, outputs);
    }
    // Holds the inputs of the latest call only. It stays empty as long as the function has not
    // been evaluated, which shows that a refusal came first.
    Floats seen;
};

// The processor must be declared after the fixture, since members are initialised in that order
// and it takes the fixture's design and manager. Each test gets a fresh instance, so the counters
// start at zero.
struct BaseProcessorTest : ::testing::Test {
    Fixture f;
    FirstComponentProcessor processor{f.design, f.manager};
};

// The return value tells whether any colour of the style was replaced. An empty colour is left
// empty and not turned into grey.
TEST_F(BaseProcessorTest, PathStylesChangeOnlyWhereTheColourDiffers) {
    std::shared_ptr<Path> grey = f.addPath(colorOf(f.gray(), {0.3f}));
    std::shared_ptr<Path> strokeOnly = f.addPath(ColorInstance(), colorOf(f.cmyk(), {0.5f, 0, 0, 0}));
    EXPECT_FALSE(processor.processPathStyle(grey->GetPathStyle()));
    EXPECT_FLOAT_EQ(0.3f, grey->GetPathStyle().fillColor.GetValue().components[0]);

    EXPECT_TRUE(processor.processPathStyle(strokeOnly->GetPathStyle()));
    EXPECT_TRUE(strokeOnly->GetPathStyle().fillColor.IsEmpty());
    EXPECT_EQ(f.gray(), strokeOnly->GetPathStyle().strokeColor.GetColorSpace());
    EXPECT_FLOAT_EQ(0.5f, strokeOnly->GetPathStyle().strokeColor.GetValue().components[0]);
}

TEST_F(BaseProcessorTest, AShadingPatternUsedTwiceIsProcessedOnce) {
    std::shared_ptr<ShadingPattern> pattern = ShadingPattern::Create();
    pattern->SetShading(f.axial(f.cmyk(), Fixture::ramp({0, 0, 0, 0}, {1, 0, 0, 0})));
    f.manager->AddPattern(pattern);
    const ColorInstance patternColor(f.space("Pattern"), std::shared_ptr<Pattern>(pattern));
    std::shared_ptr<Path> first = f.addPath(patternColor);
    std::shared_ptr<Path> second = f.addPath(patternColor);
    // The first path converts the pattern, and the second must find that result again, so the
    // shading's function is sampled in a single block.
    f.page->Apply(processor);

    std::shared_ptr<Pattern> made = first->GetPathStyle().fillColor.GetPattern();
    ASSERT_TRUE(made);
    EXPECT_NE(pattern, made);
    EXPECT_EQ(made, second->GetPathStyle().fillColor.GetPattern());
    EXPECT_EQ(1, processor.blockCalls);
    // The new pattern is registered with the manager under its own identifier, where it can be
    // looked up like the source.
    EXPECT_EQ(made, f.manager->GetPattern(made->GetGlobalResourceID()));
    auto shading = std::static_pointer_cast<ShadingPattern>(made)->GetShading();
    EXPECT_EQ(f.gray(), shading->GetColorSpace());
    EXPECT_EQ(f.cmyk(), pattern->GetShading()->GetColorSpace());
}

TEST_F(BaseProcessorTest, ATilingPatternIsCopiedAndItsTileWalked) {
    std::shared_ptr<TilingPattern> tiling = TilingPattern::Create();
    std::shared_ptr<DesignGroup> tile = DesignGroup::Create(3);
    // The third argument puts the path into the tile and not onto the page, so the walk can reach
    // it only through the pattern.
    std::shared_ptr<Path> inTile = f.addPath(colorOf(f.cmyk(), {0.25f, 0, 0, 0}), ColorInstance(), tile);
    tiling->SetContent(tile);
    f.manager->AddPattern(tiling);
    std::shared_ptr<Path> path = f.addPath(ColorInstance(f.space("Pattern"), std::shared_ptr<Pattern>(tiling)));
    f.page->Apply(processor);

    auto made = std::dynamic_pointer_cast<TilingPattern>(path->GetPathStyle().fillColor.GetPattern());
    ASSERT_TRUE(made);
    EXPECT_NE(tiling, made);
    // The variable inTile belongs to the source tile, so the copied path has to be found by its
    // position in the new content.
    auto madePath = std::dynamic_pointer_cast<Path>(
        std::static_pointer_cast<DesignObject>(made->GetContent()->GetChildren()[0])->GetObject());
    EXPECT_EQ(f.gray(), madePath->GetPathStyle().fillColor.GetColorSpace());
    // The registered pattern keeps its tile.
    EXPECT_EQ(f.cmyk(), inTile->GetPathStyle().fillColor.GetColorSpace());
}

// A replaced shading has to be stored in the design object around the fill, so a fill walked alone
// has nowhere to put it. A processor without design and manager fails on request, but takes both
// from the design it walks.
TEST_F(BaseProcessorTest, ReplacementsNeedADesignObjectAndManagersADesign) {
    std::shared_ptr<ShadingFill> lone = ShadingFill::Create();
    lone->SetShading(f.axial(f.cmyk(), Fixture::ramp({0, 0, 0, 0}, {1, 0, 0, 0})));
    EXPECT_EQ("Null current design object", messageOf([&] { lone->Apply(processor); }));

    FirstComponentProcessor bare{nullptr, nullptr};
    EXPECT_EQ("Null color manager", messageOf([&] { bare.getTargetColorSpace(); }));
    EXPECT_EQ("Null current design", messageOf([&] { bare.currentDesign(); }));
    f.addPath(colorOf(f.cmyk(), {0.5f, 0, 0, 0}));
    f.design->Apply(bare);
    EXPECT_EQ(f.design.get(), &bare.currentDesign());
    EXPECT_EQ(f.gray(), f.contentOf<Path>(0)->GetPathStyle().fillColor.GetColorSpace());
}

// Each input is sampled at 100 points including both ends, so the step is the domain's width
// divided by 99. The echo function returns its inputs, so the samples show the grid itself: with
// two inputs, point p sits at samples 2p and 2p + 1.
TEST_F(BaseProcessorTest, TheGridRunsOverTheDomainFirstInputFastest) {
    EchoFunction one;
    one.SetDomain({2, 4});
    Floats samples;
    buildFunctionSamples(one, samples);
    ASSERT_EQ(100u, samples.size());
    EXPECT_FLOAT_EQ(2.0f, samples[0]);
    EXPECT_FLOAT_EQ(2.0f + 2.0f / 99.0f, samples[1]);
    EXPECT_NEAR(4.0f, samples[99], 1e-5);

    EchoFunction two;
    two.SetDomain({0, 1, 10, 20});
    buildFunctionSamples(two, samples);
    ASSERT_EQ(20000u, samples.size());
    EXPECT_FLOAT_EQ(1.0f / 99.0f, samples[2]);  // point 1: input 0 moved
    EXPECT_FLOAT_EQ(10.0f, samples[3]);
    EXPECT_FLOAT_EQ(0.0f, samples[200]);  // point 100: input 1 moved
    EXPECT_FLOAT_EQ(10.0f + 10.0f / 99.0f, samples[201]);

    // Three inputs would need 100 * 100 * 100 points and are refused before the function is
    // evaluated.
    EchoFunction three;
    three.SetDomain({0, 1, 0, 1, 0, 1});
    EXPECT_EQ("Invalid sampled function", messageOf([&] { buildFunctionSamples(three, samples); }));
    EXPECT_TRUE(three.seen.empty());
}

// The outputs are interleaved: 100 points of three functions make 300 values, and values[3] is the
// first function at the second point, 1/99. The last point is 1, 0, 0.5.
TEST_F(BaseProcessorTest, AListOfOneOutputFunctionsBecomesOneSampledFunction) {
    std::vector<std::shared_ptr<Function>> list = {Fixture::ramp({0}, {1}, {0, 1}), Fixture::ramp({1}, {0}, {0, 1}),
                                                   Fixture::ramp({0}, {0.5f}, {0, 1})};
    std::shared_ptr<SampledFunction> made = processor.convertToSampledFunction(list);
    EXPECT_EQ((std::vector<int32_t>{100}), made->GetSize());
    EXPECT_EQ(16, made->GetBitsPerSample());
    EXPECT_EQ((Floats{0, 1}), made->GetDomain());
    EXPECT_EQ((Floats{0, 1, 0, 1, 0, 1}), made->GetRange());
    Floats values = fractions16(*made);
    ASSERT_EQ(300u, values.size());
    EXPECT_EQ((Floats{0, 1, 0}), Floats(values.begin(), values.begin() + 3));
    EXPECT_EQ((Floats{1, 0}), Floats(values.end() - 3, values.end() - 1));
    // Sixteen bits cannot hold 0.5 exactly: the nearest step is 32768 / 65535, about 0.500008. The
    // ends 0 and 1 are exact and can be compared as they are.
    EXPECT_NEAR(0.5f, values.back(), 1e-4);
    EXPECT_NEAR(1.0f / 99.0f, values[3], 1e-4);
}

TEST_F(BaseProcessorTest, ResampledOutputsKeepTheirRange) {
    // Lab outputs lie far outside 0..1; they come back through their Range.
    auto lab = Fixture::ramp({0, -100, 50}, {100, 100, -50}, {0, 100, -128, 127, -128, 127});
    std::shared_ptr<SampledFunction> made = processor.convertToSampledFunction(lab);
    EXPECT_EQ(lab->GetRange(), made->GetRange());
    // The value 0.25 falls between two grid points (0.25 * 99 = 24.75), so this also checks
    // interpolation. On the range -128 to 127 one 16-bit step is about 0.004, which the tolerance
    // of 0.01 covers.
    for (float x : {0.0f, 0.25f, 1.0f}) {
        Floats expected(3), got(3);
        lab->Evaluate(&x, expected.data(), 1);
        made->Evaluate(&x, got.data(), 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(expected[i], got[i], 0.01f) << "x " << x << " output " << i;
    }
    // A function without Range is stored against [0 1], clamped to it.
    auto plain = Fixture::ramp({0, 0}, {1, 2});
    // Two outputs at 100 points give 200 values. The second output reaches 2 at the last point and
    // is cut to 1, while 2/99 at the second point is still inside.
    Floats values = fractions16(*processor.convertToSampledFunction(plain));
    ASSERT_EQ(200u, values.size());
    EXPECT_NEAR(2.0f / 99.0f, values[3], 1e-4);
    EXPECT_FLOAT_EQ(1.0f, values[198]);
    EXPECT_FLOAT_EQ(1.0f, values[199]);
}

// A converted shading is registered and returned again on the next call. One whose block is
// refused comes back itself and is not registered. The block count is read before the grey
// shadings run, since they would raise it.
TEST_F(BaseProcessorTest, AConvertedShadingTakesTheProducedSpaceAndAnUnchangedOneStays) {
    auto cmykShading = f.axial(f.cmyk(), Fixture::ramp({0, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 1, 0, 1, 0, 1}));
    std::shared_ptr<Shading> made = processor.processShading(cmykShading);
    ASSERT_NE(cmykShading, made);
    EXPECT_EQ(f.gray(), made->GetColorSpace());
    auto function = std::dynamic_pointer_cast<SampledFunction>(made->GetFunction());
    ASSERT_TRUE(function);
    EXPECT_EQ((Floats{0, 1}), function->GetRange());
    EXPECT_EQ(made, f.manager->GetShading(made->GetGlobalResourceID()));
    EXPECT_EQ(made, processor.processShading(cmykShading));
    EXPECT_EQ(1, processor.blockCalls);

    auto grayShading = f.axial(f.gray(), Fixture::ramp({0}, {1}));
    EXPECT_EQ(grayShading, processor.processShading(grayShading));
    EXPECT_FALSE(f.manager->GetShading(grayShading->GetGlobalResourceID()));
    // The same rule for a shading that holds a list of functions: an unchanged one keeps its list
    // and is not rebuilt around a sampled function.
    auto listShading = AxialShading::Create();
    listShading->SetColorSpace(f.gray());
    listShading->SetFunctions({Fixture::ramp({1}, {0})});
    EXPECT_EQ(listShading, processor.processShading(listShading));
}

// A Coons mesh of 8-bit coordinates and CMYK colours: a new patch (flag 0,
// 12 points, 4 colours) and a continuing one (flag 1, 8 points, 2 colours).
std::shared_ptr<CoonsPatchShading> coonsMesh(const Fixture& f) {
    // Every field is 8 bits wide, so each one is a byte: 1 + 24 + 16 for the first record and 1 +
    // 16 + 8 for the second, 66 bytes in all.
    Bytes data;
    data.push_back(0);
    for (int i = 0; i < 24; ++i)
        data.push_back(uint8_t(i));
    // Component k of colour c is 10c + k, so the first components are 0, 10, 20 and 30, and a
    // wrongly chosen component would show in its last digit.
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k)
            data.push_back(uint8_t(10 * c + k));
    data.push_back(1);
    for (int i = 0; i < 16; ++i)
        data.push_back(uint8_t(100 + i));
    // Here the first components are 200 and 210, and the largest value, 213, still fits a byte.
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 4; ++k)
            data.push_back(uint8_t(200 + 10 * c + k));
    std::shared_ptr<CoonsPatchShading> mesh = CoonsPatchShading::Create();
    mesh->SetColorSpace(f.cmyk());
    mesh->SetBitsPerCoordinate(8);
    mesh->SetBitsPerComponent(8);
    mesh->SetBitsPerFlag(8);
    // Pairs of limits for x and y, followed by one pair for each CMYK component; a grey mesh has
    // just one pair after the coordinates.
    mesh->SetDecode({0, 612, 0, 792, 0, 1, 0, 1, 0, 1, 0, 1});
    mesh->SetData(memoryOf(data));
    return mesh;
}

TEST_F(BaseProcessorTest, MeshRecordsConvertTheirColoursAndStayByteAligned) {
    std::shared_ptr<CoonsPatchShading> mesh = coonsMesh(f);
    std::shared_ptr<Shading> made = processor.processShading(mesh);
    auto madeMesh = std::dynamic_pointer_cast<MeshShading>(made);
    ASSERT_TRUE(madeMesh);
    EXPECT_EQ(f.gray(), madeMesh->GetColorSpace());
    EXPECT_EQ(8, madeMesh->GetBitsPerComponent());
    // No decode from the processor: the grey default fills in.
    EXPECT_EQ((Floats{0, 612, 0, 792, 0, 1}), madeMesh->GetDecode());
    Bytes bytes = decoded(madeMesh->GetData());
    ASSERT_EQ(size_t(1 + 24 + 4 + 1 + 16 + 2), bytes.size());
    // The first colours start at byte 25, after the flag and 24 coordinates. Four colours shrink
    // from 16 bytes to 4, so the second record's flag moves to byte 29.
    EXPECT_EQ((Bytes{0, 10, 20, 30}), Bytes(bytes.begin() + 25, bytes.begin() + 29));
    EXPECT_EQ(1, bytes[29]);
    EXPECT_EQ((Bytes{200, 210}), Bytes(bytes.end() - 2, bytes.end()));
    // The source mesh keeps its data.
    EXPECT_EQ(size_t(1 + 24 + 16 + 1 + 16 + 8), decoded(mesh->GetData()).size());
}

// Grey colours take one byte, so the same data splits into other records: the first is now 29
// bytes long instead of 41. That does not matter here, as the processor refuses every grey block.
TEST_F(BaseProcessorTest, AMeshOfUnchangedRecordsIsReturnedAsItIs) {
    std::shared_ptr<CoonsPatchShading> mesh = coonsMesh(f);
    mesh->SetColorSpace(f.gray());
    mesh->SetDecode({0, 612, 0, 792, 0, 1});
    EXPECT_EQ(mesh, processor.processShading(mesh));
    // Shows that the mesh came back because its blocks were refused, not because it was never
    // read.
    EXPECT_GT(processor.blockCalls, 0);
}

// The bit sizes are not set, so reading a record uses up nothing, and a loop that waits for the
// end of the 1000 bytes would never finish.
TEST_F(BaseProcessorTest, AZeroBitMeshRecordEndsTheWalk) {
    std::shared_ptr<FreeFormGouraudShading> mesh = FreeFormGouraudShading::Create();
    mesh->SetColorSpace(f.cmyk());
    mesh->SetData(memoryOf(Bytes(1000, 7)));
    EXPECT_EQ(mesh, processor.processShading(mesh));
}

TEST_F(BaseProcessorTest, DamagedFunctionsAreRefusedBeforeTheirSamplesAreTaken) {
    // A 2 x 2 table of one 8-bit output needs 4 bytes; it has 2.
    std::shared_ptr<SampledFunction> shortTable = SampledFunction::Create();
    shortTable->SetDomain({0, 1, 0, 1});
    shortTable->SetRange({0, 1});
    shortTable->SetSize({2, 2});
    shortTable->SetBitsPerSample(8);
    shortTable->SetSamples(memoryOf({1, 2}));
    EXPECT_EQ("Invalid sampled function",
              messageOf([&] { processor.processShading(f.axial(f.cmyk(), shortTable)); }));
    // The error comes before any block is offered, so the processor never sees samples from a
    // table that is too short.
    EXPECT_EQ(0, processor.blockCalls);

    // Three inputs would be resampled at a million points.
    auto threeInputs = std::make_shared<EchoFunction>();
    // Three inputs give the echo function three outputs, as many as RGB needs, so the number of
    // inputs is what gets it refused.
    threeInputs->SetDomain({0, 1, 0, 1, 0, 1});
    EXPECT_EQ("Invalid sampled function",
              messageOf([&] { processor.processShading(f.axial(f.rgb(), threeInputs)); }));
}

// Separation, DeviceN, Indexed and named spaces count as special. Pattern does not, and a null
// space is accepted and gives false.
TEST_F(BaseProcessorTest, SpecialSpacesStandForOtherColours) {
    auto gold = f.separation("Gold");
    EXPECT_TRUE(isSpecialColorSpace(gold.get()));
    EXPECT_TRUE(isSpecialColorSpace(f.deviceN({"Gold", "Silver"}).get()));
    EXPECT_TRUE(isSpecialColorSpace(f.indexed(f.rgb(), {{1, 0, 0}}).get()));
    EXPECT_TRUE(isSpecialColorSpace(f.named("Gold", 1, colorOf(gold, {1})).get()));
    EXPECT_FALSE(isSpecialColorSpace(f.cmyk().get()));
    EXPECT_FALSE(isSpecialColorSpace(f.space("Pattern").get()));
    EXPECT_FALSE(isSpecialColorSpace(nullptr));
}

// Loading replaces the earlier samples, and a null source empties the block instead of keeping
// them.
TEST_F(BaseProcessorTest, ColourBlocksLoadTheirSamplesThroughEveryFilter) {
    ByteColorBlock block(f.gray(), 8);
    block.LoadSamples(memoryOf({1, 2, 3}));
    EXPECT_EQ((Bytes{1, 2, 3}), block.GetSamples());
    block.LoadSamples(nullptr);
    EXPECT_TRUE(block.GetSamples().empty());
}

} // namespace
