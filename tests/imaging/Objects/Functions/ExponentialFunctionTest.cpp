/*
 * Checks the exponential function through its public calls: evaluation within Domain and Range,
 * results that are not finite, inconsistent fields, the content identifier and cloning. The tests
 * start from MakeExponential, which sets Domain [0 1] and the given C0, C1 and N, and then alter
 * single fields through setters. Expected identifiers are assembled by the test itself, so a
 * change in the order or encoding of the hashed fields shows up here.
 */
#include "imaging/Objects/Functions/ExponentialFunction.h"

#include "FunctionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ZRN::ExponentialFunction;
using VytTest::EvaluateOn;
using VytTest::FailureOf;
using VytTest::MakeExponential;

TEST(ExponentialFunction, PowerClampedToTheDomain) {
    auto square = MakeExponential({0}, {1}, 2);
    // Input 2 is clamped to 1 and gives 1, not 4. Input -1 is clamped to 0 and gives 0, where
    // squaring it unclamped would give 1.
    const float inputs[][2] = {{0.5f, 0.25f}, {2, 1}, {-1, 0}, {0, 0}, {1, 1}};
    for (const auto& c : inputs)
        EXPECT_FLOAT_EQ(EvaluateOn(*square, {c[0]})[0], c[1]) << c[0];
}

TEST(ExponentialFunction, OneOutputPerC0EntryWithRangeClamp) {
    // N is left at 1, so input 1 returns C1 itself and input 0 returns C0.
    auto function = MakeExponential({0, 0, 0, 0}, {0, 0.5f, 1, 1});
    EXPECT_EQ(function->GetOutputsCount(), 4);
    EXPECT_EQ(EvaluateOn(*function, {1}), (std::vector<float>{0, 0.5f, 1, 1}));
    function->SetRange({0, 1, 0, 1, 0, 1, 0, 0.5f});
    EXPECT_EQ(EvaluateOn(*function, {1}), (std::vector<float>{0, 0.5f, 1, 0.5f}));
    // A batch writes each evaluation's outputs after the previous ones.
    EXPECT_EQ(EvaluateOn(*function, {0, 1}), (std::vector<float>{0, 0, 0, 0, 0, 0.5f, 1, 0.5f}));
    // A Range shorter than the outputs limits only the outputs it covers.
    function->SetRange({0, 0.25f});
    EXPECT_EQ(EvaluateOn(*function, {1}), (std::vector<float>{0, 0.5f, 1, 1}));
}

TEST(ExponentialFunction, NonFiniteResultsPassThrough) {
    auto root = MakeExponential({0}, {1}, 0.5f);
    // The wider Domain lets -0.5 reach the power unclamped; a negative base with exponent 0.5 has
    // no real result and gives NaN. The Range set below must not turn that NaN into a limit.
    root->SetDomain({-1, 1});
    EXPECT_TRUE(std::isnan(EvaluateOn(*root, {-0.5f})[0]));
    root->SetRange({0, 1});
    EXPECT_TRUE(std::isnan(EvaluateOn(*root, {-0.5f})[0]));

    // 0 to the power -1 is positive infinity. Unlike NaN it can be ordered, so a Range of [0 3]
    // brings it down to 3.
    auto inverse = MakeExponential({0}, {1}, -1);
    EXPECT_EQ(EvaluateOn(*inverse, {0})[0], std::numeric_limits<float>::infinity());
    inverse->SetRange({0, 3});
    EXPECT_EQ(EvaluateOn(*inverse, {0})[0], 3.0f);
}

TEST(ExponentialFunction, InconsistentFieldsFailAtEvaluation) {
    // The setters accept fields that do not fit together, here one C1 value for three C0 values;
    // the mismatch is reported when the function is evaluated.
    auto shortC1 = MakeExponential({0, 0, 0}, {1});
    auto noDomain = MakeExponential({0}, {1});
    noDomain->SetDomain({});
    auto halfDomain = MakeExponential({0}, {1});
    halfDomain->SetDomain({0});
    for (auto* function : {shortC1.get(), noDomain.get(), halfDomain.get()}) {
        float input = 0.5f, outputs[3];
        EXPECT_EQ(FailureOf([&] { function->Evaluate(&input, outputs, 1); }), "Invalid exponential function");
    }
}

TEST(ExponentialFunction, IdentifierFollowsTheContent) {
    auto a = MakeExponential({0, 0.5f}, {1, 1}, 2);
    a->SetRange({0, 1, 0, 1});
    auto b = MakeExponential({0, 0.5f}, {1, 1}, 2);
    b->SetRange({0, 1, 0, 1});
    // The order is part of the identifier: type name, Domain, Range, N, C0, C1.
    const std::string expected = VytTest::IdBytes()
                                     .Text("ExponentialFunction")
                                     .Floats({0, 1})
                                     .Floats({0, 1, 0, 1})
                                     .Float(2)
                                     .Floats({0, 0.5f})
                                     .Floats({1, 1})
                                     .Id();
    EXPECT_EQ(a->GetGlobalResourceID(), expected);
    EXPECT_EQ(b->GetGlobalResourceID(), expected);
    b->SetN(3);
    EXPECT_NE(b->GetGlobalResourceID(), expected);
    // Going back to the old exponent must bring back the old identifier, so it depends on present
    // values and not on how many changes were made.
    b->SetN(2);
    EXPECT_EQ(b->GetGlobalResourceID(), expected);
    b->SetDomain({0, 2});
    EXPECT_NE(b->GetGlobalResourceID(), expected);
}

TEST(ExponentialFunction, CloneCopiesTheFields) {
    auto source = MakeExponential({0.1f}, {0.9f}, 2);
    source->SetRange({0, 1});
    auto copy = ZRN::BaseObject::CloneAs<ExponentialFunction>(*source, false);
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->GetType(), 2);
    EXPECT_EQ(copy->GetDomain(), source->GetDomain());
    EXPECT_EQ(copy->GetRange(), source->GetRange());
    EXPECT_EQ(copy->GetN(), 2.0f);
    EXPECT_EQ(copy->GetC0(), source->GetC0());
    EXPECT_EQ(copy->GetC1(), source->GetC1());
    EXPECT_EQ(copy->GetGlobalResourceID(), source->GetGlobalResourceID());
    // A change to the copy must not reach the source, so the two cannot share their C1 values.
    copy->SetC1({0.5f});
    EXPECT_EQ(source->GetC1(), std::vector<float>{0.9f});
}
