/*
 * Checks how soft masks are written to PDF, from the single form object up to a saved file. The
 * lower tests call SoftMasksConverter and PathStyleConverter by hand, and there the order counts:
 * the mask must be written and entered in the used resources before an ExtGState can name it. The
 * design tests leave that order to DesignConverter and look at the masks written or the error
 * message. The last test writes a file, checks it with qpdf, imports it again and compares
 * rendered pixels. They share one fixture, whose mask hides the right half of the page.
 */
#include "ExportTestSupport.h"

#include "../From/ImportTestSupport.h"

#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Converter/Pdf/ToNew/FormsConverter.h"
#include "imaging/Converter/Pdf/ToNew/PathStyleConverter.h"
#include "imaging/Converter/Pdf/ToNew/SoftMasksConverter.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Design/DesignTransparencyGroup.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/SoftMask.h"
#include "pdf/Generating/DocumentGenerator.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>

using namespace ExportTest;
using ZRN::ConverterToPDFNew::DesignConverter;
using ZRN::ConverterToPDFNew::FormsConverter;
using ZRN::ConverterToPDFNew::PathStyleConverter;
using ZRN::ConverterToPDFNew::SoftMasksConverter;

namespace {

// A page of 40 x 20 and a luminosity mask that lets the left half through:
// a white square in a transparency group, registered with the design.
struct MaskFixture : Fixture {
    std::shared_ptr<DesignTransparencyGroup> mask = DesignTransparencyGroup::Create();

    MaskFixture() {
        std::static_pointer_cast<DefaultDesignPageLayout>(page->GetLayout())->SetMediaBox(Rect(0, 0, 40, 20));
        std::shared_ptr<Path> white = Path::Create();
        white->SetSegments({PathSegment(PathSegmentRect, 0, 0, 20, 20)});
        white->GetPathStyle().fillColor = ProcessorTest::colorOf(gray(), {1});
        add(white, mask);
        // The box spans the whole page although only x 0 to 20 is painted. From 20 to 40 the group
        // has no paint, so its luminosity is that of the default black backdrop and the masked
        // content vanishes there.
        mask->SetBBox(Rect(0, 0, 40, 20));
        design->AddSoftMask(mask);
    }

    // A black rectangle under the mask, with its own fill alpha.
    std::shared_ptr<Path> masked(const std::shared_ptr<DesignSoftMaskGroup>& by, float alpha = 1,
                                 const std::shared_ptr<DesignGroup>& group = nullptr) {
        // The rectangle covers all 40 x 20, so a difference between the halves can only come from
        // the mask. Kind 2 is the one written as /Luminosity, kind 1 as /Alpha.
        std::shared_ptr<Path> path = Path::Create();
        path->SetSegments({PathSegment(PathSegmentRect, 0, 0, 40, 20)});
        path->GetPathStyle().fillColor = black();
        path->GetPathStyle().fillAlpha = alpha;
        path->GetPathStyle().softMaskKind = 2;
        path->GetPathStyle().softMask = by;
        add(path, group);
        return path;
    }

    // Gives a style for calling PathStyleConverter directly; no object on the page carries it, so
    // the caller has to enter the mask in the used resources itself.
    PathStyle styleOf(int kind) const {
        PathStyle style;
        style.softMaskKind = kind;
        style.softMask = mask;
        return style;
    }
};

// Follows a reference before the cast, so callers need not care whether a dictionary was written
// inline or as an object of its own.
std::shared_ptr<PDF::Dictionary> resolved(const std::shared_ptr<PDF::Object>& object) {
    return PDF::ObjectCast<PDF::Dictionary>(PDF::DocumentObject::Resolve(object));
}

TEST(PdfExportSoftMask, TheMaskIsTheFormItselfEnteredOnce) {
    MaskFixture f;
    // The size of the cross-reference table serves as an object counter. Converting an empty form
    // afterwards gives the price of one form, and equal growth shows that the mask added no
    // wrapper object around its own.
    const int32_t start = f.context.document->GetCrossReferenceTable()->GetSize();
    SoftMasksConverter(&f.context).Convert(f.mask);
    const int32_t afterMask = f.context.document->GetCrossReferenceTable()->GetSize();
    FormsConverter(&f.context).Convert(*DesignTransparencyGroup::Create());
    const int32_t afterForm = f.context.document->GetCrossReferenceTable()->GetSize();
    // A form alone costs its stream and its length, and the mask no more
    // than that besides its group attributes, which the empty form has too.
    EXPECT_EQ(afterForm - afterMask, afterMask - start);

    ASSERT_EQ(1u, f.context.document->GetSoftMasks().size());
    std::shared_ptr<PDF::SoftMask> written = f.context.document->GetSoftMasks()[0];
    EXPECT_EQ(f.mask->GetId(), written->GetId());
    ASSERT_TRUE(written->GetGroup());
    // Both sides must print as the same reference: the document's soft mask and the context's
    // entry for the group are one object, not two copies.
    EXPECT_EQ(show(f.context.GetGroup(f.mask.get())), show(written->GetObject()));

    // Without this entry CreateExtGS stops with "Can't find PDF soft mask id", even though the
    // mask has already been written.
    f.context.GetUsedResources().AddSoftMask(f.mask, f.mask->GetId(), f.page->GetId());
    auto extGState = resolved(PathStyleConverter(&f.context).CreateExtGS(f.styleOf(2)));
    ASSERT_TRUE(extGState);
    auto smask = resolved(extGState->Get("SMask", false, false));
    ASSERT_TRUE(smask);
    EXPECT_EQ("/Mask", show(smask->Get("Type", false, false)));
    EXPECT_EQ("/Luminosity", show(smask->Get("S", false, false)));
    EXPECT_EQ(show(written->GetObject()), show(smask->Get("G", false, false)));
    // BC (backdrop colour) and TR (transfer function) are optional in a soft mask dictionary;
    // leaving them out selects the black backdrop and the identity function.
    EXPECT_FALSE(smask->Has("BC", false));
    EXPECT_FALSE(smask->Has("TR", false));
    auto alpha = resolved(PathStyleConverter(&f.context).CreateExtGS(f.styleOf(1))->GetObject());
    EXPECT_EQ("/Alpha", show(resolved(alpha->Get("SMask", false, false))->Get("S", false, false)));
}

// A mask without children still needs its form, since an ExtGState may refer to it; the stream
// must exist and decode to zero bytes.
TEST(PdfExportSoftMask, AnEmptyGroupIsStillWritten) {
    MaskFixture f;
    auto empty = DesignSoftMaskGroup::Create();
    f.design->AddSoftMask(empty);
    SoftMasksConverter(&f.context).Convert(empty);
    ASSERT_EQ(1u, f.context.document->GetSoftMasks().size());
    auto stream = PDF::ObjectCast<PDF::Stream>(f.context.document->GetSoftMasks()[0]->GetGroup()->GetDictionary());
    ASSERT_TRUE(stream);
    EXPECT_TRUE(ProcessorTest::decoded(stream->GetDataSource()).empty());
}

struct ExtGSCase {
    const char* name;
    std::function<void(MaskFixture&)> prepare;
    int kind;
    const char* message;
};

// The cases follow the order of the checks. Kind 3 is reported although the mask is also
// unregistered, so the kind is tested first; then comes the id among the used resources, and last
// the written mask with that id.
const ExtGSCase extGSCases[] = {
    {"a kind no soft mask has", [](MaskFixture&) {}, 3, "Invalid soft mask subtype 3"},
    {"a mask the page does not use", [](MaskFixture&) {}, 2, "Can't find PDF soft mask id"},
    {"a used mask not written",
     [](MaskFixture& f) { f.context.GetUsedResources().AddSoftMask(f.mask, f.mask->GetId(), f.page->GetId()); }, 1,
     "Can't find PDF soft mask"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExtGSCase; failures then print the case name instead of raw bytes.
void PrintTo(const ExtGSCase& value, std::ostream* out) {
    *out << value.name;
}

class PdfExportSoftMaskErrors : public ::testing::TestWithParam<ExtGSCase> {};

TEST_P(PdfExportSoftMaskErrors, TheExtGStateIsNotWritten) {
    MaskFixture f;
    GetParam().prepare(f);
    // The table must not grow, which means the error is raised before an object is allocated and a
    // failed call leaves no orphan in the document.
    const int32_t before = f.context.document->GetCrossReferenceTable()->GetSize();
    EXPECT_EQ(GetParam().message,
              messageOf([&] { PathStyleConverter(&f.context).CreateExtGS(f.styleOf(GetParam().kind)); }));
    EXPECT_EQ(before, f.context.document->GetCrossReferenceTable()->GetSize());
}

// Test names may hold only letters, digits and underscores, so the index is used in place of the
// case names with their spaces.
INSTANTIATE_TEST_SUITE_P(Cases, PdfExportSoftMaskErrors, ::testing::ValuesIn(extGSCases),
                         [](const ::testing::TestParamInfo<ExtGSCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// The stray group was never passed to AddSoftMask, so it has no id to be looked up by.
TEST(PdfExportSoftMaskDesign, AMaskTheDesignDoesNotKeepFails) {
    MaskFixture f;
    auto stray = DesignTransparencyGroup::Create();
    f.masked(stray);
    EXPECT_EQ("Null or empty soft mask id", messageOf([&] { DesignConverter(1).Convert(*f.design); }));
}

TEST(PdfExportSoftMaskDesign, AMaskDrawingUnderItselfFails) {
    MaskFixture f;
    // The first path lies inside the mask and is masked by it, the second puts the mask to use on
    // the page. The mask would have to be finished before its own content, so an error is
    // expected, not endless recursion.
    f.masked(f.mask, 1, f.mask);
    f.masked(f.mask);
    EXPECT_EQ("Can't find PDF soft mask", messageOf([&] { DesignConverter(1).Convert(*f.design); }));
}

// The masked path sits inside a form, so the mask has to be written before that form's content; in
// the wrong order Convert would throw.
TEST(PdfExportSoftMaskDesign, FormsUnderAMaskWaitForIt) {
    MaskFixture f;
    auto form = DesignGroup::Create(3);
    f.masked(f.mask, 1, form);
    f.page->GetGroup()->AddObject(form);
    auto document = DesignConverter(1).Convert(*f.design);
    EXPECT_EQ(1u, document->GetSoftMasks().size());
}

// One mask under two paths of different alpha: two ExtGState dictionaries
// naming the one form, which the file holds once; read back by import it is
// the mask again, and it renders.
TEST(PdfExportSoftMaskFile, OneMaskForTwoPathsRoundTrips) {
    MaskFixture f;
    f.masked(f.mask, 1);
    f.masked(f.mask, 0.5f);
    const std::string path = VytTest::TempDir() + "/masked.pdf";
    auto document = DesignConverter(1).Convert(*f.design);
    ASSERT_EQ(1u, document->GetSoftMasks().size());
    PDF::DocumentGenerator::GenerateFile(document, path);

    std::string output;
    ASSERT_EQ(0, run("qpdf --check '" + path + "'", output)) << output;
    const std::string text = fileText(path);
    // The raw file can be searched because a stream's dictionary stays readable even when its data
    // is compressed. One match means one form for the mask and none for the paths.
    const std::regex form("/Subtype\\s*/Form");
    EXPECT_EQ(1, std::distance(std::sregex_iterator(text.begin(), text.end(), form), std::sregex_iterator())) << text;

    ReadBack back(path);
    ASSERT_EQ(1u, back.pages.size());
    std::set<std::string> groups;
    size_t masks = 0;
    for (const auto& entry : back.pages[0]->GetResources("ExtGState")) {
        auto extGState = resolved(entry.second);
        ASSERT_TRUE(extGState);
        if (auto smask = resolved(extGState->Get("SMask", false, false))) {
            ++masks;
            groups.insert(show(smask->Get("G", false, false)));
        }
    }
    EXPECT_EQ(2u, masks);
    EXPECT_EQ(1u, groups.size());

    std::shared_ptr<Design> imported = ConverterFromPDF::DesignConverter().Convert(ImportTest::ReadPdfFile(path));
    ASSERT_TRUE(imported);
    ASSERT_EQ(1u, imported->GetPages().size());
    std::vector<std::shared_ptr<Path>> paths;
    // A std::function captured by reference lets the lambda call itself by name; paths at any
    // depth of nested groups are found.
    std::function<void(const DesignGroup&)> collect = [&](const DesignGroup& group) {
        for (const auto& child : group.GetChildren()) {
            if (auto object = std::dynamic_pointer_cast<DesignObject>(child)) {
                if (auto found = std::dynamic_pointer_cast<Path>(object->GetObject()))
                    paths.push_back(found);
            } else if (auto inner = std::dynamic_pointer_cast<DesignGroup>(child)) {
                collect(*inner);
            }
        }
    };
    collect(*imported->GetPages()[0]->GetGroup());
    ASSERT_EQ(2u, paths.size());
    for (const auto& found : paths) {
        EXPECT_EQ(2, found->GetPathStyle().softMaskKind);
        ASSERT_TRUE(found->GetPathStyle().softMask);
        EXPECT_EQ(1u, found->GetPathStyle().softMask->GetChildren().size());
    }
    // Pointers are compared, not contents: import must build one group for one form, however many
    // states name it.
    EXPECT_EQ(paths[0]->GetPathStyle().softMask, paths[1]->GetPathStyle().softMask);

    // This comes last so that a machine without pdftoppm still runs all the checks above.
    if (run("command -v pdftoppm", output) != 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    const std::string image = VytTest::TempDir() + "/masked";
    ASSERT_EQ(0, run("pdftoppm -gray -r 72 -singlefile '" + path + "' '" + image + "'", output)) << output;
    const std::string pixels = fileText(image + ".pgm");
    ASSERT_GT(pixels.size(), 40u * 20u);
    // At 72 dpi one point is one pixel, and a gray PGM ends in one byte per pixel, so the last 800
    // bytes are the raster and the header needs no parsing.
    const std::string raster = pixels.substr(pixels.size() - 40 * 20);
    // Rows run from the top, so (5, 10) is byte 405. The cast to unsigned keeps white at 255 where
    // char is signed.
    auto at = [&](int x, int y) { return int(static_cast<unsigned char>(raster[y * 40 + x])); };
    EXPECT_NEAR(0, at(5, 10), 8) << "the mask lets the left half through";
    EXPECT_NEAR(255, at(35, 10), 8) << "and hides the right half";
}

} // namespace
