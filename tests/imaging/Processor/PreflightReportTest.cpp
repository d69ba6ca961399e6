// The report's XML form.

#include "TestSupport.h"

#include "common/Xml/XML.h"
#include "imaging/Processor/PagePreflightReport.h"
#include "imaging/Processor/PreflightReport.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <fstream>
#include <sstream>

using namespace ZRN;

namespace {

// Builds reports in memory and checks the XML text they turn into. Xerces has to be running before
// a test makes its first DOM document.
class PreflightReportTest : public ::testing::Test {
protected:
    // Runs before each test. Xerces counts its Initialize calls, so the repeated ones only raise
    // that count.
    void SetUp() override { XERCES_CPP_NAMESPACE::XMLPlatformUtils::Initialize(); }

    // Serialises the report into a document whose root element is "report", saves that and reads
    // the file back. Going through a file means the compared text includes the XML declaration,
    // the UTF-8 bytes and the escapes the writer produced, not just the DOM tree. The file name is
    // fixed, so a later call within the same directory replaces the earlier report.
    std::string xmlOf(const PreflightReport& report) {
        CommonUtils::XML::DocumentPtr document = CommonUtils::XML::CreateDocument(u"report");
        report.Serialize(document->getDocumentElement());
        const std::string path = VytTest::TempDir() + "/report.xml";
        CommonUtils::XML::SaveDocument(document.get(), path);
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

// The whole text is compared, so a change in element order, number format or default value shows
// up here. The two pages fill different optional fields, to show which parts vanish when they are
// empty.
TEST_F(PreflightReportTest, TwoPagesInTheirOrder) {
    std::shared_ptr<PreflightReport> report = PreflightReport::Create();
    report->creator = u"Maker";
    report->AddPage();
    PagePreflightReport& first = report->GetLastPage();
    first.mediaBox = first.bleedBox = first.trimBox = Rect(0, 0, 612, 792);
    first.width = 612;
    first.height = 792;
    // Written with nine significant digits, enough to restore a float exactly: 0.1f comes out as
    // 0.100000001.
    first.minColorImagesResolution = 0.1f;
    first.colorMode = 1;
    first.colorSpaces = "DeviceCMYK;Separation";
    first.spotColors = "Gold";
    // Content types are written as words: 2 is "vector" here, and the 0 left on the second page is
    // "unknown".
    first.contentType = 2;
    report->AddPage();
    PagePreflightReport& second = report->GetLastPage();
    // Box numbers are written shorter than the resolutions: 100.123456 becomes 100.123.
    second.mediaBox = Rect(0, 0, 100.123456f, 50);
    // Rect takes two corners, but the XML holds origin and size: 10, 20, 110, 70 is written as
    // 10;20;100;50.
    second.bleedBox = second.trimBox = Rect(10, 20, 110, 70);
    // The first page leaves its crop box empty and so has no CropBox attribute at all.
    second.cropBox = Rect(10, 20, 110, 70);
    second.nonEmbeddedFonts = "Helvetica;Times-Roman";
    second.textLinesCount = 3;

    // AllFontsAreEmbedded follows from the font list: true while nonEmbeddedFonts is empty, false
    // once it names a font. Empty string lists and an unset encryption flag write no element,
    // while zero numbers and false page flags are written.
    EXPECT_EQ(xmlOf(*report),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>"
              "<report Version=\"1\"><Creator>Maker</Creator><PagesCount>2</PagesCount><Pages>"
              "<Page BleedBox=\"0;0;612;792\" Index=\"0\" MediaBox=\"0;0;612;792\" TrimBox=\"0;0;612;792\">"
              "<Width>612</Width><Height>792</Height><ColorMode>1</ColorMode><IsEmpty>false</IsEmpty>"
              "<CanBeColorized>false</CanBeColorized><MinColorImagesResolution>0.100000001</MinColorImagesResolution>"
              "<MinBitmapImagesResolution>0</MinBitmapImagesResolution><TotalImagesArea>0</TotalImagesArea>"
              "<AllFontsAreEmbedded>true</AllFontsAreEmbedded><TextLinesCount>0</TextLinesCount>"
              "<ColorSpaces>DeviceCMYK;Separation</ColorSpaces><SpotColors>Gold</SpotColors>"
              "<ContainsTransparency>false</ContainsTransparency>"
              "<ContainsProcessColoredTexts>false</ContainsProcessColoredTexts>"
              "<ContainsProcessColoredPaths>false</ContainsProcessColoredPaths><ContentType>vector</ContentType></Page>"
              "<Page BleedBox=\"10;20;100;50\" CropBox=\"10;20;100;50\" Index=\"1\" MediaBox=\"0;0;100.123;50\" "
              "TrimBox=\"10;20;100;50\">"
              "<Width>0</Width><Height>0</Height><ColorMode>0</ColorMode><IsEmpty>false</IsEmpty>"
              "<CanBeColorized>false</CanBeColorized><MinColorImagesResolution>0</MinColorImagesResolution>"
              "<MinBitmapImagesResolution>0</MinBitmapImagesResolution><TotalImagesArea>0</TotalImagesArea>"
              "<AllFontsAreEmbedded>false</AllFontsAreEmbedded><TextLinesCount>3</TextLinesCount>"
              "<NonEmbeddedFonts>Helvetica;Times-Roman</NonEmbeddedFonts>"
              "<ContainsTransparency>false</ContainsTransparency>"
              "<ContainsProcessColoredTexts>false</ContainsProcessColoredTexts>"
              "<ContainsProcessColoredPaths>false</ContainsProcessColoredPaths><ContentType>unknown</ContentType></Page>"
              "</Pages></report>");
}

TEST_F(PreflightReportTest, TextTheXmlCannotCarryBecomesReplacementCharacters) {
    std::shared_ptr<PreflightReport> report = PreflightReport::Create();
    report->isEncrypted = true;
    // Markup characters are escaped, and quotes stay as they are in element text. The control
    // character 1, the unpaired surrogate 0xD800 and U+FFFF are not XML characters; each becomes
    // one U+FFFD, bytes EF BF BD. The tab is allowed and survives.
    report->creator = std::u16string(u"A&<>\"'\u00e9") + char16_t(1) + char16_t(0xD800) + u"\uFFFF\tz";
    report->AddPage();
    // This field holds bytes rather than UTF-16. 0x01 is no XML character and 0xFF never occurs in
    // UTF-8, so two replacement characters are expected.
    report->GetLastPage().spotColors = std::string("Gold\x01") + "\xff";
    const std::string xml = xmlOf(*report);
    EXPECT_NE(xml.find("<IsEncrypted>true</IsEncrypted><Creator>A&amp;&lt;&gt;\"'\xc3\xa9\xef\xbf\xbd\xef\xbf\xbd"
                       "\xef\xbf\xbd\tz</Creator>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<SpotColors>Gold\xef\xbf\xbd\xef\xbf\xbd</SpotColors>"), std::string::npos) << xml;
}

// Both report classes refuse Clone with an exception instead of handing back a partial copy.
TEST_F(PreflightReportTest, ReportsAreNotCopied) {
    EXPECT_THROW(PreflightReport::Create()->Clone(false), std::exception);
    EXPECT_THROW(PagePreflightReport::Create()->Clone(false), std::exception);
}

} // namespace
