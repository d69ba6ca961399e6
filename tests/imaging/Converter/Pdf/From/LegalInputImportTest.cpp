// Legal input that every reader draws imports: a font dictionary written
// directly in Resources, a multiple master font, inline-image colour-space
// arrays with abbreviations, a form whose Matrix has no inverse, an ICCBased
// space whose profile does not open. Their damaged variants end in one
// message or one warning, never a crash.

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "pdf/Document/ColorSpace.h"
#include "tests/imaging/FontManagement/PDFFontTestSupport.h"

#include "ImportTestSupport.h"
#include "TextDump.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using ImportTest::mentions;
using ImportTest::thrown;
using ZRN::ConverterFromPDF::DesignConverter;

namespace {

// Length counts the bytes of data alone, not the line breaks put around it. It comes from
// data.size(), so a zero byte inside data counts too, and empty data gives a valid stream of
// Length 0. The entries come without their << >>, which are added here.
std::string streamObject(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Builds a one-page file in memory and takes it through reader and converter. The extra objects
// are numbered from 100 in the order given, which is why resources refer to 100 0 R and 101 0 R.
// What the converter throws goes on to the caller, so a test can check the message.
std::shared_ptr<ZRN::Design> importPage(const std::string& resources, const std::string& content,
                                        const std::vector<std::string>& objects = {}) {
    auto document = ImportTest::ReadPdf(
        ImportTest::SmallPdf({{"/MediaBox [0 0 200 200] /Resources << " + resources + " >>", content}}, objects));
    // Thrown rather than returned as null, so that a file the reader refuses can't be taken for a
    // design the converter failed to make.
    if (!document)
        throw std::runtime_error("file not read");
    return DesignConverter().Convert(document);
}

// Covers the first page alone; at(0) throws when the design has no page.
std::string unicodeOf(const ZRN::Design& design) {
    icu::UnicodeString text;
    ImportTest::UnicodeOf(*design.GetPages().at(0)->GetGroup(), text);
    std::string utf8;
    return text.toUTF8String(utf8);
}

// Searches depth first in child order, so an image nested in an earlier group is found before a
// later sibling. Gives null when the tree holds no image, which callers must check.
std::shared_ptr<ZRN::RasterImage> firstImage(const ZRN::DesignGroup& group) {
    for (const auto& child : group.GetChildren()) {
        if (auto inner = std::dynamic_pointer_cast<ZRN::DesignGroup>(child)) {
            if (auto image = firstImage(*inner))
                return image;
            // A group without an image ends here: the search goes on with its next sibling.
            continue;
        }
        auto object = std::dynamic_pointer_cast<ZRN::DesignObject>(child);
        if (auto image = object ? std::dynamic_pointer_cast<ZRN::RasterImage>(object->GetObject()) : nullptr)
            return image;
    }
    return nullptr;
}

// Counts each nested group as one item plus its contents, but not the group passed in. A group
// holding one path, with another path beside it, gives (1 + 1) + 1 = 3.
int objectCount(const ZRN::DesignGroup& group) {
    int count = 0;
    for (const auto& child : group.GetChildren()) {
        if (auto inner = std::dynamic_pointer_cast<ZRN::DesignGroup>(child))
            count += 1 + objectCount(*inner);
        else
            ++count;
    }
    return count;
}

} // namespace

// The same name is selected three times, at sizes 12, 10 and 9 and over two text objects, so a
// font made anew for each Tf would show up in the count below.
TEST(PdfImportLegalInput, AFontDictionaryWrittenInResourcesIsUsedLikeAReferencedOne) {
    VYT_PDF_FONT_TABLES_OR_SKIP();
    const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    auto design = importPage("/Font << /F1 " + font + " >>",
                             "BT /F1 12 Tf 10 10 Td (Hi) Tj /F1 10 Tf (!) Tj ET BT /F1 9 Tf (x) Tj ET");
    ASSERT_TRUE(design);
    EXPECT_EQ("Hi!x", unicodeOf(*design));
    const auto& fonts = design->GetFontManager()->GetFonts();
    EXPECT_EQ(1u, fonts.size()) << "one font for the one dictionary, however often it is selected";

    // Without a Subtype no font can be made of it: one message, as for a
    // referenced dictionary.
    EXPECT_TRUE(mentions(thrown([&] {
                             importPage("/Font << /F1 << /Type /Font /BaseFont /Helvetica >> >>",
                                        "BT /F1 12 Tf (Hi) Tj ET");
                         }),
                         "Can't find font by reference"));
}

// Differences swaps the two letters: code 65 is B and code 66 is A. The shown bytes "AB" therefore
// read as "BA", which fails if the encoding is ignored.
TEST(PdfImportLegalInput, AMultipleMasterFontIsTheType1FontItIs) {
    VYT_PDF_FONT_TABLES_OR_SKIP();
    // Without a program, as with one: its widths and encoding count.
    auto design = importPage(
        "/Font << /F1 100 0 R >>", "BT /F1 12 Tf 10 10 Td (AB) Tj ET",
        {"<< /Type /Font /Subtype /MMType1 /BaseFont /MinionMM_367_400_ /FirstChar 65 /LastChar 66"
         " /Widths [500 600] /Encoding << /Differences [65 /B /A] >> >>"});
    ASSERT_TRUE(design);
    EXPECT_EQ("BA", unicodeOf(*design));
    const auto& fonts = design->GetFontManager()->GetFonts();
    ASSERT_EQ(1u, fonts.size());
    EXPECT_EQ("MinionMM_367_400_", fonts[0]->GetName());
    EXPECT_EQ("Type1", fonts[0]->GetSubtypeName());
    // The width scales with the size, so the size is set first. A is code 66, the second entry of
    // Widths: 600 / 1000 * 10 = 6. Looking it up under its usual code 65 would give 5.
    fonts[0]->SetSize(10);
    EXPECT_FLOAT_EQ(6.0f, fonts[0]->GetCharWidth(u'A'));
}

// In each array the number is the highest index and the string holds one colour per index. With
// /RGB and 1 that is two colours of three bytes, FF0000 and 00FF00; with /CMYK and 0 it is one
// colour of four bytes.
TEST(PdfImportLegalInput, InlineImageArraysMayUseAbbreviations) {
    const struct {
        const char* space;
        const char* base;
    } cases[] = {
        {"[/I /RGB 1 <FF000000FF00>]", "DeviceRGB"},
        {"[/I /G 1 <00FF>]", "DeviceGray"},
        {"[/I /CMYK 0 <00000000>]", "DeviceCMYK"},
        {"[/Indexed /DeviceRGB 1 <FF000000FF00>]", "DeviceRGB"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.space);
        std::shared_ptr<ZRN::Design> design;
        ASSERT_NO_THROW(design = importPage(
                            "", std::string("q 20 0 0 20 0 0 cm BI /W 2 /H 1 /BPC 8 /CS ") + entry.space +
                                    " ID \x01\x00 EI Q"));
        ASSERT_TRUE(design);
        auto image = firstImage(*design->GetPages().at(0)->GetGroup());
        ASSERT_TRUE(image);
        // The cast is the check that the array became an indexed space and not just its base.
        auto indexed = std::dynamic_pointer_cast<ZRN::IndexedColorSpace>(image->GetDescriptor().colorSpace);
        ASSERT_TRUE(indexed);
        ASSERT_TRUE(indexed->GetBaseColorSpace());
        // The base has to carry the full family name whether the array wrote it short or long; the
        // last case, with no abbreviation, is the control.
        EXPECT_EQ(entry.base, indexed->GetBaseColorSpace()->GetFamilyName());
    }
    // An abbreviation that names nothing: one message.
    const std::string message = thrown([&] {
        // The rest of the image is well formed, one pixel with index 0 as the highest, so the
        // unknown base name is what the message is about.
        importPage("", "q BI /W 1 /H 1 /BPC 8 /CS [/I /XYZ 0 <00>] ID \x01 EI Q");
    });
    EXPECT_TRUE(mentions(message, "Can't convert internal color space")) << message;
}

// The first two matrices have determinant 0: the second gives 1 * 4 - 2 * 2. The third gives
// infinity minus infinity, which is not a number and so compares unequal to 0. The last has
// determinant 1 but an infinite translation, so testing the determinant alone would let it
// through.
TEST(PdfImportLegalInput, AFormWhoseMatrixHasNoInverseIsSkippedWithOneWarning) {
    const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix ";
    const char* matrices[] = {"[0 0 0 0 0 0]", "[1 2 2 4 0 0]",
                              // Reals beyond a float: infinite, their determinant undefined.
                              "[1000000000000000000000000000000000000000.0 1000000000000000000000000000000000000000.0"
                              " 1000000000000000000000000000000000000000.0 1000000000000000000000000000000000000000.0 0 0]",
                              "[1 0 0 1 1000000000000000000000000000000000000000.0 0]"};
    for (const char* matrix : matrices) {
        SCOPED_TRACE(matrix);
        // Created before the import, to catch its warnings, and anew for each matrix, so that the
        // count of one case doesn't run into the next.
        ReaderTest::LogWatch log;
        std::shared_ptr<ZRN::Design> design;
        // The bad form is drawn twice to show that its warning isn't repeated. The good form and
        // the path after it show that the import carries on with the content that follows.
        ASSERT_NO_THROW(design = importPage("/XObject << /Fm1 100 0 R /Fm2 101 0 R >>",
                                            "/Fm1 Do /Fm1 Do /Fm2 Do 0 0 5 5 re f",
                                            {streamObject(form + matrix, "0 0 10 10 re f"),
                                             streamObject(form + "[1 0 0 1 0 0]", "0 0 10 10 re f")}));
        ASSERT_TRUE(design);
        EXPECT_EQ(1, log.Count("Form XObject 100 0 (/Fm1) has a Matrix that can't be inverted")) << log.Text();
        // The page's content group: the good form with its one path, and
        // the page's path.
        std::string items;
        ImportTest::DumpItems(*design->GetPages().at(0)->GetGroup(), 0, items);
        // Four is the content group, the good form's group, the path in it and the page's own
        // path: 1 + (1 + 1) + 1. A group left behind for a skipped form would raise it.
        EXPECT_EQ(4, objectCount(*design->GetPages().at(0)->GetGroup())) << items;
    }
}

// The first two cases name an Alternate, which is used. The last two have none, so the space
// follows from N: 4 components give DeviceCMYK and 1 gives DeviceGray. The profiles fail in
// different ways: no bytes at all, plain text, and a few bytes far too short for a header.
TEST(PdfImportLegalInput, AnICCProfileThatDoesNotOpenGivesWayToItsAlternate) {
    const struct {
        const char* entries;
        const char* profile;
        const char* space;
        const char* colour;
    } cases[] = {
        {"/N 3 /Alternate /DeviceRGB", "", "DeviceRGB", "1 0 0"},
        {"/N 1 /Alternate /DeviceGray", "not a profile at all", "DeviceGray", "0.5"},
        {"/N 4", "", "DeviceCMYK", "0 0 0 1"},
        {"/N 1", "acsp", "DeviceGray", "1"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.entries);
        ReaderTest::LogWatch log;
        // Read here and not through importPage, because the document is needed afterwards for the
        // id of its colour space. Each colour has as many operands as N says, so the sc operator
        // itself is valid.
        auto document = ImportTest::ReadPdf(ImportTest::SmallPdf(
            {{"/MediaBox [0 0 200 200] /Resources << /ColorSpace << /CS0 101 0 R >> >>",
              std::string("/CS0 cs ") + entry.colour + " sc 0 0 10 10 re f"}},
            {streamObject(entry.entries, entry.profile), "[/ICCBased 100 0 R]"}));
        ASSERT_TRUE(document);
        std::shared_ptr<ZRN::Design> design;
        ASSERT_NO_THROW(design = DesignConverter().Convert(document));
        ASSERT_TRUE(design);
        // The number in the message is that of the profile stream, object 100, not of the array
        // 101 that the page's resources name.
        EXPECT_EQ(1, log.Count("The ICC profile of color space 100 0 can't be opened")) << log.Text();
        ASSERT_EQ(1u, document->GetColorSpaces().size());
        // The design's colour manager is asked by the id the document gave the space, so the
        // replacement must be registered under the id of the space it stands in for.
        auto space = design->GetColorManager()->GetColorSpace(document->GetColorSpaces()[0]->GetId(), false);
        ASSERT_TRUE(space);
        EXPECT_EQ(entry.space, space->GetFamilyName());
    }
}
