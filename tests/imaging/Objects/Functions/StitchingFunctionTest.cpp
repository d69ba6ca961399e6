/*
 * Evaluates StitchingFunction, which picks a sub-function by where the input falls between the
 * bounds and hands it the input rescaled by Encode. The builders make three shapes: two plain
 * halves, a chain nested to a given depth, and a stack of levels that use the same sub-function
 * twice. The last two drive the tests on recursion: evaluation, cloning, identifiers and walks
 * must cost one step per distinct function, and must stop at a nesting limit or at a function that
 * contains itself. The rest cover setters called after evaluation, clones and inconsistent fields.
 */
#include "imaging/Objects/Functions/StitchingFunction.h"

#include "FunctionTestSupport.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <gtest/gtest.h>

using ZRN::ExponentialFunction;
using ZRN::Function;
using ZRN::StitchingFunction;
using VytTest::EvaluateOn;
using VytTest::FailureOf;
using VytTest::MakeExponential;

namespace {

// Two parts at 0.5: the first gives t, the second t + 10, so each output
// tells which part ran and on what.
std::shared_ptr<StitchingFunction> makeHalves(std::vector<float> bounds = {0.5f},
                                              std::vector<float> encode = {0, 1, 0, 1}) {
    auto function = StitchingFunction::Create();
    function->SetDomain({0, 1});
    function->SetBounds(bounds);
    // One pair for each part, giving the values that the start and end of that part become before
    // the sub-function sees them.
    function->SetEncode(encode);
    function->SetFunctions({MakeExponential({0}, {1}), MakeExponential({10}, {11})});
    return function;
}

// Stitching functions inside each other, `depth` in all.
std::shared_ptr<StitchingFunction> makeNested(int depth) {
    // Built from the inside out, starting with an exponential that returns its input. Each wrapper
    // has one part, so it needs no bounds, and its Encode changes nothing. The whole chain
    // therefore returns its input at any depth.
    std::shared_ptr<Function> inner = MakeExponential({0}, {1});
    std::shared_ptr<StitchingFunction> outer;
    for (int i = 0; i < depth; ++i) {
        outer = StitchingFunction::Create();
        outer->SetDomain({0, 1});
        outer->SetEncode({0, 1});
        outer->SetFunctions({inner});
        // The function just made becomes the content of the next one.
        inner = outer;
    }
    return outer;
}

// `levels` stitching functions, each using the one below for both of its
// parts: 2^levels paths through levels + 1 distinct functions. Each level
// doubles its input modulo 1, so 0.25 ends at 0 and 1 at 1.
std::shared_ptr<StitchingFunction> makeShared(int levels) {
    std::shared_ptr<Function> inner = MakeExponential({0}, {1});
    std::shared_ptr<StitchingFunction> outer;
    for (int i = 0; i < levels; ++i) {
        outer = StitchingFunction::Create();
        outer->SetDomain({0, 1});
        outer->SetBounds({0.5f});
        outer->SetEncode({0, 1, 0, 1});
        // Both slots hold the same pointer, and that is what makes the number of paths double at
        // each level. For input 0.25, the first half turns it into 0.5, which belongs to the
        // second part and becomes 0, and there it stays.
        outer->SetFunctions({inner, inner});
        inner = outer;
    }
    return outer;
}

// Counts the visits of a walk and doubles every exponent it meets.
class DoublingWalker : public ZRN::BaseObjectsProcessor {
public:
    // Only counts. The descent into the sub-functions is done by Apply, not by the walker.
    void Process(StitchingFunction&) override { ++stitching; }
    // Doubling makes a repeated visit visible in the function itself: N goes from 1 to 2 after one
    // visit and would be 4 after two.
    void Process(ExponentialFunction& function) override {
        ++exponential;
        function.SetN(function.GetN() * 2);
    }
    int stitching = 0;
    int exponential = 0;
};

} // namespace

TEST(StitchingFunction, SharedSubFunctionsCostOncePerDistinctFunction) {
    // Before sharing was kept, this took minutes: 2^22 copies and visits.
    const int levels = 22;
    auto top = makeShared(levels);
    // Values from both ends of the Domain: 0.25 settles at 0 within two levels, while 1 stays in
    // the last part all the way down.
    EXPECT_FLOAT_EQ(EvaluateOn(*top, {0.25f})[0], 0.0f);
    EXPECT_FLOAT_EQ(EvaluateOn(*top, {1.0f})[0], 1.0f);

    // The sharing flag must make no difference here: either way the copy gets its own
    // sub-functions.
    for (bool share : {false, true}) {
        SCOPED_TRACE(share);
        auto copy = ZRN::BaseObject::CloneAs<StitchingFunction>(*top, share);
        EXPECT_EQ(copy->GetGlobalResourceID(), top->GetGlobalResourceID());
        // Every level of the copy still uses one new function twice.
        const StitchingFunction* original = top.get();
        const StitchingFunction* level = copy.get();
        for (int i = 0; i < levels; ++i) {
            ASSERT_EQ(level->GetFunctions().size(), 2u);
            EXPECT_EQ(level->GetFunctions()[0], level->GetFunctions()[1]);
            EXPECT_NE(level->GetFunctions()[0], original->GetFunctions()[0]);
            // Original and copy are walked down in step. At the last level the sub-function is the
            // exponential, so both casts give null, and the check below is skipped there.
            original = dynamic_cast<const StitchingFunction*>(original->GetFunctions()[0].get());
            level = dynamic_cast<const StitchingFunction*>(level->GetFunctions()[0].get());
            if (i + 1 < levels) {
                ASSERT_TRUE(level);
            }
        }
        EXPECT_FLOAT_EQ(EvaluateOn(*copy, {1.0f})[0], 1.0f);
    }

    // A walk visits each distinct function once, so a processor that
    // changes functions in place changes the shared one once.
    DoublingWalker walker;
    top->Apply(walker);
    EXPECT_EQ(walker.stitching, levels);
    // One visit, although 2^22 paths lead to the exponential.
    EXPECT_EQ(walker.exponential, 1);
    const Function* bottom = top.get();
    // Follows the second slot down until the cast fails, which happens at the exponential. Taking
    // the second slot shows that the change also arrives by that path.
    while (const auto* stitching = dynamic_cast<const StitchingFunction*>(bottom))
        bottom = stitching->GetFunctions()[1].get();
    EXPECT_EQ(static_cast<const ExponentialFunction*>(bottom)->GetN(), 2.0f);
    // A second walk is a new call: it visits everything again.
    top->Apply(walker);
    EXPECT_EQ(walker.exponential, 2);
}

TEST(StitchingFunction, PartsAndTheirEncoding) {
    auto function = makeHalves();
    // Pairs of input and expected output. A bound belongs to the part that starts there, so 0.5
    // gives 10 and not 1. Inputs outside the Domain are clamped, so -3 gives 0 and 7 gives 11. At
    // 0.75 the input is halfway through the second part, which gives 10.5.
    const float cases[][2] = {{0.25f, 0.5f}, {0.5f, 10}, {1, 11}, {0, 0}, {-3, 0}, {7, 11}, {0.75f, 10.5f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(EvaluateOn(*function, {c[0]})[0], c[1]) << c[0];
}

TEST(StitchingFunction, ZeroWidthLastPart) {
    // The bound equals the end of the Domain, so the second part is the single point 1. Rescaling
    // by its width would divide by zero. Instead the input takes the start of the part's Encode
    // pair, 0.3, and the result is 10.3.
    auto function = makeHalves({1}, {0, 1, 0.3f, 0.7f});
    const std::vector<float> outputs = EvaluateOn(*function, {0.5f, 1, 1});
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_FLOAT_EQ(outputs[0], 0.5f);
    EXPECT_FLOAT_EQ(outputs[1], 10.3f);
    EXPECT_FLOAT_EQ(outputs[2], 10.3f);
}

TEST(StitchingFunction, OutputsCountAndNoRangeClamp) {
    auto function = StitchingFunction::Create();
    // With no sub-functions there is nothing to take the count from, so it is 0 and not an error.
    EXPECT_EQ(function->GetOutputsCount(), 0);
    function->SetDomain({0, 1});
    function->SetEncode({0, 1});
    function->SetFunctions({MakeExponential({0, 5}, {1, 6})});
    EXPECT_EQ(function->GetOutputsCount(), 2);
    EXPECT_EQ(EvaluateOn(*function, {1}), (std::vector<float>{1, 6}));
    // The Range has to agree with the number of outputs, but it does not limit them: 1 and 6 come
    // back unchanged although both lie above 0.5.
    function->SetRange({0, 0.5f, 0, 0.5f});
    EXPECT_EQ(function->GetOutputsCount(), 2);
    EXPECT_EQ(EvaluateOn(*function, {1}), (std::vector<float>{1, 6}));
}

// Each setter follows an evaluation, so each one has to discard what was prepared before.
TEST(StitchingFunction, ChangesAfterEvaluationTakeEffect) {
    auto function = makeHalves();
    EXPECT_FLOAT_EQ(EvaluateOn(*function, {0.25f})[0], 0.5f);
    // 0.25 is halfway through the first part, and half of the new Encode range 0 to 0.5 is 0.25.
    function->SetEncode({0, 0.5f, 0, 1});
    EXPECT_FLOAT_EQ(EvaluateOn(*function, {0.25f})[0], 0.25f);
    // The bound now sits on the input, so 0.25 starts the second part and gives 10.
    function->SetBounds({0.25f});
    EXPECT_FLOAT_EQ(EvaluateOn(*function, {0.25f})[0], 10);
    // The second part now runs from 0.25 to 0.5, with 0.375 in its middle.
    function->SetDomain({0, 0.5f});
    EXPECT_FLOAT_EQ(EvaluateOn(*function, {0.375f})[0], 10.5f);
    // Between this call and the next the fields disagree, which is allowed because they are
    // checked on evaluation. Encode still has four values and only its first pair is used, so the
    // result is again half of 0.5.
    function->SetFunctions({MakeExponential({0}, {1})});
    function->SetBounds({});
    EXPECT_FLOAT_EQ(EvaluateOn(*function, {0.25f})[0], 0.25f);
}

TEST(StitchingFunction, CloneClonesTheSubFunctions) {
    auto source = makeHalves();
    // Sub-functions are cloned even when sharing is asked for, so changing one through the copy
    // cannot reach the source.
    auto copy = ZRN::BaseObject::CloneAs<StitchingFunction>(*source, true);
    ASSERT_EQ(copy->GetFunctions().size(), 2u);
    EXPECT_NE(copy->GetFunctions()[0], source->GetFunctions()[0]);
    EXPECT_EQ(copy->GetBounds(), source->GetBounds());
    EXPECT_EQ(copy->GetEncode(), source->GetEncode());
    EXPECT_EQ(copy->GetGlobalResourceID(), source->GetGlobalResourceID());
    // With N = 2 the copy gives 0.5 squared, 0.25, for the same input that still gives 0.5 in the
    // source.
    std::static_pointer_cast<ExponentialFunction>(copy->GetFunctions()[0])->SetN(2);
    EXPECT_EQ(std::static_pointer_cast<ExponentialFunction>(source->GetFunctions()[0])->GetN(), 1.0f);
    EXPECT_FLOAT_EQ(EvaluateOn(*source, {0.25f})[0], 0.5f);
    EXPECT_FLOAT_EQ(EvaluateOn(*copy, {0.25f})[0], 0.25f);
}

TEST(StitchingFunction, IdentifierIncludesTheSubFunctions) {
    auto function = makeHalves();
    function->SetRange({0, 20});
    // The identifier takes Encode before Bounds, then the identifiers of the sub-functions in
    // their order. A change inside a sub-function therefore changes the outer identifier as well.
    const std::string expected = VytTest::IdBytes()
                                     .Text("StitchingFunction")
                                     .Floats({0, 1})
                                     .Floats({0, 20})
                                     .Floats({0, 1, 0, 1})
                                     .Floats({0.5f})
                                     .Text(function->GetFunctions()[0]->GetGlobalResourceID())
                                     .Text(function->GetFunctions()[1]->GetGlobalResourceID())
                                     .Id();
    EXPECT_EQ(function->GetGlobalResourceID(), expected);
    function->SetBounds({0.4f});
    EXPECT_NE(function->GetGlobalResourceID(), expected);
}

TEST(StitchingFunction, InconsistentFieldsFail) {
    struct Case {
        const char* what;
        std::function<void(StitchingFunction&)> damage;
    };
    // Each case breaks one rule: at least one sub-function and none of them null, one bound fewer
    // than there are sub-functions, an Encode pair for each, a Domain, one input per sub-function,
    // and the same number of outputs in all of them and in the Range if there is one.
    const Case cases[] = {
        {"no sub-functions", [](StitchingFunction& f) { f.SetFunctions({}); }},
        {"too few bounds", [](StitchingFunction& f) { f.SetBounds({}); }},
        {"too few encode values", [](StitchingFunction& f) { f.SetEncode({0, 1, 0}); }},
        {"no domain", [](StitchingFunction& f) { f.SetDomain({}); }},
        {"empty sub-function", [](StitchingFunction& f) { f.SetFunctions({MakeExponential({0}, {1}), nullptr}); }},
        {"sub-functions with different output counts",
         [](StitchingFunction& f) { f.SetFunctions({MakeExponential({0}, {1}), MakeExponential({0, 0}, {1, 1})}); }},
        {"range unlike the sub-functions", [](StitchingFunction& f) { f.SetRange({0, 1, 0, 1}); }},
        {"sub-function of two inputs",
         [](StitchingFunction& f) {
             auto twoInputs = MakeExponential({0}, {1});
             twoInputs->SetDomain({0, 1, 0, 1});
             f.SetFunctions({MakeExponential({0}, {1}), twoInputs});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto function = makeHalves();
        EvaluateOn(*function, {0.5f}); // prepared before the damage
        c.damage(*function);
        // The input lies in the second part and the array has room for four outputs, more than any
        // of the cases describes.
        float input = 0.75f, outputs[4] = {};
        EXPECT_EQ(FailureOf([&] { function->Evaluate(&input, outputs, 1); }), "Invalid stitching function");
    }
}

TEST(StitchingFunction, NestingIsBounded) {
    // The limit counts stitching functions only; the exponential at the bottom comes on top of it.
    auto deepest = makeNested(StitchingFunction::MaxNestingDepth);
    EXPECT_FLOAT_EQ(EvaluateOn(*deepest, {0.25f})[0], 0.25f);
    EXPECT_NO_THROW(deepest->Clone(false));
    EXPECT_NO_THROW(deepest->GetGlobalResourceID());
    ZRN::BaseObjectsProcessor walker;
    EXPECT_NO_THROW(deepest->Apply(walker));

    // One level more must be refused by each operation that goes down through the levels, and not
    // by evaluation alone.
    auto tooDeep = makeNested(StitchingFunction::MaxNestingDepth + 1);
    float input = 0.25f, output = 0;
    EXPECT_EQ(FailureOf([&] { tooDeep->Evaluate(&input, &output, 1); }), "Invalid stitching function");
    EXPECT_EQ(FailureOf([&] { tooDeep->Clone(false); }), "Invalid stitching function");
    EXPECT_EQ(FailureOf([&] { tooDeep->GetGlobalResourceID(); }), "Invalid stitching function");
    EXPECT_EQ(FailureOf([&] { tooDeep->Apply(walker); }), "Invalid stitching function");
    // A failure leaves nothing behind: the legal depth still works.
    EXPECT_FLOAT_EQ(EvaluateOn(*deepest, {0.5f})[0], 0.5f);
}

TEST(StitchingFunction, SelfContainingFunctionFailsCleanly) {
    auto loop = StitchingFunction::Create();
    loop->SetDomain({0, 1});
    loop->SetEncode({0, 1});
    // The function now owns itself through a shared pointer, so its reference count cannot fall to
    // zero until the list is replaced at the end of the test.
    loop->SetFunctions({loop});
    float input = 0.5f, output = 0;
    // Even the output count is taken from the sub-functions, so it would recurse forever without a
    // limit.
    EXPECT_EQ(FailureOf([&] { loop->GetOutputsCount(); }), "Invalid stitching function");
    EXPECT_EQ(FailureOf([&] { loop->Evaluate(&input, &output, 1); }), "Invalid stitching function");
    EXPECT_EQ(FailureOf([&] { loop->Clone(false); }), "Invalid stitching function");
    EXPECT_EQ(FailureOf([&] { loop->GetGlobalResourceID(); }), "Invalid stitching function");
    // A walk visits each distinct function once, this one included.
    DoublingWalker walker;
    EXPECT_EQ(FailureOf([&] { loop->Apply(walker); }), "");
    EXPECT_EQ(walker.stitching, 1);
    loop->SetFunctions({}); // breaks the ownership cycle
}
