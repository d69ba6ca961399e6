/*
 * Checks that a colour manager builds its registration colour from a device CMYK space added to it
 * or to its parent, with all four components at 1, and gives an empty colour when no such space
 * was added.
 */
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZRN;

TEST(ColorManager, RegistrationColourIsFullDeviceCMYKFromTheParentChain) {
    auto global = ColorManager::Create();
    auto cmyk = DeviceColorSpace::Create(DeviceColorSpace::Kind::CMYK);
    global->AddColorSpace(DeviceColorSpace::Create(DeviceColorSpace::Kind::RGB));
    global->AddColorSpace(cmyk);
    // No space is added to this child, so the same cmyk pointer has to reach it through its
    // parent.
    auto design = ColorManager::Create(global);

    for (const auto& manager : {global, design}) {
        ColorInstance color = manager->CreateRegistrationColor();
        EXPECT_EQ(color.GetColorSpace(), cmyk);
        EXPECT_EQ(color.GetValue().components, (std::vector<float>{1, 1, 1, 1}));
    }
}

TEST(ColorManager, RegistrationColourIsEmptyWithoutDeviceCMYK) {
    auto manager = ColorManager::Create();
    manager->AddColorSpace(DeviceColorSpace::Create(DeviceColorSpace::Kind::Gray));
    EXPECT_TRUE(manager->CreateRegistrationColor().IsEmpty());
}
