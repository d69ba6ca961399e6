/*
 * Checks the tokenizer and the raw byte access of the parsing context on inputs held in memory.
 * Tokens can be peeked at, recorded and rolled back, and the tests check that this queue stays in
 * step with the reading position when the two are mixed. Others move by offset: they find the
 * header, search backwards for the cross-reference offset, or copy stream data that must not be
 * split into tokens. Several inputs are sized from BufferSize so that a word falls across the edge
 * of a block.
 */
#include "pdf/Parsing/ParsingContext.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using PDF::ParsingContext;

namespace {

// A context over bytes held in memory.
struct Input {
    explicit Input(const std::string& bytes) : stream(bytes), context(stream) {}
    // Declared ahead of the context so that it is constructed first and outlives the context that
    // reads from it.
    std::istringstream stream;
    ParsingContext context;
};

// Drains the context to the end of the input, so a later read finds nothing unless the position is
// moved back. The flag goes to each NextToken call unchanged, and with false the blanks become
// part of the tokens.
std::vector<std::string> allTokens(ParsingContext& context, bool skipWhiteSpace = true) {
    std::vector<std::string> tokens;
    while (context.NextToken(skipWhiteSpace))
        tokens.push_back(context.GetCurrentToken());
    return tokens;
}

using Tokens = std::vector<std::string>;

// The input and the complete list of tokens expected from it, with white space skipped.
struct TokenCase {
    std::string input;
    Tokens tokens;
};

} // namespace

TEST(ParsingContextTest, TokenTable) {
    // The length is given because the text holds a NUL, at which the constructor from a plain
    // literal would stop. The octal escape takes three digits, so the five bytes are "1", NUL,
    // "2", form feed and "3".
    const std::string nulAndFormFeed("1\0002\f3", 5);
    // Double angle brackets come as two single tokens, so telling a dictionary from a hexadecimal
    // string is left to the caller. A slash stays on its name, and braces do not end one.
    const std::vector<TokenCase> cases = {
        {"<</A/B>>", {"<", "<", "/A", "/B", ">", ">"}},
        {"12 0 R", {"12", "0", "R"}},
        {"[1 2]", {"[", "1", "2", "]"}},
        {"(a b)", {"(", "a", "b", ")"}},
        {"((x))", {"(", "(", "x", ")", ")"}},
        {"<4A 4B>", {"<", "4A", "4B", ">"}},
        {"/Name{x}", {"/Name{x}"}},
        // Comments between tokens are skipped with the white space.
        {"1 % one\r2 %two\n3%three", {"1", "2", "3"}},
        {"/A%comment\n/B", {"/A", "/B"}},
        {"%only a comment", {}},
        // NUL and form feed are white space.
        {nulAndFormFeed, {"1", "2", "3"}},
        {"", {}},
        {"  \r\n\t ", {}},
    };
    for (const TokenCase& c : cases) {
        Input input(c.input);
        EXPECT_EQ(c.tokens, allTokens(input.context)) << c.input;
    }
}

// This is the mode needed inside a literal string, where a percent sign starts no comment and
// blanks count. The opening parenthesis is read with skipping, then the rest without, so " done"
// keeps its leading blank.
TEST(ParsingContextTest, ReadsWithoutSkippingKeepBlanksAndPercent) {
    Input input("(100% done) x");
    ASSERT_TRUE(input.context.NextToken(true));
    EXPECT_EQ("(", input.context.GetCurrentToken());
    EXPECT_EQ((Tokens{"100", "%", " done", ")", " x"}), allTokens(input.context, false));
}

// The blanks leave three bytes in the first block, so "/Lo" ends that block and "ngName" begins
// the next. The tokenizer has to join them into one token.
TEST(ParsingContextTest, TokenAcrossBufferBoundary) {
    std::string bytes(ParsingContext::BufferSize - 3, ' ');
    bytes += "/LongName 7";
    Input input(bytes);
    EXPECT_EQ((Tokens{"/LongName", "7"}), allTokens(input.context));
}

// Peeking skips the blanks and queues "a", and a second peek returns the same token.
// NextToken(false) then hands out the queued "a" without the two blanks that an unqueued read
// would have kept. At the end of the input, peeking fails just as reading does.
TEST(ParsingContextTest, PeekedTokenComesNextWhateverTheArgument) {
    Input input("  a b");
    std::string peeked;
    ASSERT_TRUE(input.context.PeekToken(peeked));
    EXPECT_EQ("a", peeked);
    ASSERT_TRUE(input.context.PeekToken(peeked));
    EXPECT_EQ("a", peeked);
    ASSERT_TRUE(input.context.NextToken(false));
    EXPECT_EQ("a", input.context.GetCurrentToken());
    ASSERT_TRUE(input.context.NextToken(true));
    EXPECT_EQ("b", input.context.GetCurrentToken());
    EXPECT_FALSE(input.context.PeekToken(peeked));
    EXPECT_FALSE(input.context.NextToken(true));
}

// At the rollback "d" is already queued by the peek while a, b and c are recorded. The recorded
// tokens must go in front of it; placed behind it, they would come out as d, a, b, c, e.
TEST(ParsingContextTest, RollbackRestoresTokensAheadOfPeekedOnes) {
    Input input("a b c d e");
    ParsingContext& context = input.context;
    context.BeginRecord();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(context.NextToken(true));
    std::string peeked;
    ASSERT_TRUE(context.PeekToken(peeked));
    EXPECT_EQ("d", peeked);
    context.RollbackRecord();
    EXPECT_EQ((Tokens{"a", "b", "c", "d", "e"}), allTokens(context));
}

// Committing the inner record does not make "b" final: it passes to the outer record, whose
// rollback returns both "a" and "b".
TEST(ParsingContextTest, CommittedNestedRecordGoesBackWithItsParent) {
    Input input("a b c");
    ParsingContext& context = input.context;
    context.BeginRecord();
    ASSERT_TRUE(context.NextToken(true));
    context.BeginRecord();
    ASSERT_TRUE(context.NextToken(true));
    context.CommitRecord();
    context.RollbackRecord();
    EXPECT_EQ((Tokens{"a", "b", "c"}), allTokens(context));
    // With no record open, a rollback does nothing.
    context.RollbackRecord();
    EXPECT_FALSE(context.NextToken(true));
}

// Offset 13 is the start of "third", after 6 bytes for "first " and 7 for "second ". The peeked
// "second" and the open record belong to the old position, so the rollback that follows must not
// bring "first" back.
TEST(ParsingContextTest, SetOffsetDiscardsQueueAndRecords) {
    Input input("first second third");
    ParsingContext& context = input.context;
    context.BeginRecord();
    ASSERT_TRUE(context.NextToken(true));
    std::string peeked;
    ASSERT_TRUE(context.PeekToken(peeked));
    context.SetOffset(13);
    context.RollbackRecord();
    EXPECT_EQ((Tokens{"third"}), allTokens(context));
    // Back within the block already read, and past it.
    context.SetOffset(6);
    EXPECT_EQ((Tokens{"second", "third"}), allTokens(context));
}

// The keyword takes 6 bytes, and one line end after it is skipped: two bytes for CR LF, one for a
// lone LF or CR. A blank is not a line end, so "stream DATA" gives 6 and the blank counts as data.
// The keyword must be the current token when the offset is asked for.
TEST(ParsingContextTest, EndOfLineAfterStreamKeyword) {
    struct Case {
        std::string input;
        int64_t dataOffset;
    };
    const std::vector<Case> cases = {
        {"stream\r\nDATA", 8},
        {"stream\nDATA", 7},
        {"stream\rDATA", 7},  // "BAD CR"
        {"stream\n\nDATA", 7}, // data starting with a line feed keeps it
        {"stream DATA", 6},
    };
    VytTest::EnsureLog();
    for (const Case& c : cases) {
        Input input(c.input);
        ASSERT_TRUE(input.context.NextToken(true));
        EXPECT_EQ("stream", input.context.GetCurrentToken());
        EXPECT_EQ(c.dataOffset, input.context.GetStreamDataOffset()) << c.input;
    }
}

// With "stream" as the current token, copying starts behind its line end. SkipData goes on from
// there, so 4 copied and 6 skipped bytes use up the ten digits and "endstream" is the next token.
TEST(ParsingContextTest, CopyAndSkipData) {
    Input input("stream\r\n0123456789 endstream");
    ParsingContext& context = input.context;
    ASSERT_TRUE(context.NextToken(true));
    std::ostringstream copied;
    EXPECT_TRUE(context.CopyData(4, copied));
    EXPECT_EQ("0123", copied.str());
    context.SkipData(6);
    ASSERT_TRUE(context.NextToken(true));
    EXPECT_EQ("endstream", context.GetCurrentToken());

    // Three bytes remain where ten are asked for, which CopyData reports by returning false.
    Input shortInput("stream\nabc");
    ASSERT_TRUE(shortInput.context.NextToken(true));
    std::ostringstream partial;
    EXPECT_FALSE(shortInput.context.CopyData(10, partial));
    std::ostringstream none;
    // A length of zero succeeds with nothing to copy, while a negative one is refused. The
    // temporary Input lives until the end of the statement, long enough for the call.
    EXPECT_TRUE(Input("x").context.CopyData(0, none));
    EXPECT_FALSE(Input("x").context.CopyData(-1, none));
}

TEST(ParsingContextTest, CopyUntilToken) {
    {
        // The blank after "ID" is dropped as a separator, but the one before "EI" remains in the
        // data, giving "12 ". The end token is consumed, so the next read starts with the blank
        // before "Q".
        Input input("ID 12 EI Q");
        ParsingContext& context = input.context;
        ASSERT_TRUE(context.NextToken(true));
        std::ostringstream data;
        context.CopyUntilToken("EI", data);
        EXPECT_EQ("12 ", data.str());
        ASSERT_TRUE(context.NextToken(false));
        EXPECT_EQ(" Q", context.GetCurrentToken());
    }
    {
        // A word that merely contains the end token is data.
        Input input("ID xEIx/EI\nrest");
        // The letters inside "xEIx" have regular characters around them and do not end the data.
        // The slash does end a word, so the "EI" right after it counts.
        ParsingContext& context = input.context;
        ASSERT_TRUE(context.NextToken(true));
        std::ostringstream data;
        context.CopyUntilToken("EI", data);
        EXPECT_EQ("xEIx/", data.str());
    }
    {
        // Binary bytes that look like a comment or a name stay data.
        Input input(std::string("ID %a\0b EI", 10));
        ParsingContext& context = input.context;
        ASSERT_TRUE(context.NextToken(true));
        std::ostringstream data;
        context.CopyUntilToken("EI", data);
        EXPECT_EQ(std::string("%a\0b ", 5), data.str());
    }
}

// The version is the digit after the point, except that 2.0 is reported as 7, and -1 means that no
// header was found. Bytes before the header are tolerated up to a limit: one starting at offset
// 1000 is found, one at 1020 is not. The reported offset is where the percent sign stands, for
// example 27 after 25 characters and CR LF.
TEST(ParsingContextTest, HeaderVariants) {
    struct Case {
        std::string input;
        int version;
        int64_t offset;
    };
    const std::vector<Case> cases = {
        {"%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 4, 0},
        {"%pdf-1.4\n", 4, 0},
        {"%PDF-1.7", 7, 0},
        {"%PDF-2.0\r", 7, 0},
        {"\n%PDF-1.3\n", 3, 1},
        {"garbage before the header\r\n%PDF-1.5\n", 5, 27},
        {std::string(1000, 'x') + "%PDF-1.6", 6, 1000},
        {std::string(1020, 'x') + "%PDF-1.6", -1, 0},
        {"%!PS-Adobe-3.0\n", -1, 0},
        {"", -1, 0},
    };
    for (const Case& c : cases) {
        Input input(c.input);
        // Just the first 40 characters go into the message, since some rows are over a thousand
        // bytes long.
        EXPECT_EQ(c.version, input.context.ReadHeader()) << c.input.substr(0, 40);
        EXPECT_EQ(c.offset, input.context.GetHeaderOffset()) << c.input.substr(0, 40);
    }
    // A header whose minor version is not a digit throws, unlike a header that is absent, which
    // returns -1.
    Input letter("%PDF-1.x\n");
    EXPECT_THROW(letter.context.ReadHeader(), std::exception);
}

TEST(ParsingContextTest, ReadHeaderLeavesTheInputAtTheStart) {
    Input input("%PDF-1.4\n1 0 obj");
    ASSERT_EQ(4, input.context.ReadHeader());
    // The header line is a comment to the tokenizer.
    EXPECT_EQ((Tokens{"1", "0", "obj"}), allTokens(input.context));
}

namespace {

// A file tail: the xref offset after "startxref", then "%%EOF" and padding.
std::string tailWith(const std::string& beforeStartxref, const std::string& offset, size_t padding) {
    // The offset is passed as text so that callers can also supply a malformed or empty one.
    // Padding moves the keyword away from the end of the file.
    return beforeStartxref + "startxref\n" + offset + "\n%%EOF\n" + std::string(padding, ' ');
}

} // namespace

// With -1 the search starts at the end of the input and finds the occurrence at 16. Passing 16
// back in excludes that one and yields the earlier match at 3. A result of -1 means not found.
TEST(ParsingContextTest, RFindTokenFindsTheLastOccurrence) {
    Input input("xx startxref yy startxref zz");
    EXPECT_EQ(16, input.context.RFindToken("startxref", -1));
    EXPECT_EQ(3, input.context.RFindToken("startxref", 16));
    EXPECT_EQ(-1, input.context.RFindToken("%%EOF", -1));
}

TEST(ParsingContextTest, RFindTokenAcrossTheWindowBoundary) {
    // "startxref" straddles the boundary of the last 10,240-byte window.
    const int64_t size = 3 * ParsingContext::BufferSize;
    // Four letters, "star", lie before the boundary and "txref" after it, so neither window alone
    // holds the word. The dots around it also show that the match needs no delimiters.
    const int64_t at = size - ParsingContext::BufferSize - 4;
    std::string bytes(static_cast<size_t>(size), '.');
    bytes.replace(static_cast<size_t>(at), 9, "startxref");
    Input input(bytes);
    EXPECT_EQ(at, input.context.RFindToken("startxref", -1));
}

TEST(ParsingContextTest, SeekToCrossReferenceTable) {
    VytTest::EnsureLog();
    struct Case {
        std::string bytes;
        std::string expected; // first token at the xref offset
    };
    const std::string body = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n";
    // The table is appended directly to the body, so the length of the body is its offset.
    const int64_t xref = static_cast<int64_t>(body.size());
    const std::string withTable = body + "xref\n0 1\n0000000000 65535 f \ntrailer\n<<>>\n";
    std::vector<Case> cases = {
        {tailWith(withTable, std::to_string(xref), 0), "xref"},
        // Padding after %%EOF puts the keyword into the second window.
        {tailWith(withTable, std::to_string(xref), ParsingContext::BufferSize - 12), "xref"},
    };
    // "startxref" across the boundary between the last two windows.
    for (size_t padding = ParsingContext::BufferSize - 30; padding < ParsingContext::BufferSize - 10; ++padding)
        cases.push_back({tailWith(withTable, std::to_string(xref), padding), "xref"});
    // Twenty paddings slide the keyword over the boundary one byte at a time. With the two-digit
    // offset, 19 bytes lie between the start of the keyword and the padding. It therefore starts
    // between BufferSize - 11 and BufferSize + 8 bytes before the end, from wholly inside the last
    // window to eight of its nine letters outside.
    for (const Case& c : cases) {
        Input input(c.bytes);
        input.context.SeekToCrossReferenceTable();
        ASSERT_TRUE(input.context.NextToken(true));
        EXPECT_EQ(c.expected, input.context.GetCurrentToken());
    }
}

// The stored offset counts from the percent sign of the header, not from the start of the input.
// Six bytes of junk come first, so 29 in the file means position 35. ReadHeader must run first,
// because it establishes the offset that is added.
TEST(ParsingContextTest, SeekToCrossReferenceTableAddsTheHeaderOffset) {
    const std::string junk = "junk\r\n";
    const std::string body = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n";
    Input input(junk + tailWith(body + "xref\n", std::to_string(body.size()), 0));
    ASSERT_EQ(4, input.context.ReadHeader());
    input.context.SeekToCrossReferenceTable();
    ASSERT_TRUE(input.context.NextToken(true));
    EXPECT_EQ("xref", input.context.GetCurrentToken());
}

TEST(ParsingContextTest, SeekToCrossReferenceTableFailuresAreLoggedNotThrown) {
    const std::string log = VytTest::EnsureLog();
    // The inputs break at different steps: no end marker at all, an end marker without
    // "startxref", an offset that is not a number, and an empty offset.
    for (const std::string& bytes : {std::string("%PDF-1.4 no end"), std::string("%PDF-1.4 %%EOF"),
                                    tailWith("", "12a", 0), tailWith("", "", 0)}) {
        Input input(bytes);
        EXPECT_NO_THROW(input.context.SeekToCrossReferenceTable());
    }
}

// Asking for the size also moves reading back to the start: "abc" was already taken, yet both
// tokens are read afterwards. Code that asks in the middle of parsing has to restore its own
// position.
TEST(ParsingContextTest, StreamSize) {
    Input empty("");
    EXPECT_EQ(0, empty.context.GetStreamSize());
    EXPECT_FALSE(empty.context.NextToken(true));
    Input some("abc def");
    ASSERT_TRUE(some.context.NextToken(true));
    EXPECT_EQ(7, some.context.GetStreamSize());
    EXPECT_EQ((Tokens{"abc", "def"}), allTokens(some.context));
}

TEST(ParsingContextTest, FindStreamDataLength) {
    struct Case {
        std::string input;
        int64_t length;
    };
    const std::vector<Case> cases = {
        {"DATA\r\nendstream", 4},
        {"DATA\nendstream", 4},
        {"DATA\rendstream", 4},
        {"DATAendstream", 4},
        {"\nendstream", 0},
        {"endstream", 0},
        {"DA\n\nendstream", 3},
        {"no keyword", -1},
    };
    for (const Case& c : cases) {
        // The three bytes in front show that the argument is the offset where the data starts and
        // that the length counts from there. One line end before the keyword is left out, so "DA",
        // LF, LF gives 3: the first LF is data. Without the keyword the result is -1.
        Input input("XYZ" + c.input);
        EXPECT_EQ(c.length, input.context.FindStreamDataLength(3)) << c.input;
    }
    // The keyword across a block boundary.
    std::string big(ParsingContext::BufferSize - 4, 'd');
    // The line feed stands at BufferSize - 4, so "end" closes the first block and "stream" opens
    // the second. The line feed is still left out of the length.
    Input input(big + "\nendstream");
    EXPECT_EQ(static_cast<int64_t>(big.size()), input.context.FindStreamDataLength(0));
}

// An empty user password counts as a password that was set, which differs from none having been
// given. The rest pins the state of a new context: references are bound, the other flags are off,
// and a resource lookup yields nothing.
TEST(ParsingContextTest, PasswordsAndFlags) {
    Input input("");
    ParsingContext& context = input.context;
    EXPECT_FALSE(context.HasUserPassword());
    context.SetUserPassword("");
    EXPECT_TRUE(context.HasUserPassword());
    EXPECT_FALSE(context.HasOwnerPassword());
    EXPECT_TRUE(context.IsBindingReferences());
    EXPECT_FALSE(context.IsQuiet());
    EXPECT_FALSE(context.IsDecrypting());
    EXPECT_FALSE(context.IsHeaderValid());
    EXPECT_FALSE(context.IsEncrypted());
    EXPECT_FALSE(context.IsRecoveringStreamLengths());
    EXPECT_FALSE(context.GetResource("F1", "Font"));
}
