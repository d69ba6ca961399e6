/*
 * Checks what an output intent reports and what its clones keep. An intent is made either from an
 * ICC based colour space or from a registry name, and the two forms differ in the first argument
 * of Create. The tests read the values back through the getters, then clone the intent and read
 * them again.
 */
#include "imaging/ColorManagement/OutputIntent.h"

#include "ICCTestSupport.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"

#include <gtest/gtest.h>

using ZRN::ColorManager;
using ZRN::ICCBasedColorSpace;
using ZRN::OutputIntent;

namespace {

// Loading has to come first, because it writes the id that the lookup uses. The result is null
// when the space found is not an ICC based one.
std::shared_ptr<ICCBasedColorSpace> loaded(ColorManager& manager, const std::string& path) {
    std::string id;
    manager.LoadICCBasedColorSpace(path, id);
    return std::dynamic_pointer_cast<ICCBasedColorSpace>(manager.GetColorSpace(id, false));
}

} // namespace

// Without an info text an intent names its profile; Ghostscript's CMYK
// profile has no model text to give.
TEST(OutputIntent, InfoComesFromTheProfileWhenNoneIsGiven) {
    const std::string srgbPath = ICCTest::freeProfile("sRGB.icc");
    const std::string cmykPath = ICCTest::ghostscriptProfile("default_cmyk.icc");
    ICC_REQUIRE_FILE(srgbPath);
    ICC_REQUIRE_FILE(cmykPath);
    std::shared_ptr<ColorManager> manager = ICCTest::startedManager();
    std::shared_ptr<ICCBasedColorSpace> srgb = loaded(*manager, srgbPath);
    std::shared_ptr<ICCBasedColorSpace> cmyk = loaded(*manager, cmykPath);

    // The info is the profile's own name, "sRGB", and not the longer condition identifier passed
    // beside it.
    EXPECT_EQ("sRGB", OutputIntent::Create(srgb, false, "sRGB IEC61966-2.1", "", "")->GetInfo());
    // A profile without a name leaves the info empty; the condition identifier does not fill in
    // for it.
    EXPECT_EQ("", OutputIntent::Create(cmyk, true, "CGATS TR 001", "", "")->GetInfo());
    std::shared_ptr<OutputIntent> given = OutputIntent::Create(cmyk, true, "CGATS TR 001", "SWOP", "Coated");
    EXPECT_EQ("SWOP", given->GetInfo());
    EXPECT_EQ("", given->GetRegistryName());
    EXPECT_EQ("CGATS TR 001", given->GetOutputConditionIdentifier());
    EXPECT_EQ("Coated", given->GetOutputCondition());
    EXPECT_TRUE(given->IsPDFX());

    auto copy = ZRN::BaseObject::CloneAs<OutputIntent>(*given, false);
    // Even a clone made with false points to the same colour space object as the original.
    EXPECT_EQ(cmyk, copy->GetDestOutputProfile());
    EXPECT_EQ("SWOP", copy->GetInfo());
    EXPECT_EQ("", copy->GetRegistryName());
    EXPECT_TRUE(copy->IsPDFX());
}

TEST(OutputIntent, WithoutProfileKeepsItsRegistry) {
    // Here the first argument is the registry name, so there is no destination profile.
    std::shared_ptr<OutputIntent> named =
        OutputIntent::Create("http://www.color.org", true, "FOGRA39", "Coated FOGRA39", "Offset");
    std::shared_ptr<OutputIntent> other = OutputIntent::Create("", false, "x", "y", "z");
    EXPECT_EQ(nullptr, named->GetDestOutputProfile());
    auto copy = ZRN::BaseObject::CloneAs<OutputIntent>(*named, true);
    EXPECT_EQ("http://www.color.org", copy->GetRegistryName());
    EXPECT_EQ("Coated FOGRA39", copy->GetInfo());
    EXPECT_EQ("FOGRA39", copy->GetOutputConditionIdentifier());

    // Intents never change once made.
    copy->copyContentFrom(other.get(), false);
    // other has an empty registry name, so a copy that took effect would have cleared this one.
    EXPECT_EQ("http://www.color.org", copy->GetRegistryName());
    EXPECT_FALSE(other->IsPDFX());
}
