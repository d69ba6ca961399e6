/*
 * Checks two things common to the colour spaces: that each concrete class reports the right family
 * and type and keeps its type when cloned, and how the static ValuesToSamples packs floats into
 * sample bytes.
 */
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include "../ColorTestSupport.h"
#include "imaging/ColorManagement/ColorSpaces/CalGrayColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/CalRGBColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ShadingColorSpace.h"

#include <gtest/gtest.h>

using ZRN::ColorSpace;
using Family = ZRN::ColorSpace::Family;
using Type = ZRN::ColorSpace::Type;
using Bytes = std::vector<uint8_t>;

TEST(ColorSpace, EveryKindHasItsFamilyAndType) {
    struct Case {
        std::shared_ptr<ColorSpace> space;
        Family family;
        Type type;
    };
    // The rows must stay in the numeric order of Type, starting at 0, because the loop compares
    // each type with a running counter. Other tests expect these numbers in error messages, such
    // as 8 for Pattern and 10 for a named colour.
    const Case cases[] = {
        {ZRN::DeviceColorSpace::Create(ZRN::DeviceColorSpace::Kind::RGB), Family::Device, Type::Device},
        {ZRN::LabColorSpace::Create(), Family::CIEBased, Type::Lab},
        {ZRN::CalRGBColorSpace::Create(), Family::CIEBased, Type::CalRGB},
        {ZRN::CalGrayColorSpace::Create(), Family::CIEBased, Type::CalGray},
        {ZRN::ICCBasedColorSpace::Create(), Family::CIEBased, Type::ICCBased},
        {ZRN::SeparationColorSpace::Create(), Family::Special, Type::Separation},
        {ZRN::DeviceNColorSpace::Create(), Family::Special, Type::DeviceN},
        {ZRN::IndexedColorSpace::Create(), Family::Special, Type::Indexed},
        {ZRN::PatternColorSpace::Create(), Family::Special, Type::Pattern},
        {ZRN::ShadingColorSpace::Create(), Family::Special, Type::Shading},
        {ZRN::DesignNamedColorSpace::Create(), Family::DesignNamed, Type::DesignNamed},
    };
    int expectedType = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.family, c.space->GetFamily()) << int(c.type);
        EXPECT_EQ(c.type, c.space->GetType());
        EXPECT_EQ(expectedType++, int(c.space->GetType()));
        // Cloning through the base class must still produce the concrete kind, not a plain
        // ColorSpace.
        auto copy = ZRN::BaseObject::CloneAs<ColorSpace>(*c.space, false);
        EXPECT_EQ(c.type, copy->GetType());
    }
}

// The packing used by the CIE-based spaces scales each quotient to the full
// sample range and rounds it.
TEST(ColorSpace, ValuesToSamples) {
    const std::vector<float> values{50, 1, 0.2f, 2, -1, 0.25f};
    // There is one divisor more than there are values, and the extra one is ignored. The third is
    // zero, which must give sample 0 instead of a division result.
    const std::vector<float> divisors{100, 1, 0, 1, 1, 1, 7};

    // Starts with a stale byte to show that the output is replaced, not appended to.
    Bytes bytes{9};
    ColorSpace::ValuesToSamples(values, divisors, 8, bytes);
    // 50 / 100 x 255 = 127.5 rounds to 128 and 0.25 x 255 = 63.75 to 64, while 2 and -1 are
    // clamped to 255 and 0.
    EXPECT_EQ((Bytes{128, 255, 0, 255, 0, 64}), bytes);

    Bytes wordBytes;
    ColorSpace::ValuesToSamples(values, divisors, 16, wordBytes);
    EXPECT_EQ(ColorTest::words({32768, 65535, 0, 65535, 0, 16384}), wordBytes);

    // Depths other than 8 and 16 are exercised with 4, which must leave the output as it was.
    Bytes untouched{1, 2, 3};
    ColorSpace::ValuesToSamples(values, divisors, 4, untouched);
    EXPECT_EQ((Bytes{1, 2, 3}), untouched);
}
