/*
 * Checks the operators that the PDF export writes for a page's object tree. A table case builds a
 * tree in a fresh Fixture, the page is written, and its whole text is compared, so a stray
 * operator fails as surely as a missing one. The cases cover how cm is worked out against the
 * matrix already in force, which objects are skipped, and how groups, marks and placeholders nest.
 * Two further tests cover a form used twice and tags whose characters need escaping.
 */
#include "ExportTestSupport.h"

#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/Objects/CompositePath.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/CrossReferenceTable.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ExportTest;

namespace {

const Matrix identity;
// Has no inverse, but groups and objects treat it differently: a group with it is written as if it
// had no matrix, while an object with it is skipped.
const Matrix zeros(0, 0, 0, 0, 0, 0);

// The expected text is the whole page content, one operation a line with the operator before its
// operands.
struct ContentCase {
    const char* name;
    std::function<void(Fixture&)> build;
    const char* expected;
};

// The square's own operators: the fill colour is the style writer's.
#define SQUARE "m 0 0\nl 10 0\nf\n"

const ContentCase contentCases[] = {
    {"sibling objects with one matrix write one cm",
     [](Fixture& f) {
         f.square(Matrix(1, 0, 0, 1, 10, 20));
         f.square(Matrix(1, 0, 0, 1, 10, 20));
     },
     "cm 1 0 0 1 10 20\n" SQUARE SQUARE},
    {"an object at the identity writes no cm", [](Fixture& f) { f.square(identity); }, SQUARE},
    {"a group's sibling is placed relative to the group's matrix",
     [](Fixture& f) {
         auto group = DesignGroup::Create(0);
         group->SetMatrix(Matrix(2, 0, 0, 2, 0, 0));
         f.page->GetGroup()->AddObject(group);
         f.square(Matrix(1, 0, 0, 1, 5, 0), group);
         // Q does not undo the group's scale, because its cm stands before the q. This matrix is
         // therefore divided by the scale of 2: the scale becomes 1/2 and the offset 10/2 = 5.
         f.square(Matrix(1, 0, 0, 1, 10, 10));
     },
     "cm 2 0 0 2 0 0\nq\ncm 1 0 0 1 5 0\n" SQUARE "Q\ncm 0.5 0 0 0.5 5 5\n" SQUARE},
    {"a group with an all-zero matrix writes no cm and its content",
     [](Fixture& f) {
         auto group = DesignGroup::Create(0);
         group->SetMatrix(zeros);
         f.page->GetGroup()->AddObject(group);
         f.square(Matrix(1, 0, 0, 1, 3, 4), group);
     },
     "q\ncm 1 0 0 1 3 4\n" SQUARE "Q\n"},
    {"an object with an all-zero matrix draws nothing",
     [](Fixture& f) {
         f.square(zeros);
         f.square(Matrix(1, 0, 0, 1, 1, 1));
     },
     "cm 1 0 0 1 1 1\n" SQUARE},
    {"a singular object is skipped and later siblings still place",
     [](Fixture& f) {
         // The determinant is 1*4 - 2*2 = 0. The next square's cm holds its full matrix, so the
         // skipped one left the matrix in force alone.
         f.square(Matrix(1, 2, 2, 4, 0, 0));
         f.square(Matrix(2, 0, 0, 2, 0, 0));
     },
     "cm 2 0 0 2 0 0\n" SQUARE},
    {"a singular group is skipped with its content",
     [](Fixture& f) {
         auto group = DesignGroup::Create(0);
         // Singular without being all zero, so the group is dropped with its content instead of
         // being written without a cm.
         group->SetMatrix(Matrix(1, 0, 0, 0, 0, 0));
         f.page->GetGroup()->AddObject(group);
         f.square(identity, group);
         f.square(identity);
     },
     SQUARE},
    {"an empty group writes nothing, not even its cm",
     [](Fixture& f) {
         auto group = DesignGroup::Create(0);
         group->SetMatrix(Matrix(1, 0, 0, 1, 7, 7));
         f.page->GetGroup()->AddObject(group);
     },
     ""},
    {"a layer that was not written is marked unknown",
     [](Fixture& f) { f.square(identity)->SetLayerId(5); },
     "BMC /XXQvtdUnknownLayer5\n" SQUARE "EMC\n"},
    {"a group on a layer with a tag: cm and marks outside q",
     [](Fixture& f) {
         // The layer's mark opens before the tag's, and both enclose the q and Q pair. Two EMC
         // close them at the end.
         auto group = DesignGroup::Create(0);
         group->SetMatrix(Matrix(1, 0, 0, 1, 2, 0));
         group->SetLayerId(3);
         group->SetTag("T");
         f.page->GetGroup()->AddObject(group);
         f.square(identity, group);
     },
     "cm 1 0 0 1 2 0\nBMC /XXQvtdUnknownLayer3\nBMC /XXQvtdTagT\nq\n" SQUARE "Q\nEMC\nEMC\n"},
    {"an image placeholder in mode 1 without a fill colour is not written",
     [](Fixture& f) {
         // Nothing at all is expected, so the content group must not be written on its own either.
         auto placeholder = ImagePlaceholder::Create(10, 10);
         placeholder->SetColoringMode(1);
         auto content = DesignGroup::Create(0);
         placeholder->SetContentGroup(content);
         f.square(identity, content);
         f.page->GetGroup()->AddObject(placeholder);
     },
     ""},
    {"an image placeholder in mode 0 is drawn inside q",
     [](Fixture& f) {
         // One q belongs to the placeholder and one to its content group. The group has no matrix
         // of its own, so no cm stands between them.
         auto placeholder = ImagePlaceholder::Create(10, 10);
         placeholder->SetMatrix(Matrix(1, 0, 0, 1, 4, 4));
         auto content = DesignGroup::Create(0);
         placeholder->SetContentGroup(content);
         f.square(Matrix(1, 0, 0, 1, 1, 0), content);
         f.page->GetGroup()->AddObject(placeholder);
     },
     "cm 1 0 0 1 4 4\nq\nq\ncm 1 0 0 1 1 0\n" SQUARE "Q\nQ\n"},
    {"composite members each take their matrix; a singular member is left out",
     [](Fixture& f) {
         // The matrices are not nested: the third member moves by 2 - 1 = 1 from the first, which
         // gives the same cm twice. The singular member between them leaves the matrix in force as
         // it was.
         auto composite = CompositePath::Create();
         auto path = Path::Create();
         path->AddSegment(PathSegment(PathSegmentMoveTo, 0, 0));
         path->GetPathStyle().fillColor = f.black();
         composite->AddPath(path, Matrix(1, 0, 0, 1, 1, 0));
         composite->AddPath(path, zeros);
         composite->AddPath(path, Matrix(1, 0, 0, 1, 2, 0));
         f.add(composite);
     },
     "cm 1 0 0 1 1 0\nm 0 0\nf\ncm 1 0 0 1 1 0\nm 0 0\nf\n"},
};

// Test lists show the case's name.
void PrintTo(const ContentCase& value, std::ostream* out) {
    *out << value.name;
}

class PdfExportObjects : public ::testing::TestWithParam<ContentCase> {};

TEST_P(PdfExportObjects, WritesTheTreeAsOperators) {
    Fixture fixture;
    GetParam().build(fixture);
    EXPECT_EQ(GetParam().expected, fixture.writePage());
    // Whatever was written, the states pushed for it were popped.
    EXPECT_EQ("Empty graphics state stack", messageOf([&] { fixture.context.GetGraphicsState(); }));
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfExportObjects, ::testing::ValuesIn(contentCases),
                         [](const ::testing::TestParamInfo<ContentCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // sentence in the case's name cannot serve here.
                             return "Case" + std::to_string(info.index);
                         });

TEST(PdfExportObjectsForms, AFormUsedTwiceIsPaintedByOneName) {
    Fixture f;
    auto form = DesignGroup::Create(3);
    f.square(identity, form);
    form->SetMatrix(Matrix(1, 0, 0, 1, 50, 0));
    f.page->GetGroup()->AddObject(form);
    f.page->GetGroup()->AddObject(form);
    // Not written before the page: the first use writes it, once.
    const std::string text = f.writePage();
    std::shared_ptr<PDF::Reference> reference = f.context.GetGroup(form.get());
    ASSERT_TRUE(reference);
    // The object number is given out during writing, so the name has to be looked up and cannot be
    // a constant.
    const std::string name = "FM0_" + std::to_string(reference->GetNumber());
    // The second use needs no cm: its matrix is already in force.
    EXPECT_EQ("cm 1 0 0 1 50 0\nDo /" + name + "\nDo /" + name + "\n", text);
    EXPECT_EQ(1u, f.target->GetResources("XObject").size());
    // A second writing must start from a fresh matrix state, or the cm would be missing, and must
    // find the form already written, or its number would change.
    EXPECT_EQ(text, f.writePage());
}

TEST(PdfExportObjectsTags, TagsSurviveTheirNamesBeingReadBack) {
    // A space, parentheses and a percent sign would end a raw PDF name, and # starts an escape.
    // Left unescaped, "A#41" would read back as "AA", since 41 is the hexadecimal code of A.
    for (const std::string tag : {"A B", "A#41", "50%", "(x)", "plain"}) {
        Fixture f;
        f.square(identity)->SetTag(tag);
        const std::string text = f.writePage();
        const std::string prefix = "BMC /XXQvtdTag";
        // The mark has to open the content, since the name is cut out below by the length of this
        // prefix.
        ASSERT_EQ(0u, text.find(prefix)) << text;
        // The name as the file holds it, read back as import reads names.
        const std::string written = text.substr(prefix.size(), text.find('\n') - prefix.size());
        EXPECT_EQ(tag, ConverterFromPDF::Utils::DecodeName(written)) << tag;
        // A second round trip writes the same name again.
        EXPECT_EQ(written, ConverterToPDFNew::Utils::encodeName(ConverterFromPDF::Utils::DecodeName(written))) << tag;
    }
}

} // namespace
