/*
 * Converts single colours into content operators and compares the text written to a target, for
 * filling and for stroking. The fixture registers the Gold separation in the context before a test
 * starts, since a separation colour is written by looking up its space there. Each write goes to a
 * new target, so the returned text belongs to one colour alone. The last two tests take that
 * groundwork away, with a space that no longer exists and one that was never converted.
 */
#include "../ExportTestSupport.h"

#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ColorSpacesConverter.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ColorsConverter.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/ColorSpace.h"

#include <gtest/gtest.h>

using namespace ExportTest;
using ZRN::ConverterToPDFNew::ColorsConverter;
using ZRN::ConverterToPDFNew::ColorSpacesConverter;

namespace {

struct ColorFixture : Fixture {
    std::shared_ptr<ColorSpace> gold = separation("Gold");

    ColorFixture() { ColorSpacesConverter(&context).ConvertDefinition(gold); }

    std::string goldName() {
        // Taken unresolved, so the reference itself is at hand; the resource name is derived from
        // it rather than fixed in the tests.
        auto reference = PDF::ObjectCast<PDF::Reference>(context.GetColorSpace(gold->GetGlobalResourceID())->GetObject(false));
        return "/" + reference->MakeResourceName("CS");
    }

    std::string write(const ColorInstance& color, bool fill) {
        newTarget();
        // The converter writes to the context's current target, so the scope has to be alive
        // during Convert.
        ConverterToPDFNew::TargetScope scope(context, target);
        ColorsConverter(&context).Convert(color, fill);
        return textOf(*target->GetContent());
    }
};

TEST(PdfExportColors, GeneralOperatorsForEveryColour) {
    ColorFixture f;
    EXPECT_EQ("cs /DeviceCMYK\nscn 0 0 0 1\n", f.write(ProcessorTest::colorOf(f.cmyk(), {0, 0, 0, 1}), true));
    EXPECT_EQ("CS /DeviceCMYK\nSCN 0 0 0 1\n", f.write(ProcessorTest::colorOf(f.cmyk(), {0, 0, 0, 1}), false));
    EXPECT_EQ("cs /DeviceGray\nscn 0.25\n", f.write(ProcessorTest::colorOf(f.gray(), {0.25f}), true));
    EXPECT_EQ("cs /DeviceRGB\nscn 1 0 0\n", f.write(ProcessorTest::colorOf(f.rgb(), {1, 0, 0}), true));
    EXPECT_EQ("cs " + f.goldName() + "\nscn 1\n", f.write(ProcessorTest::colorOf(f.gold, {1}), true));
    EXPECT_TRUE(f.target->GetResource(f.goldName().substr(1), "ColorSpace"));
}

TEST(PdfExportColors, DesignNamedColourIsItsTintedColour) {
    ColorFixture f;
    // Brand stands for Gold at 1, so a tint of 0.5 comes out as Gold at 0.5. The document still
    // holds one colour space afterwards: Brand is never written as a space of its own.
    std::shared_ptr<ColorSpace> brand = f.named("Brand", 1, ProcessorTest::colorOf(f.gold, {1}));
    EXPECT_EQ("CS " + f.goldName() + "\nSCN 0.5\n", f.write(ProcessorTest::colorOf(brand, {0.5f}), false));
    EXPECT_EQ(1u, f.context.document->GetColorSpaces().size());
}

TEST(PdfExportColors, NothingForAVanishedSpace) {
    ColorFixture f;
    ColorInstance vanished;
    {
        std::shared_ptr<ColorSpace> gone = SeparationColorSpace::Create("Gone", ProcessorTest::colorOf(f.cmyk(), {1, 0, 0, 0}));
        // The colour outlives the block, while the local owner of its space does not.
        vanished = ProcessorTest::colorOf(gone, {1});
    }
    EXPECT_EQ("", f.write(vanished, true));
}

TEST(PdfExportColors, AnUnwrittenSpaceFails) {
    ColorFixture f;
    std::shared_ptr<ColorSpace> other = f.separation("Other");
    EXPECT_EQ("Can't get PDF color space [" + other->GetGlobalResourceID() + "] of type 5",
              messageOf([&] { f.write(ProcessorTest::colorOf(other, {1}), true); }));
}

} // namespace
