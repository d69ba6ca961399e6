/*
 * Evaluates SampledFunction over small sample tables held in memory and compares the interpolated
 * outputs with values worked out by hand. Most tests build a function with makeSampled() or
 * makeRamp(), change one setting and pass a run of input points to expectOutputs(). Others check
 * which settings are refused, which fields enter the resource identifier and what a clone shares
 * with its source. Setters accept inconsistent values, and the error appears only in Evaluate.
 * Settings may also change after an evaluation, so whatever the function prepared for the old ones
 * must not be used again.
 */
#include "imaging/Objects/Functions/SampledFunction.h"

#include "FunctionTestSupport.h"
#include "pdf/Filters/DataSourceDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using PDF::FilterType;
using ZRN::SampledFunction;
using VytTest::EvaluateOn;
using VytTest::FailureOf;
using VytTest::MemorySource;

namespace {

// Domain holds a minimum and maximum for each input, range the same for each output, and size one
// grid count per input. The samples are packed bytes, bitsPerSample bits to a sample. Encode and
// Decode are left unset, so their defaults apply.
std::shared_ptr<SampledFunction> makeSampled(std::vector<float> domain, std::vector<float> range,
                                             std::vector<int32_t> size, int bitsPerSample,
                                             std::vector<uint8_t> samples) {
    auto function = SampledFunction::Create();
    function->SetDomain(domain);
    function->SetRange(range);
    function->SetSize(size);
    function->SetBitsPerSample(bitsPerSample);
    function->SetSamples(MemorySource(samples));
    return function;
}

// One input on [0 1] over two grid points 0 and 1.
std::shared_ptr<SampledFunction> makeRamp() {
    // The bytes 0 and 255 scale to 0 and 1, so the output equals the input. A test that changes
    // one setting of the ramp can read that setting's effect directly from the result.
    return makeSampled({0, 1}, {0, 1}, {2}, 8, {0x00, 0xFF});
}

// The inputs may hold several points one after another, and the outputs come back in the same
// order. The size assertion leaves only this helper when it fails, not the calling test, but it
// does protect the indexing below.
void expectOutputs(SampledFunction& function, const std::vector<float>& inputs, const std::vector<float>& expected) {
    const std::vector<float> outputs = EvaluateOn(function, inputs);
    ASSERT_EQ(outputs.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(outputs[i], expected[i], 1e-6) << "output " << i;
}

} // namespace

TEST(SampledFunction, OneInputInterpolatesAndClamps) {
    auto ramp = makeRamp();
    // Pairs of input and expected output. The last two lie outside the Domain and are clamped to
    // it, so 2 gives the value at 1 and -1 the value at 0.
    const float cases[][2] = {{0, 0}, {0.25f, 0.25f}, {0.5f, 0.5f}, {1, 1}, {2, 1}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        expectOutputs(*ramp, {c[0]}, {c[1]});
    }
}

TEST(SampledFunction, TwoInputsInterpolateBilinearly) {
    // The first input varies fastest in the table, so the samples belong to the points (0,0),
    // (1,0), (0,1) and (1,1) in that order.
    auto function = makeSampled({0, 1, 0, 1}, {0, 1}, {2, 2}, 8, {0x00, 0xFF, 0xFF, 0x00});
    // Five points of two inputs each. The fourth is the centre, where the result is the mean of
    // the corners: (0 + 1 + 1 + 0) / 4 = 0.5.
    expectOutputs(*function, {1, 0, 0, 1, 1, 1, 0.5f, 0.5f, 0, 0}, {1, 1, 0, 0.5f, 0});
    expectOutputs(*function, {0.25f, 0}, {0.25f});
}

TEST(SampledFunction, TableOrderFollowsOutputsThenInputs) {
    // Sample value equals the input whose grid index it follows.
    const std::vector<uint8_t> byInput[3] = {
        {0, 255, 0, 255, 0, 255, 0, 255},
        {0, 0, 255, 255, 0, 0, 255, 255},
        {0, 0, 0, 0, 255, 255, 255, 255},
    };
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        auto function = makeSampled({0, 1, 0, 1, 0, 1}, {0, 1}, {2, 2, 2}, 8, byInput[j]);
        // The three coordinates differ, so a table read along the wrong axis gives a wrong number.
        // With j = 1, for example, only the second input's 0.7 is right.
        const std::vector<float> point = {0.3f, 0.7f, 0.2f};
        expectOutputs(*function, point, {point[j]});
    }
    // Two outputs: the output index varies fastest.
    auto pair = makeSampled({0, 1}, {0, 1, 0, 1}, {2}, 8, {0x00, 0xFF, 0xFF, 0x00});
    // Grid point 0 holds the pair (0, 1) and grid point 1 the pair (1, 0). A quarter of the way
    // between them the outputs are 0.25 and 0.75.
    expectOutputs(*pair, {0, 1, 0.25f}, {0, 1, 1, 0, 0.25f, 0.75f});
    // An input with one grid point adds nothing.
    auto flat = makeSampled({0, 1, 0, 1}, {0, 1}, {1, 2}, 8, {0x00, 0xFF});
    // The first input moves from 0.9 to 0.1 without effect. The outputs follow the second input
    // alone.
    expectOutputs(*flat, {0.9f, 0.5f, 0.1f, 0.25f}, {0.5f, 0.25f});
}

TEST(SampledFunction, SampleDepths) {
    struct Case {
        int bits;
        std::vector<uint8_t> bytes;
        int32_t size;
        // Expected outputs: each sample divided by the largest value its depth can hold, 2^bits -
        // 1.
        std::vector<double> samples;
    };
    // Samples are packed with the high bits first and may cross byte borders. 0xA0 starts with the
    // bits 1, 0, 1, and its remaining five bits are ignored. 0x1B splits into 0, 1, 2, 3, which
    // are divided by 3. At 12 bits, FF F0 00 reads as FFF and 000. At 24 bits, 01 02 03 is 66051.
    const Case cases[] = {
        {1, {0xA0}, 3, {1, 0, 1}},
        {2, {0x1B}, 4, {0, 1 / 3.0, 2 / 3.0, 1}},
        {4, {0x0F, 0xF0}, 4, {0, 1, 1, 0}},
        {12, {0xFF, 0xF0, 0x00}, 2, {1, 0}},
        {16, {0x80, 0x00}, 1, {32768 / 65535.0}},
        {24, {0x01, 0x02, 0x03}, 1, {66051 / 16777215.0}},
        {32, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}, 2, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // The Domain spans the grid, so input k lands on grid point k.
        auto function = makeSampled({0, float(c.size - 1)}, {0, 1}, {c.size}, c.bits, c.bytes);
        // With a single grid point the Domain is [0 0], which has no width, and only input 0 is
        // tried.
        for (int32_t k = 0; k < c.size; ++k)
            EXPECT_NEAR(EvaluateOn(*function, {float(k)})[0], c.samples[k], 1e-6) << k;
    }
}

TEST(SampledFunction, DecodeEncodeAndOrder) {
    auto inverted = makeRamp();
    // A reversed Decode turns the output around after interpolation: 0.25 becomes 0.75.
    inverted->SetDecode({1, 0});
    expectOutputs(*inverted, {0, 0.25f, 1}, {1, 0.75f, 0});
    auto mirrored = makeRamp();
    // A reversed Encode turns the grid around before the lookup: input 0.25 lands at grid position
    // 0.75. On the ramp this gives the same numbers as the reversed Decode.
    mirrored->SetEncode({1, 0});
    expectOutputs(*mirrored, {0, 0.25f, 1}, {1, 0.75f, 0});
    auto cubic = makeRamp();
    // Order 3 is kept and can be read back, and on this ramp the results still lie on the straight
    // line.
    cubic->SetOrder(3);
    EXPECT_EQ(cubic->GetOrder(), 3);
    expectOutputs(*cubic, {0.25f, 0.6f}, {0.25f, 0.6f});
    auto decoded = makeRamp();
    // With no Decode given, samples are spread over the Range, so the middle of the ramp becomes
    // 5.
    decoded->SetRange({0, 10});
    expectOutputs(*decoded, {0.5f}, {5});
    // The defaults stand in for Encode and Decode without becoming given values.
    EXPECT_TRUE(decoded->GetEncode().empty());
    EXPECT_TRUE(decoded->GetDecode().empty());
}

TEST(SampledFunction, NonFiniteAndDegenerateInputs) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Infinities are clamped to the Domain ends like other inputs: positive infinity becomes 1,
    // which the mirrored Encode sends to grid point 0. The mirror also makes the expected result
    // for NaN 1, so it cannot be confused with an output left at zero.
    auto mirrored = makeSampled({0.2f, 1}, {0, 1}, {2}, 8, {0x00, 0xFF});
    mirrored->SetEncode({1, 0});
    // NaN is taken as the Domain minimum, which the mirrored grid maps to 1.
    expectOutputs(*mirrored, {nan, inf, -inf}, {1, 0, 1});
    // The Domain has no width, so scaling an input by that width would divide by zero. Every input
    // has to land on the first grid point instead, whose sample 0x40 gives 64 / 255, about 0.251.
    auto point = makeSampled({0.5f, 0.5f}, {0, 1}, {2}, 8, {0x40, 0xFF});
    expectOutputs(*point, {0.5f, 0.9f, inf, nan}, {0x40 / 255.0f, 0x40 / 255.0f, 0x40 / 255.0f, 0x40 / 255.0f});
}

TEST(SampledFunction, SixteenInputsAtMost) {
    std::vector<float> domain;
    for (int j = 0; j < SampledFunction::MaxInputs; ++j) {
        domain.push_back(0);
        domain.push_back(1);
    }
    // One grid point per input makes a table of a single sample, so the function is constant. The
    // 16 sizes must match the MaxInputs pairs in the Domain built above.
    auto function = makeSampled(domain, {0, 1}, std::vector<int32_t>(16, 1), 8, {0xFF});
    expectOutputs(*function, std::vector<float>(16, 0.5f), {1});

    // Between two points on every input: 2^16 corners, each with its sample.
    std::vector<uint8_t> samples(size_t(1) << 16);
    // Bit j of the index says whether input j is at its second grid point. The largest sample is
    // 16 * 15 = 240, which still fits a byte.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(__builtin_popcount(unsigned(i)) * 15);
    auto cube = makeSampled(domain, {0, 1}, std::vector<int32_t>(16, 2), 8, samples);
    // The mean of the corners' inputs set to 1, times 15 per input.
    expectOutputs(*cube, std::vector<float>(16, 0.5f), {8 * 15 / 255.0f});
}

// The table of floats would pass the PDF layer's decoded-size cap: refused
// before the samples are decoded (these could not be).
TEST(SampledFunction, TablesPastTheDecodedSizeCapAreRefusedFirst) {
    auto undecodable = MemorySource(std::vector<uint8_t>{0x00, 0xFF}, FilterType::JBIG2Decode);
    // 32768 * 32768 is 2^30 samples. Packed at one bit they take 128 MiB, but as four-byte floats
    // they take 4 GiB, and it is the size as floats that counts against the cap.
    auto huge = makeSampled({0, 1, 0, 1}, {0, 1}, {32768, 32768}, 1, {});
    huge->SetSamples(undecodable);
    float inputs[2] = {0.5f, 0.5f}, output = 0;
    EXPECT_EQ(FailureOf([&] { huge->Evaluate(inputs, &output, 1); }), "Invalid sampled function");

    // The cap is the PDF layer's own, whatever it is set to.
    struct CapOf {
        // The limit is set through static calls and outlives the test, so the destructor puts the
        // default back even when an assertion ends the test early.
        explicit CapOf(uint64_t bytes) { PDF::DataSourceDecoder::SetDecodedSizeLimit(bytes); }
        ~CapOf() { PDF::DataSourceDecoder::SetDecodedSizeLimit(PDF::DataSourceDecoder::DefaultDecodedSizeLimit); }
    } cap(1000);
    // 125 grid points with 2 outputs at 4 bytes each make exactly 1000 bytes, which the cap still
    // allows. One more grid point makes 1008, which is refused below.
    auto within = makeSampled({0, 1}, {0, 1, 0, 1}, {125}, 8, std::vector<uint8_t>(250, 0xFF));
    expectOutputs(*within, {0.5f}, {1, 1});
    auto past = makeSampled({0, 1}, {0, 1, 0, 1}, {126}, 8, {});
    past->SetSamples(undecodable);
    float pair[2];
    EXPECT_EQ(FailureOf([&] { past->Evaluate(inputs, pair, 1); }), "Invalid sampled function");
}

TEST(SampledFunction, SamplesAreDecodedThroughTheirFilters) {
    auto function = SampledFunction::Create();
    function->SetDomain({0, 1});
    function->SetRange({0, 1});
    function->SetSize({2});
    function->SetBitsPerSample(8);
    // The hex text decodes to the two bytes of the ramp, with the space skipped and > ending the
    // data. Read without the filter, its characters would be taken as samples.
    function->SetSamples(MemorySource("00 ff>", FilterType::ASCIIHexDecode));
    expectOutputs(*function, {0.5f}, {0.5f});
}

TEST(SampledFunction, HostileDictionariesFail) {
    struct Case {
        const char* what;
        // Applied to a valid ramp, so that nothing but the named fault can cause the failure.
        std::function<void(SampledFunction&)> damage;
    };
    std::vector<float> thirtyThreePairs;
    for (int j = 0; j < 33; ++j) {
        thirtyThreePairs.push_back(0);
        thirtyThreePairs.push_back(1);
    }
    // The first 34 of the 66 values, which is 17 pairs.
    const std::vector<float> seventeenPairs(thirtyThreePairs.begin(), thirtyThreePairs.begin() + 34);
    // The ramp has 16 bits of sample data. Three samples of 8 bits need 24, and two samples of 9
    // bits need 18, so both cases run past the end of the data.
    const Case cases[] = {
        {"no domain", [](SampledFunction& f) { f.SetDomain({}); }},
        // Interpolation over 2^17 corners per output: refused like poppler.
        {"17 inputs",
         [&](SampledFunction& f) {
             // With one grid point per input the table needs a single sample, which the ramp has.
             // That leaves the number of inputs as the only reason to refuse.
             f.SetDomain(seventeenPairs);
             f.SetSize(std::vector<int32_t>(17, 1));
         }},
        {"no range", [](SampledFunction& f) { f.SetRange({}); }},
        {"33 outputs", [&](SampledFunction& f) { f.SetRange(thirtyThreePairs); }},
        {"no size", [](SampledFunction& f) { f.SetSize({}); }},
        {"size 0", [](SampledFunction& f) { f.SetSize({0}); }},
        {"negative size", [](SampledFunction& f) { f.SetSize({-2}); }},
        {"size for fewer inputs",
         [](SampledFunction& f) {
             f.SetDomain({0, 1, 0, 1});
             f.SetSize({2});
         }},
        {"short encode", [](SampledFunction& f) { f.SetEncode({0}); }},
        {"short decode", [](SampledFunction& f) { f.SetDecode({0}); }},
        {"0 bits", [](SampledFunction& f) { f.SetBitsPerSample(0); }},
        {"33 bits", [](SampledFunction& f) { f.SetBitsPerSample(33); }},
        {"no samples", [](SampledFunction& f) { f.SetSamples(nullptr); }},
        {"too few samples", [](SampledFunction& f) { f.SetSize({3}); }},
        {"too few bits", [](SampledFunction& f) { f.SetBitsPerSample(9); }},
        {"table beyond 32 bits",
         [](SampledFunction& f) {
             // 65536 cubed is 2^48 samples, so a product kept in 32 bits would wrap to 0 and look
             // harmless.
             f.SetDomain({0, 1, 0, 1, 0, 1});
             f.SetSize({65536, 65536, 65536});
         }},
        {"size product beyond 64 bits",
         [&](SampledFunction& f) {
             std::vector<float> domain(thirtyThreePairs.begin(), thirtyThreePairs.begin() + 64);
             f.SetDomain(domain);
             f.SetSize(std::vector<int32_t>(32, 0x7FFFFFFF));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto function = makeRamp();
        EvaluateOn(*function, {0.5f}); // prepared before the damage
        c.damage(*function);
        // Room for the largest case, which has 32 inputs, and for 33 outputs, so a function
        // accepted by mistake stays within the buffers.
        std::vector<float> inputs(64, 0.5f), outputs(64);
        EXPECT_EQ(FailureOf([&] { function->Evaluate(inputs.data(), outputs.data(), 1); }),
                  "Invalid sampled function");
    }
}

TEST(SampledFunction, IdentifierIgnoresDecodingState) {
    auto samples = MemorySource(std::vector<uint8_t>{0x00, 0xFF});
    auto function = SampledFunction::Create();
    function->SetDomain({0, 1});
    function->SetRange({0, 1});
    function->SetSize({2});
    function->SetBitsPerSample(8);
    function->SetSamples(samples);
    // The identifier is rebuilt here field by field, in the order in which the function must write
    // them. The defaults of Encode and Decode enter as real values although neither was set, and
    // the samples enter through the digest of their source.
    const std::string expected = VytTest::IdBytes()
                                     .Text("SampledFunction")
                                     .Floats({0, 1})
                                     .Floats({0, 1})
                                     .Floats({0, 1}) // Encode default: 0 and Size - 1
                                     .Floats({0, 1}) // Decode default: the Range
                                     .Ints({2})
                                     .Int(8)
                                     .Text(samples->GetDigest())
                                     .Id();
    EXPECT_EQ(function->GetGlobalResourceID(), expected);
    // Evaluating prepares internal state. Setting the same depth again then forces the identifier
    // to be computed anew, and it must not have picked up any of that state.
    EvaluateOn(*function, {0.5f});
    function->SetBitsPerSample(8); // clears the cached identifier
    EXPECT_EQ(function->GetGlobalResourceID(), expected);
    function->SetBitsPerSample(4);
    EXPECT_NE(function->GetGlobalResourceID(), expected);

    // Samples that cannot be decoded still get an identifier.
    auto undecodable = makeRamp();
    undecodable->SetSamples(MemorySource(std::vector<uint8_t>{0x00, 0xFF}, FilterType::JBIG2Decode));
    EXPECT_FALSE(undecodable->GetGlobalResourceID().empty());
    float input = 0.5f, output;
    // The error comes from decoding, so only its presence is checked and not its text.
    EXPECT_NE(FailureOf([&] { undecodable->Evaluate(&input, &output, 1); }), "");
}

TEST(SampledFunction, CloneSharesOrCopiesTheSamples) {
    auto source = makeRamp();
    source->SetOrder(3);
    source->SetDecode({0, 0.5f});
    // With sharing, the clone uses the very same sample source. Without it the clone gets a source
    // of its own with the same content, and because the identifier uses the digest, it stays equal
    // too.
    auto shared = ZRN::BaseObject::CloneAs<SampledFunction>(*source, true);
    EXPECT_EQ(shared->GetSamples(), source->GetSamples());
    auto copied = ZRN::BaseObject::CloneAs<SampledFunction>(*source, false);
    ASSERT_NE(copied->GetSamples(), nullptr);
    EXPECT_NE(copied->GetSamples(), source->GetSamples());
    EXPECT_EQ(copied->GetSamples()->GetDigest(), source->GetSamples()->GetDigest());
    EXPECT_EQ(copied->GetSize(), source->GetSize());
    EXPECT_EQ(copied->GetBitsPerSample(), 8);
    EXPECT_EQ(copied->GetOrder(), 3);
    EXPECT_EQ(copied->GetDecode(), source->GetDecode());
    EXPECT_EQ(copied->GetGlobalResourceID(), source->GetGlobalResourceID());
    // Decode maps the samples to 0 and 0.5, so input 1 gives 0.5 only if the copy brought both the
    // samples and Decode along.
    expectOutputs(*copied, {1}, {0.5f});
}
