// Setters and copies after an evaluation: each case changes a function that
// has already built its tables, then compares it with a fresh function made
// with the final values, by outputs and by identifier.
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/Functions/StitchingFunction.h"

#include "FunctionTestSupport.h"

#include <gtest/gtest.h>

using ZRN::ExponentialFunction;
using ZRN::Function;
using ZRN::PostScriptFunction;
using ZRN::SampledFunction;
using ZRN::StitchingFunction;
using VytTest::EvaluateOn;
using VytTest::MakeExponential;
using VytTest::MemorySource;

namespace {

// Builds a table with one input. Encode and Decode are left unset, so the function has to derive
// them from Size and Range. With Range [0 1], Size 2 and samples 0x00 and 0xFF the result is a
// straight line from 0 to 1.
std::shared_ptr<SampledFunction> sampled(std::vector<float> range, std::vector<int32_t> size,
                                         std::vector<uint8_t> samples, std::vector<float> domain = {0, 1}) {
    auto function = SampledFunction::Create();
    function->SetDomain(domain);
    function->SetRange(range);
    function->SetSize(size);
    // One byte per sample; a case that wants another width sets it afterwards, before the first
    // evaluation.
    function->SetBitsPerSample(8);
    function->SetSamples(MemorySource(samples));
    return function;
}

// The default Range [0 2] leaves room for `{ 2 mul }` over the whole Domain: input 1 gives 2
// without being clamped.
std::shared_ptr<PostScriptFunction> calculator(const std::string& program, std::vector<float> range = {0, 2}) {
    auto function = PostScriptFunction::Create();
    function->SetDomain({0, 1});
    function->SetRange(range);
    function->SetProgram(MemorySource(program));
    return function;
}

std::shared_ptr<StitchingFunction> stitching(std::vector<float> bounds, std::vector<float> encode,
                                             std::vector<float> domain = {0, 1}) {
    auto function = StitchingFunction::Create();
    function->SetDomain(domain);
    function->SetBounds(bounds);
    function->SetEncode(encode);
    // The parts return x and 10 + x, so an output shows which part was chosen. With Bounds 0.5 and
    // Encode 0 1 0 1, input 0.75 lies halfway through the second interval, is encoded to 0.5 and
    // gives 10.5.
    function->SetFunctions({MakeExponential({0}, {1}), MakeExponential({10}, {11})});
    return function;
}

struct SetterCase {
    // Becomes part of the test's name, so it has to be unique among the cases and made of letters,
    // digits or underscores.
    const char* name;
    // Functions are built by callables so that each test run gets its own objects, and the changed
    // function shares none with the fresh one.
    std::function<std::shared_ptr<Function>()> initial;
    // The cases downcast with static_cast, which checks nothing at run time, so a change must cast
    // to the very type its `initial` creates.
    std::function<void(Function&)> change;
    std::function<std::shared_ptr<Function>()> fresh;
    // The functions here take one input, so each value is one evaluation.
    std::vector<float> inputs;
};

class SetterAfterEvaluation : public testing::TestWithParam<SetterCase> {};

TEST_P(SetterAfterEvaluation, ActsAsAFreshFunction) {
    const SetterCase& c = GetParam();
    std::shared_ptr<Function> function = c.initial();
    // This call and the next one discard their results; they are here so that tables and
    // identifier have been worked out before the change. Without them a setter that fails to drop
    // old state would go unnoticed.
    EvaluateOn(*function, c.inputs);
    function->GetGlobalResourceID();
    c.change(*function);

    std::shared_ptr<Function> fresh = c.fresh();
    const std::vector<float> expected = EvaluateOn(*fresh, c.inputs);
    const std::vector<float> outputs = EvaluateOn(*function, c.inputs);
    // Stops the test on a size mismatch, since the loop below indexes both vectors by the expected
    // size.
    ASSERT_EQ(outputs.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(outputs[i], expected[i]) << "output " << i;
    // Outputs alone could agree by chance at the chosen inputs; the identifier also compares the
    // stored fields.
    EXPECT_EQ(function->GetGlobalResourceID(), fresh->GetGlobalResourceID());
}

// Both ends of the Domain are included, and 0.25, 0.5 and 0.75 each serve as a bound in one of the
// stitching cases.
const std::vector<float> Inputs = {0, 0.25f, 0.5f, 0.75f, 1};

INSTANTIATE_TEST_SUITE_P(
    Functions, SetterAfterEvaluation,
    testing::Values(
        // The default Encode follows the new Size: input 1 is the last point.
        SetterCase{"SampledSizeAndSamples", [] { return sampled({0, 1}, {2}, {0x00, 0xFF}); },
                   [](Function& f) {
                       auto& s = static_cast<SampledFunction&>(f);
                       // If the Encode derived from Size 2 were kept, input 1 would land on the
                       // middle of the three points and give 0x80 / 255, about 0.502, instead of
                       // 1.
                       s.SetSize({3});
                       s.SetSamples(MemorySource(std::vector<uint8_t>{0x00, 0x80, 0xFF}));
                   },
                   [] { return sampled({0, 1}, {3}, {0x00, 0x80, 0xFF}); }, Inputs},
        // The default Decode follows the new Range.
        SetterCase{"SampledRange", [] { return sampled({0, 1}, {2}, {0x00, 0xFF}); },
                   [](Function& f) { f.SetRange({0, 10}); }, [] { return sampled({0, 10}, {2}, {0x00, 0xFF}); },
                   Inputs},
        SetterCase{"SampledDomain", [] { return sampled({0, 1}, {2}, {0x00, 0xFF}); },
                   [](Function& f) { f.SetDomain({0, 2}); },
                   [] { return sampled({0, 1}, {2}, {0x00, 0xFF}, {0, 2}); }, Inputs},
        // Given values dropped again bring the defaults back.
        SetterCase{"SampledDecodeAndEncodeCleared",
                   [] {
                       auto f = sampled({0, 1}, {2}, {0x00, 0xFF});
                       // Reversed Decode and reversed Encode cancel each other: input 0.25 is
                       // encoded to 0.75 and decoded back to 0.25. Dropping just one of them would
                       // turn the line round and give 0.75.
                       f->SetDecode({1, 0});
                       f->SetEncode({1, 0});
                       return f;
                   },
                   [](Function& f) {
                       // An empty vector stands for "not given", which returns the function to the
                       // derived values.
                       static_cast<SampledFunction&>(f).SetDecode({});
                       static_cast<SampledFunction&>(f).SetEncode({});
                   },
                   [] { return sampled({0, 1}, {2}, {0x00, 0xFF}); }, Inputs},
        SetterCase{"SampledBitsPerSample", [] { return sampled({0, 1}, {2}, {0x00, 0xFF}); },
                   [](Function& f) {
                       static_cast<SampledFunction&>(f).SetBitsPerSample(4);
                       // At four bits both samples fit in one byte, high half first: 0 and 15. As
                       // 15 is the largest four-bit value, the line from 0 to 1 is the same as
                       // before.
                       static_cast<SampledFunction&>(f).SetSamples(MemorySource(std::vector<uint8_t>{0x0F}));
                   },
                   [] {
                       auto f = sampled({0, 1}, {2}, {0x0F});
                       // The helper has set eight bits, for which one byte is too little data for
                       // two samples. The width is corrected before anything is evaluated.
                       f->SetBitsPerSample(4);
                       return f;
                   },
                   Inputs},
        // The compiled program is dropped with the program it came from.
        SetterCase{"CalculatorProgram", [] { return calculator("{ 2 mul }"); },
                   [](Function& f) { static_cast<PostScriptFunction&>(f).SetProgram(MemorySource("{ 0.5 add }")); },
                   [] { return calculator("{ 0.5 add }"); }, Inputs},
        SetterCase{"CalculatorRange", [] { return calculator("{ 2 mul }"); },
                   [](Function& f) { f.SetRange({0, 1}); }, [] { return calculator("{ 2 mul }", {0, 1}); }, Inputs},
        SetterCase{"CalculatorCopiedOver", [] { return calculator("{ 2 mul }"); },
                   [](Function& f) { f.copyContentFrom(calculator("{ 1 exch sub }").get(), false); },
                   [] { return calculator("{ 1 exch sub }"); }, Inputs},
        SetterCase{"StitchingBoundsAndEncode", [] { return stitching({0.5f}, {0, 1, 0, 1}); },
                   [](Function& f) {
                       // With the bound at 0.25, input 0.75 is two thirds of the way through the
                       // second interval and gives about 10.667 instead of 10.5.
                       static_cast<StitchingFunction&>(f).SetBounds({0.25f});
                       // The first pair is now reversed, so input 0 is encoded to 1 and gives 1
                       // instead of 0.
                       static_cast<StitchingFunction&>(f).SetEncode({1, 0, 0, 1});
                   },
                   [] { return stitching({0.25f}, {1, 0, 0, 1}); }, Inputs},
        SetterCase{"StitchingDomain", [] { return stitching({0.5f}, {0, 1, 0, 1}); },
                   [](Function& f) { f.SetDomain({0.25f, 1}); },
                   [] { return stitching({0.5f}, {0, 1, 0, 1}, {0.25f, 1}); }, Inputs},
        SetterCase{"StitchingCopiedOver", [] { return stitching({0.5f}, {0, 1, 0, 1}); },
                   [](Function& f) { f.copyContentFrom(stitching({0.75f}, {0, 2, 1, 0}).get(), false); },
                   [] { return stitching({0.75f}, {0, 2, 1, 0}); }, Inputs},
        SetterCase{"ExponentialExponent", [] { return MakeExponential({0}, {1}, 1); },
                   [](Function& f) { static_cast<ExponentialFunction&>(f).SetN(2); },
                   [] { return MakeExponential({0}, {1}, 2); }, Inputs}),
    [](const testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.name); });

} // namespace
