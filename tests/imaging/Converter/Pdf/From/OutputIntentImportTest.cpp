/*
 * Feeds output intent dictionaries to the colour space converter and checks the OutputIntent
 * objects that land in the design's list. Most tests first call ReadPage, which numbers the given
 * objects from 5, and then convert an intent by its object number; both steps share the fixture's
 * context, document and colour manager. Whether colour-space resources are converted before the
 * intent decides if the intent finds a ready space or loads the profile itself. The tests of the
 * driver and of real files go through DesignConverter instead, and the final table checks the text
 * decoding alone.
 */
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/OutputIntent.h"
#include "imaging/Converter/Pdf/From/ColorSpaceConverter.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/From/PDFTextString.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/Document/ColorSpace.h"

#include "ImportTestSupport.h"
#include "ResourceImportTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZRN;
using ResourceImportTest::thrown;
using ZRN::ConverterFromPDF::ColorSpaceConverter;
using ZRN::ConverterFromPDF::getPDFTextString;

namespace {

// Has a registry name because an intent without a destination profile is refused unless it has
// one. Type and S are left out so that the cases can vary them.
const std::string registry = "/RegistryName (http://www.color.org) /OutputConditionIdentifier (FOGRA39)";

class PdfImportOutputIntent : public ResourceImportTest::ImportFixture {
protected:
    PdfImportOutputIntent() { m_profile = ResourceImportTest::CorpusBytes("icc/gs__default_gray.icc"); }

    const std::vector<std::shared_ptr<OutputIntent>>& Intents() const {
        return m_context.GetDesign()->GetOutputIntents();
    }
    // The number is looked up in the document read last, so ReadPage has to come first.
    void ConvertIntent(int number) { ColorSpaceConverter(&m_context).ConvertOutputIntent(DictionaryOf(number)); }
    // Object 5 of a file of the objects, converted as an intent.
    void ConvertFirst(const std::vector<std::string>& objects, const std::string& resources = "") {
        ReadPage(resources, objects);
        ConvertIntent(5);
    }
    // The dictionary entries stand before the bar and the raw profile bytes after it. N is the
    // count of colour components, 1 for a grey profile.
    std::string Profile() const { return "stream:/N 1|" + m_profile; }
    // Every colour-space resource the document lists, converted.
    void ConvertColorSpaces() {
        for (const auto& resource : m_document->GetColorSpaces())
            ColorSpaceConverter(&m_context).Convert(resource);
    }

    std::string m_profile;
};

} // namespace

TEST_F(PdfImportOutputIntent, TypeAndSubtype) {
    struct Case {
        std::string entries;
        int intents;
        bool pdfx;
    };
    // The first three are refused because Type is absent, is another name, or is a string instead
    // of a name. From the fourth on Type is right and the intent is kept whatever S holds, even
    // when S is missing. The flag is true for the names GTS_PDFX and GTS_PDFA1; the shorter name
    // GTS_PD and the string (GTS_PDFX) leave it false.
    const std::vector<Case> cases = {
        {"/S /GTS_PDFX " + registry, 0, false},
        {"/Type /Intent /S /GTS_PDFX " + registry, 0, false},
        {"/Type (OutputIntent) /S /GTS_PDFX " + registry, 0, false},
        {"/Type /OutputIntent /S /GTS_PDFX " + registry, 1, true},
        {"/Type /OutputIntent /S /GTS_PDFA1 " + registry, 1, true},
        {"/Type /OutputIntent /S /GTS_PD " + registry, 1, false},
        {"/Type /OutputIntent /S /ISO_PDFE1 " + registry, 1, false},
        {"/Type /OutputIntent /S (GTS_PDFX) " + registry, 1, false},
        {"/Type /OutputIntent " + registry, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        // A fresh design drops the intents of the case before, so the count below belongs to this
        // case alone. The new design needs the colour manager set again.
        m_context.SetDesign(Design::Create());
        m_context.GetDesign()->SetColorManager(m_manager);
        // The log grows over the cases. Searching from its present length keeps a "Not an intent"
        // line of an earlier case from passing for this one.
        const size_t logged = VytTest::LogText().size();
        ConvertFirst({"<<" + c.entries + ">>"});
        ASSERT_EQ(static_cast<size_t>(c.intents), Intents().size());
        if (c.intents == 0) {
            EXPECT_NE(std::string::npos, VytTest::LogText().find("Not an intent", logged));
            continue;
        }
        EXPECT_EQ(c.pdfx, Intents()[0]->IsPDFX());
        EXPECT_EQ("http://www.color.org", Intents()[0]->GetRegistryName());
        EXPECT_EQ("FOGRA39", Intents()[0]->GetOutputConditionIdentifier());
        // No case names a profile, so the space stays null and the registry name alone makes the
        // intent valid.
        EXPECT_FALSE(Intents()[0]->GetDestOutputProfile());
    }
}

TEST_F(PdfImportOutputIntent, TextEntries) {
    // Four ways to write text: hex digits of plain ASCII bytes, hex with the UTF-16 mark FEFF, a
    // literal string with that mark in octal escapes, and a literal string with a single high
    // byte. An octal escape takes at most three digits, so \0001 is a zero byte followed by the
    // character 1, and the identifier reads C1.
    ConvertFirst({"<</Type /OutputIntent /S /GTS_PDFX /RegistryName <687474703A2F2F782E6F7267> "
                  "/Info <FEFF00C400DF> /OutputConditionIdentifier (\\376\\377\\000C\\0001) "
                  "/OutputCondition (Caf\xE9)>>"});
    ASSERT_EQ(1u, Intents().size());
    EXPECT_EQ("http://x.org", Intents()[0]->GetRegistryName());
    // The code units 00C4 and 00DF come out as UTF-8, two bytes for each.
    EXPECT_EQ("\xC3\x84\xC3\x9F", Intents()[0]->GetInfo());
    EXPECT_EQ("C1", Intents()[0]->GetOutputConditionIdentifier());
    EXPECT_EQ("Caf\xC3\xA9", Intents()[0]->GetOutputCondition());
}

TEST_F(PdfImportOutputIntent, NeitherProfileNorRegistryNameFails) {
    // The name is absent, empty, or an integer, which counts as no name. In the last case the
    // profile refers to object 7, which the file does not have, so the reference gives no profile
    // either.
    for (const std::string& entries :
         {std::string("/S /GTS_PDFX"), std::string("/S /GTS_PDFX /RegistryName ()"),
          std::string("/S /GTS_PDFX /RegistryName 5"), std::string("/S /GTS_PDFX /DestOutputProfile 7 0 R")}) {
        SCOPED_TRACE(entries);
        EXPECT_EQ("Empty output intent registry name",
                  thrown([&] { ConvertFirst({"<</Type /OutputIntent " + entries + ">>"}); }));
        // The exception comes before the intent is added, so a failed conversion leaves no
        // half-filled entry in the list.
        EXPECT_TRUE(Intents().empty());
    }
}

TEST_F(PdfImportOutputIntent, ProfileOfAConvertedICCBasedResourceIsThatSpace) {
    // The intent is object 5, the two resources are 6 and 7, and all three refer to the one
    // profile stream 8.
    ReadPage("/ColorSpace <</CS1 6 0 R /CS2 7 0 R>>",
             {"<</Type /OutputIntent /S /GTS_PDFX /DestOutputProfile 8 0 R>>", "[/ICCBased 8 0 R]",
              "[/ICCBased 8 0 R]", Profile()});
    // Converting gives the resources their ids. The intent finds the ready space through such an
    // id, so this has to run before ConvertIntent.
    ConvertColorSpaces();
    std::shared_ptr<PDF::ColorSpace> first = m_document->FindColorSpaceByObject(Object(6));
    ASSERT_TRUE(first && !first->GetId().empty());
    ConvertIntent(5);
    ASSERT_EQ(1u, Intents().size());
    EXPECT_EQ(m_manager->GetColorSpace(first->GetId()), Intents()[0]->GetDestOutputProfile());
    // With a profile present an empty registry name is accepted.
    EXPECT_TRUE(Intents()[0]->GetRegistryName().empty());
}

TEST_F(PdfImportOutputIntent, ProfileNoResourceUsesIsLoadedOnce) {
    // Objects 5 and 6 are intents that share profile stream 7, and the page has no colour-space
    // resource that could have loaded it.
    ReadPage("", {"<</Type /OutputIntent /S /GTS_PDFX /DestOutputProfile 7 0 R /Info (gray)>>",
                  "<</Type /OutputIntent /S /GTS_PDFA1 /DestOutputProfile 7 0 R>>", Profile()});
    const size_t logged = VytTest::LogText().size();
    ConvertIntent(5);
    ConvertIntent(6);
    ASSERT_EQ(2u, Intents().size());
    ASSERT_TRUE(Intents()[0]->GetDestOutputProfile());
    // The pointers are compared, not the contents: the second intent must get the very space the
    // first one loaded.
    EXPECT_EQ(Intents()[0]->GetDestOutputProfile(), Intents()[1]->GetDestOutputProfile());
    // The loaded space is also registered with the colour manager, under its own global resource
    // id.
    EXPECT_EQ(Intents()[0]->GetDestOutputProfile(),
              m_manager->GetColorSpace(Intents()[0]->GetDestOutputProfile()->GetGlobalResourceID()));
    EXPECT_EQ("gray", Intents()[0]->GetInfo());
    EXPECT_NE(std::string::npos, VytTest::LogText().find("Load intent from memory", logged));
}

TEST_F(PdfImportOutputIntent, UnconvertedResourceGivesNoNameAndTheProfileIsLoaded) {
    // The resource uses the same stream 7 as the intent, but ConvertColorSpaces is left out on
    // purpose. The resource therefore has no id yet, and the intent must load the profile rather
    // than end up without one.
    ReadPage("/ColorSpace <</CS1 6 0 R>>",
             {"<</Type /OutputIntent /S /GTS_PDFX /DestOutputProfile 7 0 R>>", "[/ICCBased 7 0 R]", Profile()});
    ConvertIntent(5);
    ASSERT_EQ(1u, Intents().size());
    EXPECT_TRUE(Intents()[0]->GetDestOutputProfile());
}

TEST_F(PdfImportOutputIntent, DriverSkipsEntriesThatAreNoDictionaries) {
    // SmallPdf numbers the extra objects from 100. Of the five array entries, the integer and the
    // name are passed over, the dictionary without Type is refused as no intent, and the
    // referenced dictionary and the last one remain, which makes two.
    const std::string bytes = ImportTest::SmallPdf(
        {{"/MediaBox [0 0 10 10]", ""}}, {"<</Type /OutputIntent /S /GTS_PDFX " + registry + ">>"},
        "/OutputIntents [5 /Name 100 0 R <</S /GTS_PDFX>> <</Type /OutputIntent /S /GTS_PDFA1 " + registry + ">>]");
    ConverterFromPDF::DesignConverter converter;
    converter.SetColorManager(m_manager);
    std::shared_ptr<Design> design = converter.Convert(ImportTest::ReadPdf(bytes));
    ASSERT_TRUE(design);
    ASSERT_EQ(2u, design->GetOutputIntents().size());
    EXPECT_TRUE(design->GetOutputIntents()[0]->IsPDFX());
}

TEST_F(PdfImportOutputIntent, DriverEndsTheImportOnABadIntent) {
    // Type is right here, so the entry is not skipped like a foreign dictionary. It has neither
    // name nor profile, and the exception leaves Convert, so no design is returned.
    const std::string bytes =
        ImportTest::SmallPdf({{"/MediaBox [0 0 10 10]", ""}}, {}, "/OutputIntents [<</Type /OutputIntent>>]");
    ConverterFromPDF::DesignConverter converter;
    converter.SetColorManager(m_manager);
    EXPECT_EQ("Empty output intent registry name",
              thrown([&] { converter.Convert(ImportTest::ReadPdf(bytes)); }));
}

TEST_F(PdfImportOutputIntent, RealFiles) {
    struct Case {
        const char* path;
        // Flag, condition identifier and info of each intent, as qpdf --json
        // shows the files' intents.
        std::vector<std::string> intents;
    };
    const std::vector<Case> cases = {
        {"icc/verapdf__veraPDF_test_suite_6-2-3-t02-pass-a.pdf",
         {"1 Adobe RGB (1998) RGB", "1 Adobe RGB (1998) RGB", "0 Adobe RGB (1998) RGB"}},
        {"icc/pypdf__crazyones-pdfa.pdf", {"1 AdobeRGB1998 "}},
        {"spot/verapdf__veraPDF_test_suite_6-2-4-4-t01-pass-a.pdf",
         {"1 Coated FOGRA27 (ISO 12647-2:2004) CMYK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ConverterFromPDF::DesignConverter converter;
        // A new colour manager for each file keeps spaces loaded for one file from being found by
        // the next.
        converter.SetColorManager(ZRN::ColorManager::Create(m_global));
        std::shared_ptr<Design> design = converter.Convert(ImportTest::ReadPdfFile(std::string("../shared/corpus/") + c.path));
        ASSERT_TRUE(design);
        std::vector<std::string> intents;
        for (const auto& intent : design->GetOutputIntents()) {
            std::string info = intent->GetInfo();
            // An intent without Info takes its profile's name.
            if (info != "RGB" && info != "CMYK")
                info.clear();
            // The info follows a space even when it was cleared, hence the trailing blank in "1
            // AdobeRGB1998 ".
            intents.push_back(std::string(intent->IsPDFX() ? "1 " : "0 ") + intent->GetOutputConditionIdentifier() +
                              " " + info);
            EXPECT_TRUE(intent->GetDestOutputProfile());
            // The intents of one file share one space object, also in the first file with its
            // three intents.
            EXPECT_EQ(design->GetOutputIntents()[0]->GetDestOutputProfile(), intent->GetDestOutputProfile());
        }
        EXPECT_EQ(c.intents, intents);
    }
}

TEST(PdfImportTextString, Table) {
    struct Case {
        std::shared_ptr<PDF::Object> object;
        std::optional<std::string> text;
    };
    // Null and non-string objects give no value, while an empty string gives an empty text, so
    // callers can tell the two apart. Strings with zero bytes are built with an explicit length, 6
    // or 4, because the constructor would otherwise stop at the first zero. Without the FEFF mark
    // a byte such as E9 becomes the two UTF-8 bytes C3 A9.
    const std::vector<Case> cases = {
        {nullptr, std::nullopt},
        {PDF::Integer::Create(5), std::nullopt},
        {PDF::CharString::Create("plain"), std::string("plain")},
        {PDF::CharString::Create(std::string("\xFE\xFF\x00\x41\x00\xE9", 6)), std::string("A\xC3\xA9")},
        {PDF::CharString::Create(std::string("\xE9t\xE9")), std::string("\xC3\xA9t\xC3\xA9")},
        {PDF::CharString::Create(""), std::string("")},
        {PDF::HexString::Create(std::string("\xFE\xFF\x04\x10", 4)), std::string("\xD0\x90")},
        {PDF::HexString::Create(std::string("GTS")), std::string("GTS")},
    };
    for (const Case& c : cases) {
        // The first case holds a null pointer, so the trace must not call ToString on it.
        SCOPED_TRACE(c.object ? c.object->ToString() : "null");
        EXPECT_EQ(c.text, getPDFTextString(c.object));
    }
}
