/*
 * Checks that a service span carries a kind, a float value and a fill character, that Clone copies
 * all three into an independent span, and that the layout calls leave its size at zero.
 */
#include "imaging/Objects/Text/TextServiceSpan.h"

#include <gtest/gtest.h>

using namespace ZRN;

TEST(TextServiceSpan, KindValueAndFillCharacter) {
    auto span = TextServiceSpan::Create(TextServiceSpan::KindFill, 0);
    EXPECT_EQ(span->GetKind(), 3);
    EXPECT_EQ(span->GetFillChar(), u' ');
    span->SetFillChar(u'.');
    span->SetValue(12.5f);
    auto copy = std::static_pointer_cast<TextServiceSpan>(span->Clone(false));
    EXPECT_EQ(copy->GetKind(), 3);
    EXPECT_EQ(copy->GetValue(), 12.5f);
    EXPECT_EQ(copy->GetFillChar(), u'.');
    copy->SetValue(1);
    EXPECT_EQ(span->GetValue(), 12.5f);
}

TEST(TextServiceSpan, HasNoSizeOfItsOwn) {
    auto span = TextServiceSpan::Create(TextServiceSpan::KindShift, -4);
    span->CalcSize();
    span->Wrap(100, 100, 1);
    // Passed as a variable so the test can see that Arrange leaves the baseline at 7.
    float baseline = 7;
    span->Arrange(baseline);
    EXPECT_EQ(baseline, 7);
    EXPECT_EQ(span->GetWidth(), 0);
    EXPECT_EQ(span->GetHeight(), 0);
    EXPECT_EQ(span->GetValue(), -4);
}
