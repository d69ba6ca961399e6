// Crafted files of the kinds print shops meet: forms placed thousands of
// times, form bombs, page trees that share nodes, unused resources that
// cannot be typed, broken pages. Each row names the outcome and, for a
// failure, the first error the reader logs; files that read have the page
// count pdfinfo gives them.

#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/ParsedContents.h"

#include "ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace PDF;
using ReaderTest::FileBuilder;
using ReaderTest::LogWatch;
using ReaderTest::Reading;
using ReaderTest::pagesOf;

namespace {

std::string repeat(const std::string& text, int count) {
    std::string result;
    result.reserve(text.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// One page (object 3) with the resources and content given; objects from 6
// on follow, each a body or, after "stream:", a stream's "entries|data".
std::string onePage(const std::string& resources, const std::string& content, const std::vector<std::string>& more) {
    FileBuilder file("%PDF-1.4\n");
    file.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    file.Object(2, "<</Type /Pages /Count 1 /Kids [3 0 R]>>");
    file.Object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 4 0 R /Contents 5 0 R>>");
    file.Object(4, resources);
    file.StreamObject(5, "", content);
    std::vector<int> numbers = {0, 1, 2, 3, 4, 5};
    for (size_t i = 0; i < more.size(); ++i) {
        const int number = static_cast<int>(6 + i);
        if (more[i].compare(0, 7, "stream:") == 0) {
            const size_t bar = more[i].find('|');
            file.StreamObject(number, more[i].substr(7, bar - 7), more[i].substr(bar + 1));
        } else {
            file.Object(number, more[i]);
        }
        numbers.push_back(number);
    }
    const int64_t table = file.Table(numbers, "/Size " + std::to_string(numbers.size()) + " /Root 1 0 R");
    file.StartXRef(table);
    return file.Bytes();
}

// A form placed 3,000 times on one page, each placement moved: 90 KB.
std::string stepAndRepeat() {
    std::string content;
    for (int i = 0; i < 3000; ++i)
        content += "q 1 0 0 1 " + std::to_string(i % 60 * 10) + " " + std::to_string(i / 60 * 15) + " cm /Fm Do Q\n";
    return onePage("<</XObject <</Fm 6 0 R>>>>", content,
                   {"stream:/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources <</Font <</F1 7 0 R>>>>|"
                    "BT /F1 6 Tf (Label) Tj ET 0 0 m 10 10 l S",
                    "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>"});
}

// 5,000 placements of the first of eight forms, each drawing the next 600
// times: 60 KB, 21 million operations if every placement were built anew.
std::string formBomb() {
    std::vector<std::string> forms;
    for (int i = 0; i < 8; ++i) {
        const std::string resources = i < 7 ? "/Resources <</XObject <</N " + std::to_string(7 + i) + " 0 R>>>>" : "";
        forms.push_back("stream:/Type /XObject /Subtype /Form /BBox [0 0 1 1] " + resources + "|" +
                        (i < 7 ? repeat("/N Do\n", 600) : std::string("0 0 m")));
    }
    return onePage("<</XObject <</F0 6 0 R>>>>", repeat("/F0 Do\n", 5000), forms);
}

// 40 levels of nodes, each listing the next one twice: 2 KB for 2^40 pages.
std::string sharedNodes() {
    FileBuilder file("%PDF-1.4\n");
    file.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    std::vector<int> numbers = {0, 1};
    for (int level = 0; level < 40; ++level) {
        const std::string next = std::to_string(3 + level) + " 0 R";
        file.Object(2 + level, "<</Type /Pages /Count 1 /Kids [" + next + " " + next + "]>>");
        numbers.push_back(2 + level);
    }
    file.Object(42, "<</Type /Page /MediaBox [0 0 612 792]>>");
    numbers.push_back(42);
    const int64_t table = file.Table(numbers, "/Size 43 /Root 1 0 R");
    file.StartXRef(table);
    return file.Bytes();
}

std::string danglingKid() {
    FileBuilder file("%PDF-1.4\n");
    file.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    file.Object(2, "<</Type /Pages /Count 2 /Kids [3 0 R 9 0 R]>>");
    file.Object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]>>");
    const int64_t table = file.Table({0, 1, 2, 3}, "/Size 4 /Root 1 0 R");
    file.StartXRef(table);
    return file.Bytes();
}

std::string corruptFlateContent() {
    FileBuilder file("%PDF-1.4\n");
    file.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    file.Object(2, "<</Type /Pages /Count 1 /Kids [3 0 R]>>");
    file.Object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R>>");
    // A zlib header, then bytes that are no deflate data.
    file.StreamObject(4, "/Filter /FlateDecode", std::string("\x78\x9c\xff\xff\xff\xff not deflate", 18));
    const int64_t table = file.Table({0, 1, 2, 3, 4}, "/Size 5 /Root 1 0 R");
    file.StartXRef(table);
    return file.Bytes();
}

struct Row {
    const char* what;
    std::function<std::string()> bytes;
    const char* outcome; // "reads" or "fails cleanly"
    int pages;
    std::string reason; // the first error logged, for a failure
};

// The page count pdfinfo prints for the file, or -1.
int pdfinfoPages(const std::string& path) {
    FILE* pipe = popen(("pdfinfo '" + path + "' 2>/dev/null").c_str(), "r");
    if (!pipe)
        return -1;
    std::string output;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    pclose(pipe);
    const size_t at = output.find("\nPages:");
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + 7);
}

} // namespace

TEST(HostileFiles, OutcomeTable) {
    const std::vector<Row> rows = {
        {"one form placed 3,000 times", stepAndRepeat, "reads", 1, ""},
        {"a form bomb", formBomb, "reads", 1, ""},
        {"an unused tiling pattern without a stream",
         [] { return onePage("<<>>", "0 0 m", {"<</Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1>>"}); },
         "reads", 1, ""},
        {"an unused shading of type 9",
         [] { return onePage("<<>>", "0 0 m", {"<</ShadingType 9 /ColorSpace /DeviceRGB>>"}); }, "reads", 1, ""},
        {"page-tree nodes listing the next twice", sharedNodes, "fails cleanly", 0,
         "Page tree node is shared (object 41)"},
        {"a Kids entry that resolves to no object", danglingKid, "fails cleanly", 0,
         "Page tree kid 1 refers to no object (object 9)"},
        {"a page content stream that does not inflate", corruptFlateContent, "fails cleanly", 0,
         "inflate: Z_DATA_ERROR"},
    };
    const std::string folder = VytTest::TempDir();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string bytes = row.bytes();
        LogWatch log;
        Reading read(bytes);
        if (std::string(row.outcome) == "reads") {
            ASSERT_TRUE(read.document);
            EXPECT_EQ(pagesOf(read.document).size(), static_cast<size_t>(row.pages));
            const std::string path = folder + "/file.pdf";
            std::ofstream(path, std::ios::binary) << bytes;
            EXPECT_EQ(pdfinfoPages(path), row.pages);
        } else {
            EXPECT_FALSE(read.document);
            EXPECT_TRUE(read.headerValid);
            EXPECT_EQ(CommonUtils::Log::FirstError(log.Text()), row.reason);
        }
    }
}

TEST(HostileFiles, PlacementsShareOneGroup) {
    Reading read(stepAndRepeat());
    ASSERT_TRUE(read.document);
    const auto& operations = pagesOf(read.document).at(0)->GetContent()->GetOperations();
    ASSERT_EQ(operations.size(), 12000u);
    std::shared_ptr<Object> form;
    for (const auto& operation : operations) {
        if (operation->GetName() != "Do")
            continue;
        if (!form)
            form = operation->GetOperands().at(0);
        ASSERT_EQ(operation->GetOperands().at(0), form);
    }
    auto group = ObjectCast<Group>(form);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetContent()->GetOperations().size(), 7u);
    EXPECT_EQ(read.document->GetBuiltForms().GetCount(), 1u);

    Reading bomb(formBomb());
    ASSERT_TRUE(bomb.document);
    // Forms are built when the page's content is first read.
    EXPECT_EQ(bomb.document->GetBuiltForms().GetCount(), 0u);
    ASSERT_TRUE(pagesOf(bomb.document).at(0)->GetContent());
    EXPECT_EQ(bomb.document->GetBuiltForms().GetCount(), 8u);
}

namespace {

// "[name/operands]" per operation; a form operand as "{its operations}".
std::string operationsOf(const std::shared_ptr<Content>& content, int depth = 0) {
    if (!content)
        return "(none)";
    std::string text;
    for (const auto& operation : content->GetOperations()) {
        text += "[" + operation->GetName() + "/" + std::to_string(operation->GetOperands().size());
        for (const auto& operand : operation->GetOperands())
            if (auto form = ObjectCast<Group>(operand))
                text += "{" + (depth < 3 ? operationsOf(form->GetContent(), depth + 1) : std::string("...")) + "}";
        text += "]";
    }
    return text;
}

} // namespace

// A content let go and looked at again is parsed again to the same
// operations, without the first reading's warnings, and a form that drew
// itself stays refused where the first reading refused it.
TEST(HostileFiles, ContentsLetGoReadAgainAsBefore) {
    const std::string bytes = onePage(
        "<</XObject <</A 6 0 R>>>>", "0 0 m /A Do S 1 2",
        {"stream:/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources <</XObject <</B 7 0 R>>>>|/B Do 1 1 l",
         "stream:/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources <</XObject <</A 6 0 R>>>>|/A Do 2 2 l"});
    Reading read(bytes);
    ASSERT_TRUE(read.document);
    const std::shared_ptr<Page> page = pagesOf(read.document).at(0);
    const int64_t before = ParsedContents::GetLiveOperations();
    LogWatch first;
    const std::string once = operationsOf(page->GetContent());
    EXPECT_EQ(once, "[m/2][Do/1{[Do/1{[l/2]}][l/2]}][S/0]");
    EXPECT_EQ(first.Count("Form XObject A is not drawn: Form XObject invokes itself"), 1);
    EXPECT_EQ(first.Count("1 operations of a content stream could not be read and were dropped"), 2);
    EXPECT_GT(ParsedContents::GetLiveOperations(), before);

    ParsedContents::Release(read.document.get());
    EXPECT_EQ(ParsedContents::GetLiveOperations(), before);
    LogWatch second;
    EXPECT_EQ(operationsOf(page->GetContent()), once);
    EXPECT_EQ(second.Text(), "");
    ParsedContents::Release(read.document.get());
    EXPECT_EQ(ParsedContents::GetLiveOperations(), before);

    // Streamed, the page's operations are not kept.
    int streamed = 0;
    page->ReadContent([&streamed](const std::shared_ptr<Operation>&) { ++streamed; });
    EXPECT_EQ(streamed, 3);
    EXPECT_EQ(ParsedContents::GetLiveOperations(), before);
}

TEST(HostileFiles, UntypableResourcesAreLoggedAndLeftOut) {
    LogWatch log;
    Reading read(onePage("<<>>", "0 0 m", {"<</Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1>>",
                                            "<</PatternType 2 /Shading 8 0 R>>",
                                            "<</ShadingType 2 /ColorSpace /DeviceGray>>"}));
    ASSERT_TRUE(read.document);
    EXPECT_EQ(log.Count("Can't parse pattern (object 6): Bad group content"), 1);
    ASSERT_EQ(read.document->GetPatterns().size(), 1u);
    EXPECT_EQ(read.document->GetShadings().size(), 1u);
}
