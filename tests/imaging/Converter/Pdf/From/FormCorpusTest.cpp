// Real files: the form groups import makes on each page (depth, bounding
// box, where the group lands in the page's space) against the forms qpdf
// finds drawn by the page content. Files over 1 MB run only with
// VYT_SLOW_TESTS set.

#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "tests/imaging/FontManagement/FontTestSupport.h"

#include "FormDump.h"
#include "ImportTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

using ZRN::ConverterFromPDF::DesignConverter;

namespace {

const std::string corpus = "../shared/corpus/";

bool haveTools() {
    static const bool present = VytTest::CommandOutput("qpdf --version 2>&1").find("qpdf") != std::string::npos &&
                                VytTest::CommandOutput("python3 -c 'print(1)' 2>&1").find('1') != std::string::npos;
    return present;
}

std::string numbers(const ZRN::Matrix& matrix) {
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += (i ? " " : "") + ImportTest::Number(matrix.GetValue(i));
    return text;
}

// One line per form group, as the script prints them.
std::string importedForms(const ZRN::Design& design) {
    std::string text;
    const auto& pages = design.GetPages();
    for (size_t i = 0; i < pages.size(); ++i) {
        // The page's content group carries only the page's turn: below it
        // lies the PDF's own space.
        auto content = std::dynamic_pointer_cast<ZRN::DesignGroup>(pages[i]->GetGroup()->GetChildren().at(0));
        ImportTest::WalkGroups(*content, ZRN::Matrix(), 0,
                               [&](ZRN::DesignGroup& group, const ZRN::Matrix& matrix, int depth) {
                                   if (!ImportTest::IsForm(group))
                                       return;
                                   text += "FORM\t" + std::to_string(i) + "\t" + std::to_string(depth) + "\t" +
                                           ImportTest::RectText(group.GetBoundingBox()) + "\t" + numbers(matrix) +
                                           "\n";
                               });
    }
    return text;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream input(text);
    for (std::string line; std::getline(input, line);)
        result.push_back(line);
    return result;
}

void checkForms(const std::string& file, size_t expectedForms) {
    const std::string path = corpus + file;
    auto document = ImportTest::ReadPdfFile(path);
    ASSERT_TRUE(document) << file;
    auto design = DesignConverter().Convert(document);
    const std::string expected =
        VytTest::CommandOutput("python3 tests/imaging/Converter/Pdf/From/qpdf_forms.py '" + path + "' 2>/dev/null");
    const std::vector<std::string> wanted = lines(expected), got = lines(importedForms(*design));
    EXPECT_EQ(expectedForms, wanted.size()) << file;
    ASSERT_EQ(wanted.size(), got.size()) << file;
    // Page, depth and count of numbers exactly; the numbers within what
    // printing two decimals of single- and double-precision values gives.
    for (size_t i = 0; i < wanted.size(); ++i) {
        std::istringstream expectedFields(wanted[i]), actualFields(got[i]);
        std::string expectedWord, actualWord;
        for (int field = 0; field < 3; ++field) {
            expectedFields >> expectedWord;
            actualFields >> actualWord;
            EXPECT_EQ(expectedWord, actualWord) << file << "\n" << wanted[i] << "\n" << got[i];
        }
        std::vector<double> expectedNumbers, actualNumbers;
        for (double value; expectedFields >> value;)
            expectedNumbers.push_back(value);
        for (double value; actualFields >> value;)
            actualNumbers.push_back(value);
        ASSERT_EQ(10u, expectedNumbers.size()) << wanted[i];
        ASSERT_EQ(expectedNumbers.size(), actualNumbers.size()) << got[i];
        for (size_t k = 0; k < expectedNumbers.size(); ++k)
            EXPECT_NEAR(expectedNumbers[k], actualNumbers[k], 0.02) << file << "\n" << wanted[i] << "\n" << got[i];
    }
}

} // namespace

TEST(PdfImportFormCorpus, FormsOfSmallFilesMatchQpdf) {
    if (!haveTools())
        GTEST_SKIP() << "qpdf or python3 is missing";
    // One form on each of eight pages, four of them turned.
    checkForms("boxes/qpdf__boxes.pdf", 8);
    // A form whose BBox is given by its upper corner, moved by its Matrix.
    checkForms("shading/pdfium__bug_42271010.pdf", 1);
}

TEST(PdfImportFormCorpus, FormsOfALargeFileMatchQpdf) {
    if (!std::getenv("VYT_SLOW_TESTS"))
        GTEST_SKIP() << "set VYT_SLOW_TESTS to import the files over 1 MB";
    if (!haveTools())
        GTEST_SKIP() << "qpdf or python3 is missing";
    // 117 pages, 333 forms drawn, some inside others.
    checkForms("shading/pypdf__GeoTopo-komprimiert.pdf", 333);
}
