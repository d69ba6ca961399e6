/*
 * Converts output intents and checks the array that the document's catalog holds afterwards, shown
 * as text. One test covers intents that bring no profile, including one with nothing to write at
 * all; the other covers how the strings are encoded on their way into the dictionary.
 */
#include "../ExportTestSupport.h"

#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "imaging/ColorManagement/OutputIntent.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ColorSpacesConverter.h"
#include "imaging/Converter/Pdf/ToNew/Colors/OutputIntentsConverter.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/ColorSpace.h"

#include <gtest/gtest.h>

using namespace ExportTest;
using ZRN::ConverterToPDFNew::ColorSpacesConverter;
using ZRN::ConverterToPDFNew::OutputIntentsConverter;

namespace {

struct IntentFixture : Fixture {
    std::shared_ptr<ICCBasedColorSpace> profile() {
        auto space = ICCBasedColorSpace::Create();
        space->SetComponentsNumber(4);
        space->SetAlternateColorSpace(cmyk());
        space->SetProfile(ICCColorProfile::Create(ProcessorTest::memoryOf({1, 2, 3})));
        return space;
    }

    // The intents the catalog holds after writing, shown.
    std::string write(const std::shared_ptr<OutputIntent>& intent) {
        OutputIntentsConverter(&context).Convert(intent);
        auto intents = context.document->GetCatalog()->GetOutputIntents();
        // A null array becomes "(none)", so a catalog without intents can't be mistaken for one
        // that holds an empty array.
        return intents ? show(intents) : "(none)";
    }
};

TEST(PdfExportOutputIntents, WithoutWrittenProfile) {
    struct Case {
        const char* name;
        std::shared_ptr<OutputIntent> intent;
        const char* expected;
    };
    IntentFixture f;
    const Case cases[] = {
        {"a condition naming no written space: no profile",
         OutputIntent::Create("http://www.color.org", false, "CGATS TR 001"),
         "[<</Info ()/OutputCondition ()/OutputConditionIdentifier (CGATS TR 001)"
         "/RegistryName (http://www.color.org)/Type /OutputIntent>>]"},
        {"nothing to name: nothing written", OutputIntent::Create("", true, "", "Info"), "(none)"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case needs a document of its own: the entry written by the first would otherwise
        // still be in the catalog when the second expects "(none)".
        IntentFixture fresh;
        EXPECT_EQ(testCase.expected, fresh.write(testCase.intent));
    }
}

TEST(PdfExportOutputIntents, TextsArePDFTextStrings) {
    IntentFixture f;
    // The bytes C3 A9 are U+00E9, which PDFDocEncoding holds as the single byte E9. The Info text
    // is U+20AC and U+4E2D; the second has no place in that encoding, so the whole string becomes
    // UTF-16BE, FEFF 20AC 4E2D. FF FE can't occur in UTF-8, so it tests the unchanged path.
    std::string written = f.write(OutputIntent::Create("reg", false, "caf\xc3\xa9", "\xe2\x82\xac\xe4\xb8\xad", "\xff\xfe"));
    // PDFDocEncoding where it can, UTF-16BE behind its mark otherwise; bytes
    // that are no UTF-8 go out unchanged.
    EXPECT_NE(std::string::npos, written.find("/OutputConditionIdentifier (caf\xe9)")) << written;
    EXPECT_NE(std::string::npos, written.find("/Info <FEFF20AC4E2D>")) << written;
    EXPECT_NE(std::string::npos, written.find("/OutputCondition (\xff\xfe)")) << written;
}

} // namespace
