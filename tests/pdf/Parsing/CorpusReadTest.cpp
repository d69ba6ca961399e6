#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Document.h"
#include "pdf/Parsing/DocumentParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include "ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Every PDF file of the sample corpus read with the outcome its row expects:
// "reads" (with the password given, N pages), "stays encrypted", "refused"
// (a password given and rejected), "fails cleanly" (damage that only a
// cross-reference rebuild would overcome) or "not a PDF". A row that fails
// names its reason, the first error the reader logs; an encrypted file that
// is not decrypted names it too. Files over 1 MB read
// only with VYT_SLOW_TESTS set, in CorpusReadTest.LargeFiles.

namespace {

const char* const corpus = "../shared/corpus/";
const int64_t largeFile = 1 << 20;

struct Row {
    std::string file;
    std::string password;
    std::string outcome;
    std::string pages;
    std::string reason;
    std::string note;
};

std::vector<Row> rowsOf(const std::string& table) {
    std::ifstream input(std::string(VYT_SOURCE_DIR) + "/tests/pdf/data/" + table);
    std::vector<Row> rows;
    std::string line;
    std::getline(input, line);
    while (std::getline(input, line)) {
        if (line.empty())
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        fields.resize(6);
        rows.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
    }
    return rows;
}

std::vector<Row> allRows() {
    std::vector<Row> rows = rowsOf("encrypted-outcomes.tsv");
    for (Row& row : rowsOf("read-outcomes.tsv"))
        rows.push_back(row);
    return rows;
}

bool isLarge(const Row& row) {
    return boost::filesystem::file_size(corpus + row.file) > static_cast<uintmax_t>(largeFile);
}

void check(const Row& row) {
    SCOPED_TRACE(row.file + " [" + row.password + "] " + row.note);
    const std::string path = corpus + row.file;
    std::ifstream input(path, std::ios::binary);
    ASSERT_TRUE(input) << path;
    PDF::ParsingContext context(input);
    context.SetFileName(path);
    if (!row.password.empty())
        context.SetUserPassword(row.password);
    ReaderTest::LogWatch log;
    auto document = PDF::ObjectCast<PDF::Document>(PDF::DocumentParser().ParseObject(context));
    // A failure always names its reason; an outcome that is not one may.
    if (!row.reason.empty() || row.outcome == "fails cleanly" || row.outcome == "refused" ||
        row.outcome == "not a PDF")
        EXPECT_EQ(CommonUtils::Log::FirstError(log.Text()), row.reason);

    if (row.outcome == "reads") {
        ASSERT_TRUE(document);
        EXPECT_FALSE(document->IsEncrypted());
        EXPECT_FALSE(context.IsEncrypted());
        EXPECT_EQ(std::to_string(ReaderTest::pagesOf(document).size()), row.pages);
    } else if (row.outcome == "stays encrypted") {
        ASSERT_TRUE(document);
        EXPECT_TRUE(document->IsEncrypted());
        EXPECT_FALSE(document->GetCatalog());
        EXPECT_TRUE(document->GetFonts().empty());
    } else if (row.outcome == "refused") {
        EXPECT_FALSE(document);
        EXPECT_TRUE(context.IsHeaderValid());
        EXPECT_TRUE(context.HasUserPassword());
        EXPECT_FALSE(context.IsUserPasswordValid());
    } else if (row.outcome == "fails cleanly") {
        EXPECT_FALSE(document);
        EXPECT_TRUE(context.IsHeaderValid());
    } else if (row.outcome == "not a PDF") {
        EXPECT_FALSE(document);
        EXPECT_FALSE(context.IsHeaderValid());
    } else {
        ADD_FAILURE() << "unknown outcome " << row.outcome;
    }
}

} // namespace

TEST(CorpusReadTest, EveryFileHasARow) {
    std::set<std::string> listed;
    for (const Row& row : allRows())
        listed.insert(row.file);
    std::ifstream manifest(std::string(corpus) + "MANIFEST.tsv");
    ASSERT_TRUE(manifest);
    std::string line;
    int files = 0;
    while (std::getline(manifest, line)) {
        std::string file = line.substr(0, line.find('\t'));
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".pdf") != 0)
            continue;
        ++files;
        EXPECT_TRUE(listed.count(file)) << file;
    }
    EXPECT_GT(files, 100);
}

TEST(CorpusReadTest, Files) {
    VytTest::EnsureLog();
    for (const Row& row : allRows())
        if (!isLarge(row))
            check(row);
}

TEST(CorpusReadTest, LargeFiles) {
    if (!std::getenv("VYT_SLOW_TESTS"))
        GTEST_SKIP() << "set VYT_SLOW_TESTS to read the files over 1 MB";
    VytTest::EnsureLog();
    for (const Row& row : allRows())
        if (isLarge(row))
            check(row);
}
