/*
 * Exports colour spaces of each kind and compares the PDF arrays written for them, as text with
 * references followed. A space is first defined, which stores its array in the context under the
 * space's global identifier; painting later selects it by a resource name. The tests also cover
 * sharing of definitions, device and design-named spaces, which get no definition of their own,
 * and the errors. Spaces without tint transforms keep the expected text free of function objects.
 */
#include "../ExportTestSupport.h"

#include "imaging/ColorManagement/ColorSpaces/CalGrayColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/CalRGBColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ShadingColorSpace.h"
#include "imaging/ColorManagement/DeviceNColorSpaceAttributes.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ColorSpacesConverter.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/IResourceProvider.h"
#include "pdf/Document/TypedResource.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ExportTest;
using ZRN::ConverterToPDFNew::ColorSpacesConverter;

namespace {

// A value with every reference replaced by what it stands for, streams shown
// as their dictionaries.
std::string deep(const std::shared_ptr<PDF::Object>& value) {
    // The "@" tells an indirect value from one written in place, so the expected texts fix that
    // choice too. Nothing stops a cycle of references, so this suits only definitions that do not
    // lead back to themselves.
    if (auto reference = PDF::ObjectCast<PDF::Reference>(value))
        return "@" + deep(PDF::TypedResource::Target(reference));
    if (auto array = PDF::ObjectCast<PDF::Array>(value)) {
        std::string text = "[";
        for (int i = 0; i < array->GetSize(); ++i)
            text += (i ? " " : "") + deep(array->Get(i, false));
        return text + "]";
    }
    if (auto dictionary = PDF::ObjectCast<PDF::Dictionary>(value)) {
        std::string text = "<<";
        // Entries come out in the order of their keys, which the expected texts follow whatever
        // order the exporter adds them in.
        for (const auto& entry : dictionary->GetEntries())
            text += "/" + entry.first + " " + deep(entry.second);
        return text + ">>";
    }
    return show(value);
}

struct SpaceFixture : Fixture {
    // The definition written for the space, references followed.
    std::string define(const std::shared_ptr<ColorSpace>& space) {
        // A space that leaves no definition under its identifier gives "(not written)", so the
        // mismatch can be read in the test's output.
        ColorSpacesConverter(&context).ConvertDefinition(space);
        std::shared_ptr<PDF::ColorSpace> written = context.GetColorSpace(space->GetGlobalResourceID());
        return written ? deep(written->GetArray()) : "(not written)";
    }

    // A colorant over CMYK without tint transform, so that its array does
    // not depend on the function writer.
    std::shared_ptr<ColorSpace> bareSeparation(const std::string& name) {
        // Unlike the DeviceN below, this one is added to the manager. Two calls with the same name
        // give separate objects with the same identifier.
        std::shared_ptr<SeparationColorSpace> created = SeparationColorSpace::Create();
        created->SetColorantName(name);
        created->SetAlternateColorSpace(cmyk());
        manager->AddColorSpace(created);
        return created;
    }

    // Returns the concrete type, so that a test can still set attributes; the space is not added
    // to the manager.
    std::shared_ptr<DeviceNColorSpace> bareDeviceN(const std::vector<std::string>& names) {
        std::shared_ptr<DeviceNColorSpace> created = DeviceNColorSpace::Create();
        created->SetColorantNames(names);
        created->SetAlternateColorSpace(cmyk());
        return created;
    }
};

// The space is built only when the case runs, from the fixture that will also write it. A null
// expected text stands for the CalRGB array spelled out in the test's loop.
struct DefinitionCase {
    const char* name;
    std::function<std::shared_ptr<ColorSpace>(SpaceFixture&)> build;
    const char* expected;
};

const DefinitionCase definitionCases[] = {
    {"CalGray writes its gamma always, black point when set",
     [](SpaceFixture&) -> std::shared_ptr<ColorSpace> {
         // Only the white point is set, yet the array also has a black point of zeros and a gamma
         // of 1: the defaults are written out.
         auto space = CalGrayColorSpace::Create();
         space->SetWhitePoint({0.9505f, 1, 1.089f});
         return space;
     },
     "[/CalGray <</BlackPoint [0 0 0]/Gamma 1/WhitePoint [0.9505 1 1.089]>>]"},
    {"CalRGB writes only what is set",
     [](SpaceFixture&) -> std::shared_ptr<ColorSpace> {
         // Gamma and matrix are not set here and are still expected, as three ones and the
         // identity.
         auto space = CalRGBColorSpace::Create();
         space->SetWhitePoint({0.9505f, 1, 1.089f});
         space->SetBlackPoint({0, 0, 0});
         return space;
     },
     nullptr},
    {"Lab with a range",
     [](SpaceFixture&) -> std::shared_ptr<ColorSpace> {
         // No black point is expected here, unlike for CalGray.
         auto space = LabColorSpace::Create(true);
         space->SetWhitePoint({0.9505f, 1, 1.089f});
         space->SetRange({-100, 100, -100, 100});
         return space;
     },
     "[/Lab <</Range [-100 100 -100 100]/WhitePoint [0.9505 1 1.089]>>]"},
    {"Indexed with a lookup string keeps the string",
     [](SpaceFixture& f) -> std::shared_ptr<ColorSpace> {
         auto space = IndexedColorSpace::Create();
         space->SetBaseColorSpace(f.rgb());
         space->SetMaxIndex(1);
         // A highest index of 1 means two entries of three bytes each. The size 6 must be given,
         // since the data starts with a NUL that would end a plain literal.
         space->SetLookupString(PDF::HexString::Create(std::string("\x00\x00\x00\xff\xff\xff", 6)));
         return space;
     },
     "[/Indexed /DeviceRGB 1 <000000FFFFFF>]"},
    {"Indexed with lookup data writes a stream",
     [](SpaceFixture& f) -> std::shared_ptr<ColorSpace> {
         auto space = IndexedColorSpace::Create();
         space->SetBaseColorSpace(f.gray());
         space->SetMaxIndex(2);
         // Three gray entries of one byte for the indices 0 to 2. Lookup data goes to a stream of
         // its own, whose Length is a reference too, hence the second "@" before the 3.
         space->SetLookup(ProcessorTest::memoryOf({0, 128, 255}));
         return space;
     },
     "[/Indexed /DeviceGray 2 @<</Length @3>>]"},
    {"Indexed over a Separation names the written Separation",
     [](SpaceFixture& f) -> std::shared_ptr<ColorSpace> {
         auto space = IndexedColorSpace::Create();
         // A device base is written as a bare name, but a Separation has an array of its own and
         // is named by reference. It has one component, so the single entry is one byte.
         space->SetBaseColorSpace(f.bareSeparation("Gold"));
         space->SetMaxIndex(0);
         space->SetLookupString(PDF::HexString::Create(std::string("\x80", 1)));
         return space;
     },
     "[/Indexed @[/Separation /Gold /DeviceCMYK] 0 <80>]"},
    {"a colorant name with a blank or '#' is escaped",
     [](SpaceFixture& f) { return f.bareSeparation("PANTONE 185 C#"); },
     "[/Separation /PANTONE#20185#20C#23 /DeviceCMYK]"},
    {"DeviceN without attributes: names and alternate only",
     [](SpaceFixture& f) -> std::shared_ptr<ColorSpace> { return f.bareDeviceN({"Cyan", "A B"}); },
     "[/DeviceN [/Cyan /A#20B] /DeviceCMYK]"},
    {"DeviceN attributes: colorants, process, solidities with printing order",
     [](SpaceFixture& f) -> std::shared_ptr<ColorSpace> {
         // Solidities and printing order are gathered under MixingHints, and the process space and
         // its components under Process. The attributes dictionary is an object of its own, while
         // these inner dictionaries are written in place. SetNChannel decides the Subtype.
         auto space = f.bareDeviceN({"Cyan", "A B"});
         auto attributes = DeviceNColorSpaceAttributes::Create();
         attributes->SetNChannel(true);
         attributes->SetColorants({{"A B", f.bareSeparation("A B")}});
         attributes->SetProcessColorSpace(f.cmyk());
         attributes->SetProcessComponents({"Cyan"});
         attributes->SetSolidities({{"A B", 0.5f}});
         attributes->SetPrintingOrder({"Cyan", "A B"});
         space->SetAttributes(attributes);
         return space;
     },
     "[/DeviceN [/Cyan /A#20B] /DeviceCMYK @<</Colorants <</A#20B @[/Separation /A#20B /DeviceCMYK]>>"
     "/MixingHints <</PrintingOrder [/Cyan /A#20B]/Solidities <</A#20B 0.5>>>>"
     "/Process <</ColorSpace /DeviceCMYK/Components [/Cyan]>>/Subtype /NChannel>>]"},
    {"DeviceN attributes without anything set are a DeviceN subtype",
     [](SpaceFixture& f) -> std::shared_ptr<ColorSpace> {
         // Attributes that are not set leave no empty entries behind; only the Subtype remains.
         auto space = f.bareDeviceN({"Cyan"});
         space->SetAttributes(DeviceNColorSpaceAttributes::Create());
         return space;
     },
     "[/DeviceN [/Cyan] /DeviceCMYK @<</Subtype /DeviceN>>]"},
    {"Pattern with a base", [](SpaceFixture& f) -> std::shared_ptr<ColorSpace> {
         auto space = PatternColorSpace::Create();
         space->SetBaseColorSpace(f.rgb());
         return space;
     },
     "[/Pattern /DeviceRGB]"},
    {"Pattern without base", [](SpaceFixture&) -> std::shared_ptr<ColorSpace> { return PatternColorSpace::Create(); },
     "[/Pattern]"},
    {"a design-named alternate stands for its colour's space",
     [](SpaceFixture& f) -> std::shared_ptr<ColorSpace> {
         auto space = SeparationColorSpace::Create();
         space->SetColorantName("Spot");
         // The name "Brand" appears nowhere in the result: the alternate is the space of the
         // colour that the name stands for, here the Gold Separation.
         space->SetAlternateColorSpace(f.named("Brand", 1, ProcessorTest::colorOf(f.bareSeparation("Gold"), {1})));
         return space;
     },
     "[/Separation /Spot @[/Separation /Gold /DeviceCMYK]]"},
};

TEST(PdfExportColorSpaces, EachFamilyWritesItsArray) {
    for (const DefinitionCase& testCase : definitionCases) {
        SCOPED_TRACE(testCase.name);
        // A fresh fixture for each case, so that a definition left by an earlier one cannot be
        // found in place of the one under test.
        SpaceFixture f;
        std::string written = f.define(testCase.build(f));
        if (testCase.expected)
            EXPECT_EQ(testCase.expected, written);
        else
            EXPECT_EQ("[/CalRGB <</BlackPoint [0 0 0]/Gamma [1 1 1]/Matrix [1 0 0 0 1 0 0 0 1]/WhitePoint [0.9505 1 1.089]>>]", written);
    }
}

TEST(PdfExportColorSpaces, OneDefinitionPerIdentifier) {
    SpaceFixture f;
    std::shared_ptr<ColorSpace> gold = f.bareSeparation("Gold");
    ColorSpacesConverter converter(&f.context);
    converter.ConvertDefinition(gold);
    converter.ConvertDefinition(gold);
    // A new object, but with the identifier of the first: definitions are shared by identifier and
    // not by address.
    converter.ConvertDefinition(f.bareSeparation("Gold"));
    // Device spaces and a design-named space add nothing of their own.
    converter.ConvertDefinition(f.cmyk());
    // The colour behind the name is in Gold, which is already defined, so the count stays at one.
    converter.ConvertDefinition(f.named("Brand", 1, ProcessorTest::colorOf(gold, {1})));
    // Stops the test here on a wrong count, as the next line reads the first element.
    ASSERT_EQ(1u, f.context.document->GetColorSpaces().size());
    EXPECT_EQ(gold->GetGlobalResourceID(), f.context.document->GetColorSpaces()[0]->GetId());
}

TEST(PdfExportColorSpaces, UsingDefinesAndDrawOnlySelects) {
    SpaceFixture f;
    // While the scope lives, operators and resources go to f.target, where the checks below look
    // for them.
    ConverterToPDFNew::TargetScope scope(f.context, f.target);
    ColorSpacesConverter converter(&f.context);
    std::shared_ptr<ColorSpace> gold = f.bareSeparation("Gold");
    // Drawing with a space that was never defined throws instead of defining it, so ConvertUsing
    // has to come first.
    EXPECT_EQ("Can't get PDF color space [" + gold->GetGlobalResourceID() + "] of type 5",
              messageOf([&] { converter.ConvertDraw(gold, true); }));

    std::shared_ptr<PDF::Object> used = converter.ConvertUsing(gold);
    ASSERT_TRUE(PDF::ObjectCast<PDF::Reference>(used));
    // The resource name is derived from the reference, so the test can work out the name that
    // ConvertDraw will write.
    std::string name = PDF::ObjectCast<PDF::Reference>(used)->MakeResourceName("CS");
    // True selects the fill operator "cs", false the stroke operator "CS".
    converter.ConvertDraw(gold, true);
    // The named space is drawn under Gold's resource name, and needs no ConvertUsing of its own
    // because Gold has had one.
    converter.ConvertDraw(f.named("Brand", 1, ProcessorTest::colorOf(gold, {1})), false);
    // A device space is selected by its own name and works without an earlier ConvertUsing.
    converter.ConvertDraw(f.rgb(), false);
    EXPECT_EQ("cs /" + name + "\nCS /" + name + "\nCS /DeviceRGB\n", textOf(*f.target->GetContent()));
    EXPECT_TRUE(f.target->GetResource(name, "ColorSpace"));

    EXPECT_EQ("/DeviceCMYK", show(converter.ConvertUsing(f.cmyk())));
    // The design-named space gives the very reference that Gold got, not a second definition.
    EXPECT_EQ(show(used), show(converter.ConvertUsing(f.named("Other", 2, ProcessorTest::colorOf(gold, {1})))));
}

TEST(PdfExportColorSpaces, Errors) {
    SpaceFixture f;
    ConverterToPDFNew::TargetScope scope(f.context, f.target);
    ColorSpacesConverter converter(&f.context);

    // A shading space has no array to define. Drawing it fails in two ways: it holds no shading at
    // all, or its shading has not been exported to the context beforehand.
    std::shared_ptr<ShadingColorSpace> shading = ShadingColorSpace::Create();
    EXPECT_EQ("Invalid color space type 9", messageOf([&] { converter.ConvertDefinition(shading); }));
    EXPECT_EQ("Null shading in color space", messageOf([&] { converter.ConvertDraw(shading, true); }));
    auto unwritten = ShadingColorSpace::Create(f.axial(f.rgb(), Fixture::ramp({0, 0, 0}, {1, 1, 1})));
    EXPECT_EQ("Can't get PDF shading", messageOf([&] { converter.ConvertDraw(unwritten, true); }));

    auto printing = f.bareDeviceN({"A"});
    auto attributes = DeviceNColorSpaceAttributes::Create();
    // Solidities are written together with a printing order, so setting them alone is an error.
    attributes->SetSolidities({{"A", 1}});
    printing->SetAttributes(attributes);
    EXPECT_EQ("DeviceN: Empty PrintingOrder", messageOf([&] { converter.ConvertDefinition(printing); }));
    // The failed conversion must leave nothing under the identifier, or a later use would take a
    // half-built space for a finished one.
    EXPECT_FALSE(f.context.GetColorSpace(printing->GetGlobalResourceID()));

    // Another colorant name keeps this space apart from the one that failed above.
    auto process = f.bareDeviceN({"B"});
    auto processAttributes = DeviceNColorSpaceAttributes::Create();
    processAttributes->SetProcessColorSpace(f.cmyk());
    process->SetAttributes(processAttributes);
    EXPECT_EQ("DeviceN: Empty process components", messageOf([&] { converter.ConvertDefinition(process); }));

    // Neither a lookup string nor lookup data is set, so there is no table to write.
    auto indexed = IndexedColorSpace::Create();
    indexed->SetBaseColorSpace(f.gray());
    EXPECT_EQ("Bad Indexed datasource", messageOf([&] { converter.ConvertDefinition(indexed); }));
}

} // namespace
