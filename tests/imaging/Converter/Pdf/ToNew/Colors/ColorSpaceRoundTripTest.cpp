/*
 * Exports a DeviceN space with its attributes to a file, imports it from there, exports the
 * imported space to a second file and requires both files to have the same text. Each export
 * starts from a fresh fixture, so a file holds this space and what it refers to. The test is
 * skipped while the function converter returns nothing.
 */
#include "../ExportTestSupport.h"

#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/DeviceNColorSpaceAttributes.h"
#include "imaging/Converter/Pdf/From/ColorSpaceConverter.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ColorSpacesConverter.h"
#include "imaging/Converter/Pdf/ToNew/FunctionsConverter.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Generating/DocumentGenerator.h"

#include "tests/common/FakeSystemService.h"

#include <gtest/gtest.h>

using namespace ExportTest;

namespace {

// The definition of the space alone in a new file; the number of its array.
int writeAlone(const std::shared_ptr<ColorSpace>& space, const std::string& path) {
    Fixture f;
    ConverterToPDFNew::ColorSpacesConverter(&f.context).ConvertDefinition(space);
    // The reference is taken from the context, but its number is read after the file is generated,
    // so it is the number to look up in that file.
    auto reference = PDF::ObjectCast<PDF::Reference>(
        f.context.GetColorSpace(space->GetGlobalResourceID())->GetObject(false));
    PDF::DocumentGenerator::GenerateFile(f.context.document, path);
    return reference->GetNumber();
}

// Until function export writes objects, a tint transform cannot travel.
bool functionsAreWritten() {
    Fixture f;
    return static_cast<bool>(ConverterToPDFNew::FunctionsConverter(&f.context).Convert(Fixture::ramp({0}, {1})));
}

TEST(PdfExportColorSpaceRoundTrip, ADeviceNWithEveryAttributeIsWrittenAlike) {
    if (!functionsAreWritten())
        GTEST_SKIP() << "function export writes nothing yet";
    // Digests of the read function's file-backed program go through the
    // system services.
    VytTest::FakeSystemService::Install();
    Fixture f;
    const std::string pantone = "PANTONE 185 C";
    // One name has a blank and the other a '#', both of which must be escaped. Were "#20" not
    // decoded on import, the second export would escape its '#' again to "#2320" and the files
    // would differ.
    auto space = std::dynamic_pointer_cast<DeviceNColorSpace>(f.deviceN({pantone, "A#B"}));
    ASSERT_TRUE(space);
    auto attributes = DeviceNColorSpaceAttributes::Create();
    attributes->SetNChannel(true);
    attributes->SetColorants({{pantone, f.separation(pantone, {0, 0.9f, 0.8f, 0})}, {"A#B", f.separation("A#B")}});
    // The process space needs its components and the solidities need a printing order; the
    // exporter throws when either partner is missing.
    attributes->SetProcessColorSpace(f.cmyk());
    attributes->SetProcessComponents({"Cyan", "Magenta", "Yellow", "Black"});
    attributes->SetSolidities({{pantone, 1}, {"A#B", 0.5f}});
    attributes->SetPrintingOrder({pantone, "A#B"});
    attributes->SetDotGain({{pantone, Fixture::ramp({0}, {1})}});
    space->SetAttributes(attributes);

    const std::string first = VytTest::TempDir() + "/first.pdf";
    const std::string second = VytTest::TempDir() + "/second.pdf";
    int number = writeAlone(space, first);

    ReadBack read(first);
    ASSERT_TRUE(read.document);
    ConverterFromPDF::Context importing;
    auto design = Design::Create();
    // The importer stores the converted space in the design's colour manager, so design and
    // document must be set before it runs.
    design->SetColorManager(ColorManager::Create(ProcessorTest::processManager()));
    importing.SetDesign(design);
    importing.SetDocument(read.document);
    // The array is fetched by its number, as no page refers to the space. The resource's
    // identifier is then the key under which the manager holds the result.
    auto resource = PDF::ColorSpace::Create(read.document.get(), read.document->GetObject(0, number));
    ConverterFromPDF::ColorSpaceConverter(&importing).Convert(resource);
    auto imported = design->GetColorManager()->GetColorSpace(resource->GetId());
    ASSERT_TRUE(imported);

    writeAlone(imported, second);
    EXPECT_EQ(fileText(first), fileText(second));
    // Equal files could both have lost the escapes, so the written names are checked as well.
    EXPECT_NE(std::string::npos, fileText(second).find("/PANTONE#20185#20C")) << fileText(second);
    EXPECT_NE(std::string::npos, fileText(second).find("/A#23B")) << fileText(second);
}

} // namespace
