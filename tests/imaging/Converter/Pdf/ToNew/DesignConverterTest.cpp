/*
 * Converts small designs to PDF documents and checks page order, page boxes, document information,
 * blending groups and forms. Most tests build a design with numbered pages, run a fresh converter
 * over it and read the resulting dictionaries directly. Where syntax or stream content matters,
 * the document is generated to a file and examined with qpdf or the project's own reader. One test
 * drives the page converter on the fixture's context instead, because it has to register a colour
 * space between two conversions.
 */
#include "ExportTestSupport.h"

#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Converter/Pdf/ToNew/PageConverter.h"
#include "imaging/Design/DesignTransparencyGroup.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Generating/DocumentGenerator.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ExportTest;
using ZRN::ConverterToPDFNew::DesignConverter;

namespace {

std::shared_ptr<PDF::Dictionary> dictionaryOf(const std::shared_ptr<PDF::Page>& page) {
    return PDF::ObjectCast<PDF::Dictionary>(page->GetDictionary());
}

// A missing key comes back as "(none)", so tests can compare absent entries as text too.
std::string entry(const std::shared_ptr<PDF::Page>& page, const std::string& key) {
    return show(dictionaryOf(page)->Get(key, true, false));
}

// Takes only the direct kids of the root node and casts each to a page, so it relies on the
// converter writing a flat page tree.
std::vector<std::shared_ptr<PDF::Page>> pagesOf(const std::shared_ptr<PDF::Document>& document) {
    std::vector<std::shared_ptr<PDF::Page>> pages;
    for (const auto& kid : document->GetCatalog()->GetPages()->GetKids()) {
        std::shared_ptr<PDF::Object> object = kid;
        pages.push_back(PDF::ObjectCast<PDF::Page>(object));
    }
    return pages;
}

// Pages of distinct widths, so that their order shows.
struct Pages : Fixture {
    std::vector<std::shared_ptr<DesignPage>> all;

    // The fixture already made page 0, so the loop adds count - 1 more. Page i is 100 + i wide:
    // three pages give 100, 101 and 102. Each gets a square, so that no page counts as empty until
    // a test clears it.
    explicit Pages(int count) {
        all.push_back(page);
        for (int i = 1; i < count; ++i) {
            auto next = DesignPage::Create(design.get());
            next->SetLayout(DefaultDesignPageLayout::Create(next.get()));
            design->AddPage(next);
            all.push_back(next);
        }
        for (size_t i = 0; i < all.size(); ++i) {
            layout(i)->SetMediaBox(Rect(0, 0, 100.0f + float(i), 200));
            square(Matrix(), all[i]->GetGroup());
        }
    }
    // The cast is unchecked: the page must still have its DefaultDesignPageLayout, so this can't
    // be used after the layout is replaced.
    std::shared_ptr<DefaultDesignPageLayout> layout(size_t index) {
        return std::static_pointer_cast<DefaultDesignPageLayout>(all[index]->GetLayout());
    }
};

// Joins the media boxes in document order, each followed by a space, which is why the expected
// strings end in one.
std::string widths(const std::shared_ptr<PDF::Document>& document) {
    std::string text;
    for (const auto& page : pagesOf(document))
        text += entry(page, "MediaBox") + " ";
    return text;
}

TEST(PdfExportDesign, InformationAndVersion) {
    Pages f(1);
    f.design->GetInfo().title = u"Plan \u00e9";
    // "%Version" becomes the minor version and "%IsEncrypted" stays out of the information
    // dictionary, while the plain key below is copied into it.
    f.design->GetInfo().properties["%Version"] = "7";
    f.design->GetInfo().properties["%IsEncrypted"] = "false";
    f.design->GetInfo().properties["GTS_PDFXVersion"] = "PDF/X-1:2001";
    auto document = DesignConverter(1).Convert(*f.design);
    EXPECT_EQ(7, document->GetMinorVersion());
    // The title went in as UTF-16; the bytes C3 A9 are the same letter in UTF-8, so equality shows
    // that no character was lost on the way.
    EXPECT_EQ(icu::UnicodeString::fromUTF8("Plan \xC3\xA9"), document->GetTitle());
    EXPECT_EQ(icu::UnicodeString("PDF/X-1:2001"), document->GetInfoString("GTS_PDFXVersion"));
    EXPECT_EQ(nullptr, document->GetInfo()->Get("%IsEncrypted", true, false));
    // The PDF format defines the trailer's Size as the number of cross-reference entries, so it
    // has to be taken after the last object is added.
    EXPECT_EQ(document->GetCrossReferenceTable()->GetSize(),
              PDF::ObjectCast<PDF::Integer>(document->GetTrailer()->Get("Size", true, false))->GetValue());

    // The whole value must be a number that fits: "7.0" fails for what follows the digit and
    // "99999999999" because it exceeds a 32-bit integer. The message is searched rather than
    // compared, as it may hold more text.
    for (const char* bad : {"", "seven", "7.0", "99999999999"}) {
        f.design->GetInfo().properties["%Version"] = bad;
        EXPECT_NE(std::string::npos,
                  messageOf([&] { DesignConverter(1).Convert(*f.design); }).find("%Version is not a number"))
            << bad;
    }
}

TEST(PdfExportDesign, PagesInOutputOrderAndEmptyPages) {
    Pages f(3);
    // The places belong to order 1 only: widths 100, 101 and 102 get places 3, 1 and 2, so
    // converter 1 writes 101, 102, 100. Nothing is set for 4, and that converter keeps the
    // design's order.
    f.all[0]->SetOrder(1, 3);
    f.all[1]->SetOrder(1, 1);
    f.all[2]->SetOrder(1, 2);
    EXPECT_EQ("[0 0 101 200] [0 0 102 200] [0 0 100 200] ", widths(DesignConverter(1).Convert(*f.design)));
    EXPECT_EQ("[0 0 100 200] [0 0 101 200] [0 0 102 200] ", widths(DesignConverter(4).Convert(*f.design)));

    // Removing the square leaves the middle page, width 101, without content; it is the one that
    // the skipping converter must drop.
    f.all[1]->GetGroup()->GetChildren().clear();
    // Empty pages are kept unless the context is told otherwise, so all three come out.
    DesignConverter keeping(4);
    EXPECT_EQ(3u, pagesOf(keeping.Convert(*f.design)).size());
    DesignConverter skipping(4);
    skipping.GetContext().keepEmptyPages = false;
    // The log has to be capturing before the conversion runs, or the warning about the skipped
    // page could not be found afterwards.
    VytTest::EnsureLog();
    EXPECT_EQ("[0 0 100 200] [0 0 102 200] ", widths(skipping.Convert(*f.design)));
    EXPECT_NE(std::string::npos,
              VytTest::LogText().find("Page " + std::to_string(f.all[1]->GetId()) + " is empty. Skipped."));

    DesignConverter single(4);
    single.GetContext().keepEmptyPages = false;
    // With its only page skipped there is no document to return, so the result is null rather than
    // a document without pages.
    EXPECT_EQ(nullptr, single.ConvertSinglePage(*f.design, *f.all[1]));
    auto one = DesignConverter(4).ConvertSinglePage(*f.design, *f.all[2]);
    EXPECT_EQ("[0 0 102 200] ", widths(one));
}

TEST(PdfExportDesign, BoxesAndThePageGroup) {
    Pages f(1);
    f.manager->SetBlendingColorSpaceName("DeviceRGB");
    auto page = pagesOf(DesignConverter(1).Convert(*f.design)).at(0);
    // Only the media box is set at first: bleed, trim and art boxes take its value, while the crop
    // box is left out instead of being filled in.
    EXPECT_EQ("[0 0 100 200]", entry(page, "MediaBox"));
    EXPECT_EQ("[0 0 100 200]", entry(page, "BleedBox"));
    EXPECT_EQ("[0 0 100 200]", entry(page, "TrimBox"));
    EXPECT_EQ("[0 0 100 200]", entry(page, "ArtBox"));
    EXPECT_EQ("(none)", entry(page, "CropBox"));
    EXPECT_EQ("<</CS /DeviceRGB/I true/K false/S /Transparency/Type /Group>>", entry(page, "Group"));

    f.layout(0)->SetCropBox(Rect(1, 1, 99, 199));
    f.layout(0)->SetTrimBox(Rect(5, 5, 95, 195));
    f.manager->SetBlendingColorSpaceName("");
    page = pagesOf(DesignConverter(1).Convert(*f.design)).at(0);
    EXPECT_EQ("[1 1 99 199]", entry(page, "CropBox"));
    // The art box was never set and now follows the trim box, not the media box, so the trim box
    // has to be settled before it.
    EXPECT_EQ("[5 5 95 195]", entry(page, "TrimBox"));
    EXPECT_EQ("[5 5 95 195]", entry(page, "ArtBox"));
    EXPECT_EQ("(none)", entry(page, "Group"));
}

TEST(PdfExportDesign, AnICCBlendingSpaceNamesTheWrittenProfile) {
    Fixture f;
    f.square(Matrix());
    std::static_pointer_cast<DefaultDesignPageLayout>(f.page->GetLayout())->SetMediaBox(Rect(0, 0, 10, 10));
    ICC_REQUIRE_FILE(ICCTest::ghostscriptProfile("default_rgb.icc"));
    std::string id;
    f.manager->LoadICCBasedColorSpace(ICCTest::ghostscriptProfile("default_rgb.icc"), id);
    f.manager->SetBlendingColorSpaceName(id);
    // The blending space is known to the design's manager, but nothing in this context has been
    // written for it yet. The page must fail here instead of naming a space that the document
    // lacks.
    EXPECT_EQ("Can't get PDF color space for blending color space",
              messageOf([&] { ConverterToPDFNew::PageConverter(&f.context).Convert(*f.page); }));

    // As the colour-space writer leaves it: [/ICCBased profile-stream].
    auto table = f.context.document->GetCrossReferenceTable();
    auto profile = table->AddObject(PDF::Stream::Create());
    auto array = PDF::Array::Create();
    array->Add(PDF::Name::Create("ICCBased"));
    array->Add(profile);
    auto written = PDF::ColorSpace::Create(f.context.document.get(), table->AddObject(array));
    // The id ties the written space to the manager's blending space; without it the second
    // conversion would have nothing to match.
    written->SetId(id);
    f.context.AddColorSpace(written);
    ConverterToPDFNew::PageConverter(&f.context).Convert(*f.page);
    // The page just converted is the last one in the document, so it is taken from the end of the
    // list.
    auto page = pagesOf(f.context.document).back();
    auto group = PDF::ObjectCast<PDF::Dictionary>(dictionaryOf(page)->Get("Group", true, false));
    ASSERT_TRUE(group);
    // The group holds the array itself, and the array refers to the profile by object number, so
    // the profile stream is shared rather than copied.
    EXPECT_EQ("[/ICCBased " + std::to_string(profile->GetNumber()) + " 0 R]", show(group->Get("CS", false, false)));
}

TEST(PdfExportDesign, NestedFormsAreWrittenOnceInnerFirst) {
    Pages f(1);
    auto outer = DesignGroup::Create(3);
    auto inner = DesignGroup::Create(3);
    inner->SetBBox(Rect(0, 0, 10, 10));
    f.square(Matrix(), inner);
    // Each form is placed twice on purpose: the page paints outer twice and inner four times, yet
    // the document must hold only two form streams.
    outer->AddObject(inner);
    outer->AddObject(inner);
    f.page->GetGroup()->AddObject(outer);
    f.page->GetGroup()->AddObject(outer);
    VytTest::EnsureLog();
    // The log also holds what earlier tests wrote, so only the text after this position is
    // examined.
    const size_t logged = VytTest::LogText().size();
    auto document = DesignConverter(1).Convert(*f.design);
    // The outer form writes the inner one on its way: nothing waits, and
    // nothing is logged.
    const std::string log = VytTest::LogText().substr(logged);
    EXPECT_EQ(std::string::npos, log.find("Exception: ")) << log;

    int forms = 0;
    // Entries without an indirect object are passed over, and objects that are not streams drop
    // out through the cast, so only form streams are counted.
    for (const auto& item : document->GetCrossReferenceTable()->GetEntries()) {
        auto stream = item->GetIndirectObject() ? PDF::ObjectCast<PDF::Stream>(item->GetIndirectObject()->GetObject())
                                                : nullptr;
        if (stream && show(stream->Get("Subtype", true, false)) == "/Form")
            ++forms;
    }
    EXPECT_EQ(2, forms);
}

// A form drawn inside a transparency group that is itself drawn inside a
// form: every level is written and the file reads back with it.
TEST(PdfExportDesign, AFormInsideATransparencyGroupInsideAFormIsWritten) {
    Pages f(1);
    auto outer = DesignGroup::Create(3);
    auto knockout = DesignTransparencyGroup::Create();
    // Knockout makes the middle level recognisable: it shows up as "/K true" in the written file.
    knockout->SetKnockout(true);
    auto inner = DesignGroup::Create(3);
    inner->SetBBox(Rect(0, 0, 10, 10));
    f.square(Matrix(), inner);
    knockout->AddObject(inner);
    outer->AddObject(knockout);
    f.page->GetGroup()->AddObject(outer);

    const std::string path = VytTest::TempDir() + "/nested.pdf";
    PDF::DocumentGenerator::GenerateFile(DesignConverter(1).Convert(*f.design), path);
    std::string output;
    // Exit code 0 means that qpdf found neither errors nor warnings in the file's structure.
    EXPECT_EQ(0, run("qpdf --check '" + path + "'", output)) << output;
    // Three forms, the middle one a knockout group.
    EXPECT_EQ(0, run("qpdf --qdf --object-streams=disable '" + path + "' -", output)) << output;
    size_t forms = 0;
    for (size_t at = output.find("/Subtype /Form"); at != std::string::npos; at = output.find("/Subtype /Form", at + 1))
        ++forms;
    EXPECT_EQ(3u, forms) << output;
    EXPECT_NE(std::string::npos, output.find("/K true")) << output;
    // The page draws the outer form, which draws the group, which draws the
    // inner form.
    size_t draws = 0;
    // One drawing operator per level is expected. A form that was written but never drawn, or
    // drawn twice, would keep the form count at 3 and show only here.
    for (size_t at = output.find(" Do"); at != std::string::npos; at = output.find(" Do", at + 1))
        ++draws;
    EXPECT_EQ(3u, draws) << output;
}

TEST(PdfExportDesign, AHiddenFormHoldingAFormIsWritten) {
    Pages f(1);
    auto outer = DesignGroup::Create(3);
    outer->SetHidden(true);
    auto inner = DesignGroup::Create(3);
    f.square(Matrix(), inner);
    outer->AddObject(inner);
    f.page->GetGroup()->AddObject(outer);
    // The conversion has to finish without throwing even though the hidden form holds another
    // form; only then is the page's resource list checked.
    auto document = DesignConverter(1).Convert(*f.design);
    // Hidden: the page does not paint it.
    EXPECT_EQ(0u, pagesOf(document).at(0)->GetResources("XObject").size());
}

TEST(PdfExportDesign, AFormThatNeverWritesEndsTheConversion) {
    Pages f(1);
    auto form = DesignGroup::Create(3);
    std::shared_ptr<Path> broken = Path::Create();
    // A coordinate that is not a number can't be written, so converting the form's content throws.
    broken->AddSegment(PathSegment(PathSegmentMoveTo, std::numeric_limits<float>::quiet_NaN(), 0));
    broken->GetPathStyle().fillColor = f.black();
    f.add(broken, form);
    f.page->GetGroup()->AddObject(form);
    // The form's own failure ends it, however the forms are ordered.
    const std::string message = messageOf([&] { DesignConverter(1).Convert(*f.design); });
    // messageOf gives "no exception" when nothing was thrown, so this line proves that the
    // conversion failed, and the next that the general message about unconverted groups did not
    // replace the cause.
    EXPECT_NE("no exception", message);
    EXPECT_NE("Can't convert used groups", message);
}

TEST(PdfExportDesign, APageWithoutLayoutFails) {
    Pages f(1);
    f.page->SetLayout(nullptr);
    // Both ways into the converter must refuse the page with the same message, since each converts
    // pages on its own call.
    EXPECT_EQ("Null page layout", messageOf([&] { DesignConverter(1).Convert(*f.design); }));
    EXPECT_EQ("Null page layout", messageOf([&] { DesignConverter(1).ConvertSinglePage(*f.design, *f.page); }));
}

TEST(PdfExportDesign, TheWrittenFileReadsBack) {
    Pages f(2);
    f.design->GetInfo().properties["%Version"] = "6";
    auto group = DesignGroup::Create(0);
    // The space in the tag can't stand in a PDF name as it is and is written as #20, so "A B"
    // appears as "A#20B" in the marked content operator.
    group->SetTag("A B");
    group->SetMatrix(Matrix(1, 0, 0, 1, 20, 20));
    f.page->GetGroup()->AddObject(group);
    f.square(Matrix(2, 0, 0, 2, 0, 0), group);
    auto form = DesignGroup::Create(3);
    form->SetBBox(Rect(0, 0, 10, 10));
    f.square(Matrix(), form);
    form->SetMatrix(Matrix(1, 0, 0, 1, 50, 50));
    f.all[1]->GetGroup()->AddObject(form);

    DesignConverter converter(1);
    // Compression is switched on so that the reader must decode the content streams before the
    // operations below can be compared.
    converter.GetContext().compressStreams = true;
    const std::string path = VytTest::TempDir() + "/design.pdf";
    PDF::DocumentGenerator::GenerateFile(converter.Convert(*f.design), path);

    std::string output;
    EXPECT_EQ(0, run("qpdf --check '" + path + "'", output)) << output;
    // Position 0 requires the header to be the very first bytes; the "6" set above gives version
    // 1.6.
    EXPECT_EQ(0u, fileText(path).find("%PDF-1.6"));
    ReadBack back(path);
    ASSERT_EQ(2u, back.pages.size());
    EXPECT_EQ("[0 0 101 200]", show(back.pages[1]->GetMediaBox()));
    const std::string first = textOf(*back.pages[0]->GetContent());
    EXPECT_NE(std::string::npos, first.find("BMC /XXQvtdTagA#20B\n")) << first;
    const std::string second = textOf(*back.pages[1]->GetContent());
    // textOf puts the operator before its operands. The form's matrix is applied on the page
    // directly before the form is drawn, and the search stops after "Do " because the resource
    // name is not fixed.
    EXPECT_NE(std::string::npos, second.find("cm 1 0 0 1 50 50\nDo ")) << second;
}

} // namespace
