/*
 * Tests the conversion of PDF image XObjects and inline images into RasterImage objects: geometry,
 * colour space, Decode, masks, alternates, style and the messages of failures. A test describes a
 * small file as strings, the fixture reads it into m_document, and a RasterConverter working on
 * the shared m_context turns one object into an image. The page must be read before an object is
 * fetched or converted, since both depend on the current document. The corpus tests at the end
 * walk the content of real files, build a text listing of the images drawn and compare it with the
 * output of pdfimages.
 */
#include "imaging/Converter/Pdf/From/RasterConverter.h"

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/PageTreeNode.h"
#include "pdf/Document/TypedResource.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Filters/FilterType.h"
#include "pdf/Parsing/ContentParser.h"

#include "ResourceImportTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace ZRN;
using ResourceImportTest::thrown;
using ZRN::ConverterFromPDF::RasterConverter;

namespace {

// These strings are dictionary bodies. A test puts "stream:" in front, may append further entries,
// and separates the stream's data with a bar.
const std::string rgb2x2 = "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                           "/BitsPerComponent 8";
// Fills the RGB image exactly: 2 x 2 pixels of 3 components at 8 bits are 12 bytes. The grey image
// of the same size needs 4, hence the "abcd" used with it.
const std::string pixels(12, 'x');
const std::string grey2x2 = "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                            "/BitsPerComponent 8";

// Adds image conversion to the import fixture. The graphics state lives in m_context and not in
// the converter, so a test can change it before or between conversions and see the effect on the
// next image.
class PdfImportImage : public ResourceImportTest::ImportFixture {
protected:
    // Flattens the page tree and takes the first leaf, or null when the tree has no pages.
    std::shared_ptr<PDF::Page> FirstPage() {
        std::vector<std::shared_ptr<PDF::Page>> pages;
        ConverterFromPDF::DesignConverter::getAllPages(m_document->GetCatalog()->GetPages()->GetKids(), pages);
        return pages.empty() ? nullptr : pages[0];
    }
    // Object 5 of a one-page file, converted as an image XObject with the
    // page's resources in force.
    std::shared_ptr<RasterImage> ConvertFirst(const std::vector<std::string>& objects,
                                              const std::string& resources = "") {
        // The strings become objects 5, 6, 7 and so on in the order given, which is what
        // references such as "6 0 R" in the tests count on. Object(5) can't be fetched before this
        // has run.
        ReadPage(resources, objects);
        return Convert(Object(5), false);
    }
    // Makes a new RasterConverter for each call, so whatever two conversions share has to be kept
    // outside the converter. Gives null when there is no result or when the design object holds
    // something other than a RasterImage; a failure of the converter passes through as an
    // exception.
    std::shared_ptr<RasterImage> Convert(const std::shared_ptr<PDF::Object>& object, bool inlineImage) {
        // The context is handed a raw pointer, so the page is held in a member and not in a local
        // that would end with this call.
        m_page = FirstPage();
        m_context.SetResourceProvider(m_page.get());
        std::shared_ptr<DesignObject> result = RasterConverter(&m_context).Convert(object, inlineImage);
        return result ? std::dynamic_pointer_cast<RasterImage>(result->GetObject()) : nullptr;
    }
    // The operand of the first BI of the content, read as the reader reads
    // page content.
    std::shared_ptr<PDF::Object> InlineImage(const std::string& content) {
        // The page supplies just the resources here: CS0 is the name that an inline image's /CS
        // can refer to. The content under test is parsed on its own below and is not part of the
        // page.
        ReadPage("/ColorSpace <</CS0 /DeviceRGB>>", {});
        m_page = FirstPage();
        std::istringstream input(content);
        PDF::ParsingContext parsing(input);
        parsing.SetQuiet(true);
        parsing.SetDocument(m_document);
        parsing.SetResourceProvider(m_page.get());
        auto parsed = PDF::ObjectCast<PDF::Content>(PDF::ContentParser().ParseObject(parsing));
        if (!parsed)
            return nullptr;
        // The parser delivers an inline image as one BI operation whose single operand is the
        // image. A BI with another number of operands is passed over, and null tells the test that
        // no image was found.
        for (const auto& operation : parsed->GetOperations())
            if (operation->GetName() == "BI" && operation->GetOperands().size() == 1)
                return operation->GetOperands()[0];
        return nullptr;
    }
    // Converts object 5 and returns the message of the exception, so that a test can compare the
    // exact text.
    std::string FailureOf(const std::vector<std::string>& objects, const std::string& resources = "") {
        return thrown([&] { ConvertFirst(objects, resources); });
    }

    std::shared_ptr<PDF::Page> m_page;
};

// Lets a braced list stand inside EXPECT_EQ: the call's parentheses keep the preprocessor from
// splitting the list at its commas.
std::vector<float> floats(std::initializer_list<float> values) { return std::vector<float>(values); }

// An image without filters gives the value -1, which matches none of the types compared here, so
// the expectation fails instead of indexing an empty list.
PDF::FilterType firstFilter(const RasterImage& image) {
    const auto& filters = image.GetData()->GetFilters();
    return filters.empty() ? PDF::FilterType(-1) : filters[0]->GetType();
}

} // namespace

// With no Decode entry the image gets one 0 1 pair for each component of its space, three pairs
// for DeviceRGB. The data keeps its filter and its encoded bytes, so an unreadable JPEG still
// imports.
TEST_F(PdfImportImage, WithoutDecodeTakesTheSpaceDefaultAndACopyOfTheStillEncodedData) {
    // Not real JPEG data: nothing here may decode it.
    auto image = ConvertFirst({"stream:" + rgb2x2 + " /Filter /DCTDecode|not a jpeg"});
    ASSERT_TRUE(image);
    EXPECT_EQ(2, image->GetDescriptor().width);
    EXPECT_EQ(2, image->GetDescriptor().height);
    EXPECT_EQ(8, image->GetDescriptor().bitsPerComponent);
    EXPECT_FALSE(image->GetDescriptor().imageMask);
    EXPECT_EQ(m_manager->GetColorSpace("DeviceRGB"), image->GetDescriptor().colorSpace);
    EXPECT_EQ(floats({0, 1, 0, 1, 0, 1}), image->GetDecode());
    auto stream = PDF::ObjectCast<PDF::Stream>(Object(5));
    ASSERT_TRUE(image->GetData());
    // The image has a data source of its own, not the one the PDF stream holds.
    EXPECT_NE(stream->GetDataSource(), image->GetData());
    EXPECT_EQ(PDF::FilterType::DCTDecode, firstFilter(*image));
    std::vector<uint8_t> scratch;
    const auto& bytes = image->GetData()->ReadBytes(scratch);
    EXPECT_EQ("not a jpeg", std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(image->GetSoftMask());
    EXPECT_FALSE(image->GetMask());
}

// An explicit Decode replaces the default pairs; here each pair is reversed, which inverts the
// samples. The intent arrives as the bare name, without the slash.
TEST_F(PdfImportImage, DecodeAndIntentAreTaken) {
    auto image = ConvertFirst({"stream:" + rgb2x2 + " /Decode [1 0 1 0 1 0] /Intent /Perceptual|" + pixels});
    ASSERT_TRUE(image);
    EXPECT_EQ(floats({1, 0, 1, 0, 1, 0}), image->GetDecode());
    EXPECT_EQ("Perceptual", image->GetPathStyle().renderingIntent);
}

TEST_F(PdfImportImage, PathStyleIsACopyOfTheGraphicsState) {
    // Set before ConvertFirst reads the page, so the test also relies on that reading leaving the
    // graphics state as it is.
    m_context.GetGraphicsState().GetPathStyle().fillAlpha = 0.5f;
    m_context.GetGraphicsState().GetPathStyle().blendMode = "Multiply";
    auto image = ConvertFirst({"stream:" + rgb2x2 + "|" + pixels});
    ASSERT_TRUE(image);
    EXPECT_FLOAT_EQ(0.5f, image->GetPathStyle().fillAlpha);
    EXPECT_EQ("Multiply", image->GetPathStyle().blendMode);
}

// A stencil has no colour of its own. It gets a one-component grey space with the default Decode 0
// 1, and the colour it paints with comes from the graphics state's fill colour.
TEST_F(PdfImportImage, InlineStencilMaskIsOnTheDefaultGreyAndPaintedWithTheFillColour) {
    const float values[] = {1, 0, 0};
    const ColorInstance red(m_manager->GetColorSpace("DeviceRGB"), values);
    m_context.GetGraphicsState().GetPathStyle().fillColor = red;
    // Rows are padded to whole bytes, so four 1-bit samples take one byte and the 4 x 4 mask takes
    // four. None of them is zero, because a zero byte would end the literal when it becomes a
    // std::string.
    std::shared_ptr<PDF::Object> inlineImage = InlineImage("BI /W 4 /H 4 /BPC 1 /IM true ID \x01\x02\x03\x04 EI");
    ASSERT_TRUE(inlineImage);
    auto image = Convert(inlineImage, true);
    ASSERT_TRUE(image);
    EXPECT_EQ(4, image->GetDescriptor().width);
    EXPECT_EQ(4, image->GetDescriptor().height);
    EXPECT_EQ(1, image->GetDescriptor().bitsPerComponent);
    EXPECT_TRUE(image->GetDescriptor().imageMask);
    // The lookup passes true as second argument, unlike the plain DeviceGray lookups used for
    // ordinary images in this suite.
    EXPECT_EQ(m_manager->GetColorSpace("DeviceGray", true), image->GetDescriptor().colorSpace);
    EXPECT_EQ(floats({0, 1}), image->GetDecode());
    EXPECT_TRUE(image->GetPathStyle().fillColor == red);
    std::vector<uint8_t> scratch;
    EXPECT_EQ(4u, image->GetData()->ReadBytes(scratch).size());
}

// Short and full key names must lead to the same descriptor. The last row takes its space from the
// page's resources instead of a built-in abbreviation.
TEST_F(PdfImportImage, InlineAbbreviations) {
    struct Case {
        const char* content;
        const char* space;
        int width;
        std::vector<float> decode;
    };
    // The bytes after ID match width x height x components: one CMYK pixel needs the four bytes
    // "wxyz", and a grey row of three pixels needs "xyz".
    const std::vector<Case> cases = {
        {"BI /W 1 /H 1 /BPC 8 /CS /G ID x EI", "DeviceGray", 1, {0, 1}},
        {"BI /W 1 /H 1 /BPC 8 /CS /RGB ID xyz EI", "DeviceRGB", 1, {0, 1, 0, 1, 0, 1}},
        {"BI /W 1 /H 1 /BPC 8 /CS /CMYK ID wxyz EI", "DeviceCMYK", 1, {0, 1, 0, 1, 0, 1, 0, 1}},
        {"BI /Width 3 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray /Decode [1 0] ID xyz EI", "DeviceGray",
         3, {1, 0}},
        {"BI /W 1 /H 1 /BPC 8 /CS /CS0 /D [1 0 1 0 1 0] ID xyz EI", "DeviceRGB", 1, {1, 0, 1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message. The ASSERT lines below end the whole test, so rows
        // after a failing one are not tried.
        SCOPED_TRACE(c.content);
        std::shared_ptr<PDF::Object> inlineImage = InlineImage(c.content);
        ASSERT_TRUE(inlineImage);
        auto image = Convert(inlineImage, true);
        ASSERT_TRUE(image);
        EXPECT_EQ(c.width, image->GetDescriptor().width);
        EXPECT_EQ(m_manager->GetColorSpace(c.space), image->GetDescriptor().colorSpace);
        EXPECT_EQ(c.decode, image->GetDecode());
    }
}

// In an XObject /W is not read as /Width. The width is therefore missing, and the conversion to
// int fails with the same message as for an absent Width in BadEntries.
TEST_F(PdfImportImage, AbbreviationsAreInlineOnly) {
    EXPECT_EQ("Can't be converted to int",
              FailureOf({"stream:/Type /XObject /Subtype /Image /W 2 /H 2 /CS /RGB /BPC 8|" + pixels}));
}

// Object 6 is the soft mask and object 7 the stencil. When both are named the image has no stencil
// mask at all, so later code never has to choose between the two. The matte has three numbers, one
// for each component of the RGB image, although the mask itself is grey.
TEST_F(PdfImportImage, SoftMaskWinsOverMaskAndCarriesItsMatte) {
    auto image = ConvertFirst({"stream:" + rgb2x2 + " /SMask 6 0 R /Mask 7 0 R|" + pixels,
                               "stream:" + grey2x2 + " /Matte [0.5 0.5 0.5]|abcd",
                               "stream:/Type /XObject /Subtype /Image /Width 2 /Height 2 /ImageMask true|ab"});
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->GetSoftMask());
    EXPECT_FALSE(image->GetMask());
    EXPECT_EQ(floats({0.5f, 0.5f, 0.5f}), image->GetSoftMask()->GetMatte());
    EXPECT_EQ(m_manager->GetColorSpace("DeviceGray"), image->GetSoftMask()->GetDescriptor().colorSpace);
    EXPECT_EQ(floats({0, 1}), image->GetSoftMask()->GetDecode());
}

// Without an SMask, a Mask entry that is a stream becomes the stencil. The same key holding an
// array means a colour key instead, which the next test covers.
TEST_F(PdfImportImage, MaskStreamIsTheStencilMask) {
    auto image = ConvertFirst({"stream:" + rgb2x2 + " /Mask 6 0 R|" + pixels,
                               "stream:/Type /XObject /Subtype /Image /Width 2 /Height 2 /ImageMask true|ab"});
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->GetSoftMask());
    ASSERT_TRUE(image->GetMask());
    EXPECT_TRUE(image->GetMask()->GetDescriptor().imageMask);
}

TEST_F(PdfImportImage, ColourKeyMaskIsKeptInTheImagesRanges) {
    auto image = ConvertFirst({"stream:" + rgb2x2 + " /Mask [0 10 0 10 0 10]|" + pixels});
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->GetMask());
    EXPECT_FALSE(image->GetSoftMask());
    // Stored as a minimum and maximum for each component, as integers on the scale of the raw
    // samples and not scaled to 0..1: three components give six numbers. The extra parentheses
    // keep the macro from splitting the braces at their commas.
    EXPECT_EQ((std::vector<int32_t>{0, 10, 0, 10, 0, 10}), image->GetColorKeyMask());
    // Ranges that do not fit the image's components are no key.
    auto odd = ConvertFirst({"stream:" + rgb2x2 + " /Mask [0 10]|" + pixels});
    ASSERT_TRUE(odd);
    // Two numbers can't serve three components, so the key is dropped and the image still
    // converts; this is not an error.
    EXPECT_TRUE(odd->GetColorKeyMask().empty());
}

// Objects 6 and 7 are the alternates and 8 and 9 their images. The first alternate has no
// DefaultForPrinting and is passed over; the second replaces the base image together with its
// size, space and Decode.
TEST_F(PdfImportImage, DefaultForPrintingAlternateReplacesTheImage) {
    auto image = ConvertFirst({"stream:" + rgb2x2 + " /Alternates [6 0 R 7 0 R]|" + pixels,
                               "<</Image 8 0 R>>", "<</Image 9 0 R /DefaultForPrinting true>>",
                               "stream:" + grey2x2 + "|abcd",
                               "stream:/Type /XObject /Subtype /Image /Width 3 /Height 1 /ColorSpace /DeviceCMYK "
                               "/BitsPerComponent 8 /Decode [1 0 1 0 1 0 1 0]|abcdefghijkl"});
    ASSERT_TRUE(image);
    EXPECT_EQ(3, image->GetDescriptor().width);
    EXPECT_EQ(m_manager->GetColorSpace("DeviceCMYK"), image->GetDescriptor().colorSpace);
    EXPECT_EQ(floats({1, 0, 1, 0, 1, 0, 1, 0}), image->GetDecode());
    std::vector<uint8_t> scratch;
    // The byte count alone would not tell the two apart: 3 x 1 x 4 components is 12, and so is 2 x
    // 2 x 3 for the base image. The width and colour space above do.
    EXPECT_EQ(12u, image->GetData()->ReadBytes(scratch).size());
}

// An explicit false counts the same as an absent entry: the base image stays.
TEST_F(PdfImportImage, AlternatesWithoutDefaultForPrintingLeaveTheImage) {
    auto image = ConvertFirst({"stream:" + rgb2x2 + " /Alternates [6 0 R]|" + pixels,
                               "<</Image 7 0 R /DefaultForPrinting false>>", "stream:" + grey2x2 + "|abcd"});
    ASSERT_TRUE(image);
    EXPECT_EQ(m_manager->GetColorSpace("DeviceRGB"), image->GetDescriptor().colorSpace);
}

// With no colour space the number of components is unknown, so no default Decode can be made and
// the list stays empty. A missing BitsPerComponent is no failure here either.
TEST_F(PdfImportImage, ImageWithoutColourSpaceKeepsNoDecode) {
    // JPX data may carry its own colour space.
    auto image = ConvertFirst({"stream:/Type /XObject /Subtype /Image /Width 2 /Height 2 /Filter /JPXDecode|jpx"});
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->GetDescriptor().colorSpace);
    EXPECT_TRUE(image->GetDecode().empty());
    EXPECT_EQ(PDF::FilterType::JPXDecode, firstFilter(*image));
}

TEST_F(PdfImportImage, BadEntries) {
    struct Case {
        std::vector<std::string> objects;
        const char* message;
    };
    // Rows differ from a convertible image in one respect, so the message can be tied to that
    // entry. CS0 is unknown here because these files have no resources, while the inline tests
    // define it. A Width of 2.5 is refused and not rounded. In the last row the mask lacks Height,
    // which shows that masks pass the same checks as images.
    const std::vector<Case> cases = {
        {{"stream:/Type /XObject /Subtype /Image /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8|abcd"},
         "Can't be converted to int"},
        {{"stream:/Type /XObject /Subtype /Image /Width 2 /ColorSpace /DeviceGray /BitsPerComponent 8|abcd"},
         "Can't be converted to int"},
        {{"stream:/Type /XObject /Subtype /Image /Width 2.5 /Height 2 /ColorSpace /DeviceGray|abcd"},
         "Can't be converted to int"},
        {{"stream:" + grey2x2 + " /ImageMask 1|abcd"}, "Can't be converted to bool"},
        {{"stream:/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /CS0 /BitsPerComponent 8|abcd"},
         "Color space: unknown name"},
        {{"stream:/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace 5 /BitsPerComponent 8|abcd"},
         "Unknown ColorSpace"},
        {{"stream:" + grey2x2 + " /Decode 1|abcd"}, "Raster: Bad Decode"},
        {{"stream:" + grey2x2 + " /SMask 6 0 R|abcd", "<</Width 2>>"}, "Raster: Bad SMask"},
        {{"stream:" + grey2x2 + " /SMask 6 0 R|abcd", "stream:" + grey2x2 + " /Matte 0.5|abcd"},
         "Raster: Bad Matte"},
        {{"stream:" + grey2x2 + " /Alternates 3|abcd"}, "Raster: Bad Alternates"},
        {{"stream:" + grey2x2 + " /Alternates [7]|abcd"}, "Raster: Bad Alternates item"},
        {{"stream:" + grey2x2 + " /Alternates [<</DefaultForPrinting true>>]|abcd"}, "Raster: Bad Alternates item"},
        {{"stream:" + grey2x2 + " /Intent 3|abcd"}, "Raster: Bad Intent"},
        // A failing mask fails the image.
        {{"stream:" + grey2x2 + " /SMask 6 0 R|abcd", "stream:/Width 2 /ColorSpace /DeviceGray|ab"},
         "Can't be converted to int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects[0]);
        // EXPECT and not ASSERT, so one wrong message doesn't stop the remaining rows.
        EXPECT_EQ(c.message, FailureOf(c.objects));
    }
}

TEST_F(PdfImportImage, ObjectThatIsNoStreamFails) {
    // Width and Height are present, so the failure comes from the object's kind and not from a
    // missing size.
    ReadPage("", {"<</Width 2 /Height 2>>"});
    EXPECT_EQ("Raster: Bad image stream", thrown([&] { Convert(Object(5), false); }));
}

TEST_F(PdfImportImage, XObjectDrawnAgainSharesItsDataAndMasks) {
    auto first = ConvertFirst({"stream:" + rgb2x2 + " /SMask 6 0 R|" + pixels, "stream:" + grey2x2 + "|abcd"});
    m_context.GetGraphicsState().GetPathStyle().fillAlpha = 0.25f;
    // Converts the object of the document already read. Another ConvertFirst would read the file
    // anew, and the two images could then not share anything.
    auto second = Convert(Object(5), false);
    ASSERT_TRUE(first && second);
    // Two drawings give two image objects over one data source and one soft mask. The path style
    // is copied for each drawing: the alpha changed in between reaches the second image and leaves
    // the first at 1.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetData(), second->GetData());
    EXPECT_EQ(first->GetSoftMask(), second->GetSoftMask());
    EXPECT_FLOAT_EQ(1.0f, first->GetPathStyle().fillAlpha);
    EXPECT_FLOAT_EQ(0.25f, second->GetPathStyle().fillAlpha);
    EXPECT_EQ(first->GetDecode(), second->GetDecode());
}

namespace {

// What pdfimages -list says of the images a file draws: page, type, size,
// components, bits and encoding, one line each.
std::string PdfimagesList(const std::string& path) {
    std::string text;
    FILE* pipe = popen(("pdfimages -list '" + path + "' 2>/dev/null").c_str(), "r");
    // An empty text stands for a listing that could not be made; the caller treats that as a
    // failure.
    if (!pipe)
        return text;
    char line[512];
    int row = 0;
    while (std::fgets(line, sizeof line, pipe)) {
        // The first two lines are the column titles and the rule below them.
        if (row++ < 2)
            continue;
        std::istringstream fields(line);
        std::string page, num, type, width, height, color, comp, bpc, enc;
        // A row counts when its first nine columns can be read. The image number and colour name
        // are read just to get past them, and the columns after the encoding are ignored.
        if (fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc)
            text += page + " " + type + " " + width + " " + height + " " + comp + " " + bpc + " " + enc + "\n";
    }
    pclose(pipe);
    return text;
}

// The shell returns a nonzero status when the program can't be found, so this is false where it
// isn't installed.
bool HavePdfimages() { return std::system("pdfimages -v >/dev/null 2>&1") == 0; }

std::string Encoding(const RasterImage& image) {
    // One branch is a temporary, so the conditional yields a temporary vector, and binding it to a
    // const reference keeps it alive until the function returns.
    const auto& filters = image.GetData() ? image.GetData()->GetFilters() : std::vector<std::shared_ptr<PDF::Filter>>();
    if (filters.empty())
        return "image";
    // The last filter of a chain is the one that yields the samples, so it names the encoding:
    // Flate followed by DCT is "jpeg". Filters that are not image codecs count as "image", as does
    // data without any filter.
    switch (filters.back()->GetType()) {
    case PDF::FilterType::DCTDecode:
        return "jpeg";
    case PDF::FilterType::JPXDecode:
        return "jpx";
    case PDF::FilterType::CCITTFaxDecode:
        return "ccitt";
    case PDF::FilterType::JBIG2Decode:
        return "jbig2";
    default:
        return "image";
    }
}

// Must put the fields in the order PdfimagesList uses, since the texts are compared whole. An
// unfiltered 2 x 2 RGB image on page 1 gives "1 image 2 2 3 8 image". An image without a colour
// space is listed with 0 components.
std::string Line(int page, const char* type, const RasterImage& image) {
    const RasterImageDescriptor& descriptor = image.GetDescriptor();
    const int components = descriptor.colorSpace ? descriptor.colorSpace->GetComponentsNumber() : 0;
    return std::to_string(page) + " " + type + " " + std::to_string(descriptor.width) + " " +
           std::to_string(descriptor.height) + " " + std::to_string(components) + " " +
           std::to_string(descriptor.bitsPerComponent) + " " + Encoding(image) + "\n";
}

// Lists images in the order the content draws them, with an image's masks right after it, because
// the comparison with pdfimages depends on order.
class PdfImportImageCorpus : public PdfImportImage {
protected:
    // The images the content draws, forms followed, as pdfimages lists them.
    void Walk(int page, const std::shared_ptr<PDF::Content>& content, PDF::IResourceProvider* provider,
              std::string& text) {
        if (!content)
            return;
        for (const auto& operation : content->GetOperations()) {
            const std::string name = operation->GetName();
            if ((name != "Do" && name != "BI") || operation->GetOperands().size() != 1)
                continue;
            std::shared_ptr<PDF::Object> operand = operation->GetOperands()[0];
            // A form is walked in place, which keeps the drawing order, and serves as the resource
            // provider for its own content.
            if (auto form = PDF::ObjectCast<PDF::Group>(operand)) {
                Walk(page, form->GetContent(), form.get(), text);
                continue;
            }
            auto stream = PDF::ObjectCast<PDF::Stream>(PDF::TypedResource::Target(operand));
            if (!stream)
                continue;
            // Do can also draw XObjects that are not images, so the subtype is checked. An inline
            // image needs no such check, as BI has no other use.
            if (name == "Do") {
                auto subtype = PDF::ObjectCast<PDF::Name>(stream->Get("Subtype", true, false));
                if (!subtype || subtype->GetValue() != "Image")
                    continue;
            }
            // Set for each image and not once per walk: after a nested form returns, the context
            // still points at that form.
            m_context.SetResourceProvider(provider);
            std::shared_ptr<DesignObject> object = RasterConverter(&m_context).Convert(stream, name == "BI");
            auto image = std::dynamic_pointer_cast<RasterImage>(object->GetObject());
            // ASSERT returns from the enclosing function, which has to be void. That is why the
            // listing goes out through a reference parameter. A failure ends just this level of
            // the walk.
            ASSERT_TRUE(image);
            text += Line(page, image->GetDescriptor().imageMask ? "stencil" : "image", *image);
            if (image->GetSoftMask())
                text += Line(page, "smask", *image->GetSoftMask());
            if (image->GetMask())
                text += Line(page, "mask", *image->GetMask());
        }
    }
    std::string Images(const std::string& path) {
        ReadCorpus(path);
        std::vector<std::shared_ptr<PDF::Page>> pages;
        ConverterFromPDF::DesignConverter::getAllPages(m_document->GetCatalog()->GetPages()->GetKids(), pages);
        std::string text;
        // Pages are numbered from 1, as pdfimages numbers them.
        for (size_t i = 0; i < pages.size(); ++i)
            Walk(static_cast<int>(i + 1), pages[i]->GetContent(), pages[i].get(), text);
        return text;
    }
};

} // namespace

TEST_F(PdfImportImageCorpus, ImagesMatchPdfimages) {
    if (!HavePdfimages())
        GTEST_SKIP() << "pdfimages is missing";
    for (const char* path : {"images/pdfium__matte.pdf", "images/pypdf__cmyk-image.pdf",
                             "encrypted/qpdf__encrypted-with-images.pdf", "shading/pypdf__GeoTopo-komprimiert.pdf"}) {
        SCOPED_TRACE(path);
        // The path is relative, so the test has to run from a directory where ../shared/corpus
        // exists.
        const std::string expected = PdfimagesList("../shared/corpus/" + std::string(path));
        // Without this check, a failed pdfimages run and a walk that found no images would both
        // give empty texts and compare as equal.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected, Images(path));
        // Closed after Images has finished with the document and before the next round reads
        // another file.
        m_file.close();
    }
}

TEST_F(PdfImportImageCorpus, MatteOfRealSoftMasks) {
    // Mattes of three, none, two and four numbers: each taken as written.
    ReadCorpus("images/pdfium__matte.pdf");
    std::vector<size_t> sizes;
    // These are the numbers of the image objects in this file, not of their masks; the mask is
    // reached through the converted image.
    for (int number : {5, 7, 9, 11}) {
        auto image = Convert(Object(number), false);
        ASSERT_TRUE(image && image->GetSoftMask());
        sizes.push_back(image->GetSoftMask()->GetMatte().size());
    }
    // The length of a matte is not checked against the image's components, whereas a colour key of
    // the wrong length is dropped. Comparing the four sizes as one list also fixes which image has
    // which matte.
    EXPECT_EQ((std::vector<size_t>{3, 0, 2, 4}), sizes);
}
