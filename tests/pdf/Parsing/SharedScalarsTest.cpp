#include "pdf/Parsing/SharedScalars.h"

#include "pdf/BaseTypes/Real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace PDF;

namespace {

uint32_t bitsOf(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

// A real read twice is one object while the table has room; values that
// differ only in their sign, or by one bit, stay apart; once the table is
// full, reals are made as before, each with its own value, and those shared
// earlier are still shared. The table is the process's: CTest runs each test
// in a process of its own, so it starts empty here.
TEST(SharedScalars, RealsOfTheSameBitsAreOneObject) {
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 612.0f, 792.0f, 1.0f / 3.0f,
                            std::nextafter(1.0f / 3.0f, 1.0f), 1e-30f, 3e38f};
    std::vector<std::shared_ptr<Real>> first;
    for (float value : values)
        first.push_back(SharedScalars::GetReal(value));
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bitsOf(first[i]->GetValue()), bitsOf(values[i]));
        EXPECT_EQ(SharedScalars::GetReal(values[i]), first[i]);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(first[j], first[i]);
    }

    // Far more distinct values than the table keeps: reals of whole numbers,
    // halves and hundredths, as coordinates are.
    std::vector<float> many;
    for (int i = 0; i < 20000; ++i) {
        many.push_back(static_cast<float>(i));
        many.push_back(i + 0.5f);
        many.push_back(i / 100.0f + 7000.0f);
    }
    std::vector<std::shared_ptr<Real>> made;
    for (float value : many)
        made.push_back(SharedScalars::GetReal(value));
    size_t shared = 0;
    for (size_t i = 0; i < many.size(); ++i) {
        std::shared_ptr<Real> again = SharedScalars::GetReal(many[i]);
        ASSERT_EQ(bitsOf(again->GetValue()), bitsOf(many[i]));
        if (again == made[i])
            ++shared;
    }
    EXPECT_GT(shared, 0u);
    EXPECT_LT(shared, many.size()) << "the table is bounded";
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(SharedScalars::GetReal(values[i]), first[i]);
}
