// The tokenizer and the stream reader on the sample files.

#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Parsing/ObjectsParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include "TestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace PDF;

namespace {

const std::string corpus = "../shared/corpus/";

// Only unsigned runs of digits count: "-1" and "1.5" fail. The empty test is needed because
// find_first_not_of returns npos for an empty string too.
bool isNumber(const std::string& token) {
    return !token.empty() && token.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

// Every intact sample has a header, and its "startxref" leads to a classic
// table ("xref") or to a cross-reference stream object ("n g obj").
TEST(CorpusSyntaxTest, HeaderAndCrossReferenceOffset) {
    VytTest::EnsureLog();
    int files = 0;
    for (const auto& entry : boost::filesystem::recursive_directory_iterator(corpus)) {
        const std::string path = entry.path().string();
        // The path is matched as text, so "recover" anywhere in a folder or file name leaves the
        // sample out, while "/damaged/" must be a whole folder name.
        if (entry.path().extension() != ".pdf" || path.find("/damaged/") != std::string::npos ||
            path.find("recover") != std::string::npos ||
            // Its startxref points four bytes before "xref".
            path.find("pdfium__bug_644") != std::string::npos)
            continue;
        std::ifstream input(path, std::ios::binary);
        ParsingContext context(input);
        EXPECT_GE(context.ReadHeader(), 0) << path;
        context.SeekToCrossReferenceTable();
        ASSERT_TRUE(context.NextToken(true)) << path;
        const std::string first = context.GetCurrentToken();
        // A cross-reference stream needs three tokens, as in "12 0 obj": two numbers and then the
        // keyword. A classic table is settled by its first token.
        if (first != "xref") {
            EXPECT_TRUE(isNumber(first)) << path << ": " << first;
            ASSERT_TRUE(context.NextToken(true)) << path;
            EXPECT_TRUE(isNumber(context.GetCurrentToken())) << path;
            ASSERT_TRUE(context.NextToken(true)) << path;
            EXPECT_EQ("obj", context.GetCurrentToken()) << path;
        }
        ++files;
    }
    // Without a lower bound, an empty corpus folder would pass with nothing checked.
    EXPECT_GT(files, 50);
}

TEST(CorpusSyntaxTest, HeaderAfterLeadingJunk) {
    VytTest::EnsureLog();
    std::ifstream input(corpus + "damaged/qpdf__leading-junk.pdf", std::ios::binary);
    ParsingContext context(input);
    // The header is read before the seek. It starts at byte 14, behind the junk, and the seek must
    // still land on "xref".
    EXPECT_EQ(4, context.ReadHeader());
    EXPECT_EQ(14, context.GetHeaderOffset());
    context.SeekToCrossReferenceTable();
    ASSERT_TRUE(context.NextToken(true));
    EXPECT_EQ("xref", context.GetCurrentToken());
}

// A content stream without "Length" is read in the recovery pass.
TEST(CorpusSyntaxTest, StreamWithoutLength) {
    VytTest::EnsureLog();
    const std::string path = corpus + "damaged/qpdf__bad22.pdf";
    std::ifstream input(path, std::ios::binary);
    // The iterators read the stream buffer directly and leave no end-of-file flag on input, so
    // both passes below can parse from the same stream.
    std::string file((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    for (bool recovering : {false, true}) {
        ParsingContext context(input);
        context.SetFileName(path);
        context.SetQuiet(true);
        context.SetRecoveringStreamLengths(recovering);
        // "4 0 obj" is 7 characters long, so parsing starts right behind the keyword, at the
        // object's value.
        context.SetOffset(static_cast<int64_t>(file.find("4 0 obj") + 7));
        auto stream = ObjectCast<Stream>(ObjectsParser().ParseObject(context));
        // The same bytes give no stream in the first pass and a stream in the second; only the
        // flag differs.
        EXPECT_EQ(recovering, static_cast<bool>(stream));
        if (!stream)
            continue;
        auto data = MemoryDataSource::Create();
        DataSourceDecoder().Decode(stream->GetDataSource(), data);
        EXPECT_EQ("BT\n  /F1 24 Tf\n  72 720 Td\n  (Potato) Tj\nET",
                  std::string(data->GetData().begin(), data->GetData().end()));
        // The recovered stream must take its own end keyword with it, leaving "endobj" as the next
        // token.
        ASSERT_TRUE(context.NextToken(true));
        EXPECT_EQ("endobj", context.GetCurrentToken());
    }
}
