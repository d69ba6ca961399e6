/*
 * Feeds short byte strings to the object parser and checks what comes back, what stays in the
 * input and what is marked on the document. An Input owns the bytes and the context over them,
 * parse() takes the next value from that context, and describe() turns the value into text that a
 * table row can name. The reading position lives in the context, so successive parse() calls on
 * one Input walk through its values until an empty pointer comes back. One test also writes a PDF
 * file and runs the qpdf command line tool, which must therefore be installed where the tests run.
 */
#include "pdf/Parsing/ObjectsParser.h"

#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Null.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Parsing/IntegerParser.h"
#include "pdf/Parsing/NameParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include "ReaderTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace PDF;

namespace {

// The stream is declared before the context because members are constructed in declaration order:
// the context is built over a stream that already exists, and is destroyed before it.
struct Input {
    explicit Input(const std::string& bytes) : stream(bytes), context(stream) {}
    std::istringstream stream;
    ParsingContext context;
};

// A new parser serves each call, so nothing is carried from one value to the next except what the
// context holds.
std::shared_ptr<Object> parse(ParsingContext& context) {
    return ObjectsParser().ParseObject(context);
}

// A short description of a value: kind and content.
std::string describe(const std::shared_ptr<Object>& object) {
    // An empty pointer is how a failed parse or the end of the input shows. It differs from the
    // PDF value null, which is an object and is described as "null" below.
    if (!object)
        return "empty";
    if (auto value = ObjectCast<Integer>(object))
        return "int " + std::to_string(value->GetValue());
    // A stream prints six significant digits by default, and the expected texts depend on that:
    // 2147483648 becomes "2.14748e+09" and 12.5 stays "12.5". std::to_string would give a fixed
    // six decimals instead.
    if (auto value = ObjectCast<Real>(object)) {
        std::ostringstream text;
        text << "real " << value->GetValue();
        return text.str();
    }
    if (auto value = ObjectCast<Boolean>(object))
        return value->GetValue() ? "bool true" : "bool false";
    if (ObjectCast<Null>(object))
        return "null";
    if (auto value = ObjectCast<Name>(object))
        return "name " + value->GetValue();
    if (auto value = ObjectCast<CharString>(object))
        return "string " + value->GetBytes();
    // Hexadecimal strings get a prefix of their own, so a row fails if the parser returns the
    // right bytes as the wrong kind of string.
    if (auto value = ObjectCast<HexString>(object))
        return "hex " + value->ToString();
    if (auto value = ObjectCast<Reference>(object))
        return "ref " + std::to_string(value->GetNumber()) + " " + std::to_string(value->GetGeneration());
    // Elements are described recursively, with a comma between neighbours and none before the
    // first, so "[/A[(x)]<01>]" gives "[name A, [string x], hex <01>]".
    if (auto value = ObjectCast<Array>(object)) {
        std::string text = "[";
        for (int i = 0; i < value->GetSize(); ++i)
            text += (i ? ", " : "") + describe(value->Get(i, false));
        return text + "]";
    }
    // Entries appear in the order in which GetEntries() yields them, not the order of the input:
    // "/K" is written before "/D" in one row, yet D is expected first. A semicolon follows every
    // entry, the last one included.
    if (auto value = ObjectCast<Dictionary>(object)) {
        std::string text = "{";
        for (const auto& entry : value->GetEntries())
            text += entry.first + ": " + describe(entry.second) + ";";
        return text + "}";
    }
    // A kind without a branch above still gives a text, so a row meeting one fails with a readable
    // message.
    return "other";
}

// One row: the bytes to parse and the text that describe() must give for the first value in them.
struct ParseCase {
    std::string input;
    std::string expected;
};

} // namespace

// Only the first value of a row is parsed. What follows it is not compared, which is why "12 0
// obj" is expected as just "int 12" and "/A/B" as "name A".
TEST(ObjectsParserTest, ValueTable) {
    VytTest::EnsureLog();
    const std::vector<ParseCase> cases = {
        // Numbers.
        {"42", "int 42"},
        {"+5", "int 5"},
        {"-3", "int -3"},
        {"-", "int 0"},
        {"2147483647", "int 2147483647"},
        {"-2147483648", "int -2147483648"},
        // Outside the 32-bit range a number is a real.
        {"2147483648", "real 2.14748e+09"},
        {"4294967297", "real 4.29497e+09"},
        {"-99999999999", "real -1e+11"},
        {"12.5", "real 12.5"},
        {"-.5", "real -0.5"},
        {".25", "real 0.25"},
        {"1.2.3", "real 1.2"},
        {"5.", "real 5"},
        // References and integers.
        {"12 0 R", "ref 12 0"},
        {"12 0", "int 12"},
        {"12 0 obj", "int 12"},
        // Names keep the escapes they need; a needless one is read as its
        // byte, so that "/c#61" is the key "ca" and "/Mul#74iply" the blend
        // mode "Multiply". An escaped "#", a delimiter or a space stays.
        {"/Type", "name Type"},
        {"/A#20B", "name A#20B"},
        {"/c#61", "name ca"},
        {"/#54#79#70#65", "name Type"},
        {"/Mul#74iply", "name Multiply"},
        {"/a#2341", "name a#2341"},
        {"/a#2Fb#28", "name a#2Fb#28"},
        {"/F#3", "name F#3"},
        {"/F#zz1", "name F#zz1"},
        {"/", "name "},
        {"/A/B", "name A"},
        // Booleans and null.
        {"true", "bool true"},
        {"false", "bool false"},
        {"tru", "empty"},
        {"null", "null"},
        {"nul", "empty"},
        {"none", "empty"},
        // Tokens that end containers, and keywords.
        {"endobj", "empty"},
        {"]", "empty"},
        {">", "empty"},
        {"R", "empty"},
        {"", "empty"},
        // Literal strings.
        {"(abc)", "string abc"},
        {"(a\\)b)", "string a)b"},
        {"(a(b)c)", "string a(b)c"},
        {"(\\101)", "string A"},
        {"(\\0053)", "string \0053"},
        // The backslash of an escape that means nothing is dropped; an
        // escaped end of line adds nothing; an end of line is one LF.
        {"(\\q)", "string q"},
        {"(a\\\nb)", "string ab"},
        {"(a\\\r\nb)", "string ab"},
        {"(a\\\rb)", "string ab"},
        {"(a\r\nb)", "string a\nb"},
        {"(a\rb\n)", "string a\nb\n"},
        {"(\\n\\r\\t\\b\\f)", "string \n\r\t\b\f"},
        {"(a\\(b)", "string a(b"},
        {"(100% done)", "string 100% done"},
        {"( two  blanks )", "string  two  blanks "},
        {"(/Not <a> [name])", "string /Not <a> [name]"},
        {"()", "string "},
        {"(unclosed", "empty"},
        // Hexadecimal strings.
        {"<4A4B>", "hex <4A4B>"},
        {"<4a 4b>", "hex <4A4B>"},
        {"<4A4>", "hex <4A40>"},
        {"<>", "hex <>"},
        {"<4G>", "empty"},
        {"<4A", "empty"},
        // Arrays.
        {"[1 2 R]", "[ref 1 2]"},
        {"[1 2 3]", "[int 1, int 2, int 3]"},
        {"[1 2]", "[int 1, int 2]"},
        {"[]", "[]"},
        {"[/A[(x)]<01>]", "[name A, [string x], hex <01>]"},
        {"[1 % comment\n 2]", "[int 1, int 2]"},
        {"[1 2", "empty"},
        {"[1 endobj]", "empty"},
        // Dictionaries.
        {"<</Type/Page>>", "{Type: name Page;}"},
        {"<</A 1/A 2>>", "{A: int 2;}"},
        // An entry whose value is null is an entry the dictionary lacks; a
        // null in an array keeps its place.
        {"<< /K [1 2] /D << /E null >> >>", "{D: {};K: [int 1, int 2];}"},
        {"<</A 1/A null/B 2>>", "{B: int 2;}"},
        {"<</A [null 1]>>", "{A: [null, int 1];}"},
        {"<<>>", "{}"},
        {"<</A>>", "empty"},
        {"<<1 2>>", "empty"},
        {"<</A 1>", "empty"},
    };
    // Every row gets a new Input, so tokens left over by one row cannot reach the next. The input
    // is added to the failure message because the descriptions alone do not identify the row.
    for (const ParseCase& c : cases) {
        Input input(c.input);
        EXPECT_EQ(c.expected, describe(parse(input.context))) << c.input;
    }
}

// Literal strings read as qpdf reads the same bytes: the strings go into one
// array object of a file, qpdf prints that object with its own escapes
// (which mean one thing to every reader), and both readings are compared.
TEST(ObjectsParserTest, LiteralStringsAsQpdfReadsThem) {
    VytTest::EnsureLog();
    // The list mixes escaped and bare line ends with octal escapes of different lengths. An octal
    // escape takes at most three digits, so "\1012" is the letter A followed by "2", and "\7\77x"
    // is the bytes 7 and 63 followed by "x".
    const std::vector<std::string> strings = {
        "(plain)", "(a\\\nb)", "(a\\\r\nb)", "(a\\\rb)", "(a\\\r\rb)",
        "(a\nb)", "(a\rb)", "(a\r\nb)", "(a\r\r\nb)", "(a\n\rb)",
        "(\\q\\z)", "(\\/x)", "(\\%\\ )", "(\\8\\9)", "(\\0053)",
        "(\\101\\1012)", "(a\\\\b)", "(n(e)st)", "(\\(\\))", "(\\n\\r\\t\\b\\f)",
        "(\\\n\\\n)", "(end\\\r)", "(\\7\\77x)", "(\r\n)", "(100% \\\n done)"};
    // The same text serves twice: as the body of object 3 in the file that qpdf reads, and
    // directly as input for the parser under test.
    std::string array = "[";
    for (const std::string& text : strings)
        array += text + "\n";
    array += "]";
    // The catalog and the empty page tree make a complete small file around the array. Nothing
    // refers to object 3, which is fetched by its number.
    ReaderTest::FileBuilder file("%PDF-1.4\n");
    file.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    file.Object(2, "<</Type /Pages /Count 0 /Kids []>>");
    file.Object(3, array);
    // The table must come after the objects, because it lists the offsets the builder noted while
    // writing them. Its own offset then goes into the startxref part.
    const int64_t table = file.Table({0, 1, 2, 3}, "/Size 4 /Root 1 0 R");
    file.StartXRef(table);
    const std::string path = VytTest::TempDir() + "/strings.pdf";
    // Binary mode keeps the CR and LF bytes and the recorded offsets as they are. The temporary
    // stream is closed at the end of this statement, so the file is complete on disk before qpdf
    // opens it.
    std::ofstream(path, std::ios::binary) << file.Bytes();

    // popen starts a shell, so it succeeds even when qpdf is not installed. That case shows up
    // later as a non-zero exit status from pclose. Error output is discarded to keep it out of the
    // test's output.
    FILE* pipe = popen(("qpdf --show-object=3 '" + path + "' 2>/dev/null").c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string shown;
    char buffer[4096];
    size_t count;
    // The count is passed to append because the output may hold NUL bytes, at which a plain C
    // string would end.
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        shown.append(buffer, count);
    ASSERT_EQ(pclose(pipe), 0) << shown;

    // Both texts go through the same parser. They differ in how the strings are escaped, so equal
    // bytes mean that the original escapes were understood as qpdf understands them.
    Input ours(array);
    Input theirs(shown);
    auto read = ObjectCast<Array>(parse(ours.context));
    auto qpdf = ObjectCast<Array>(parse(theirs.context));
    ASSERT_TRUE(read);
    ASSERT_TRUE(qpdf) << shown;
    // The sizes are checked before the elements because one string swallowed or split by a wrong
    // escape would shift all later indexes and make the comparison below meaningless.
    ASSERT_EQ(read->GetSize(), static_cast<int>(strings.size()));
    ASSERT_EQ(qpdf->GetSize(), read->GetSize()) << shown;
    // qpdf may print a string in hexadecimal form, so both kinds are reduced to their bytes. The
    // last return spells out std::string because a lambda without a declared return type needs the
    // same type from all its returns.
    auto bytesOf = [](const std::shared_ptr<Object>& value) {
        if (auto literal = ObjectCast<CharString>(value))
            return literal->GetBytes();
        if (auto hex = ObjectCast<HexString>(value))
            return hex->GetBytes();
        return std::string("(not a string)");
    };
    for (int i = 0; i < read->GetSize(); ++i)
        EXPECT_EQ(bytesOf(read->Get(i, false)), bytesOf(qpdf->Get(i, false))) << strings[static_cast<size_t>(i)];
}

// Two contexts start on equal bytes and one of them goes through a failing parse. Draining both
// must then give the same tokens, so a caller can try another reading after a failure. In "[1 2
// endobj]" the bracket and two numbers were already read when the parse fails, and they must come
// back too.
TEST(ObjectsParserTest, FailedParseLeavesEveryTokenInPlace) {
    VytTest::EnsureLog();
    for (const std::string text : {"[1 (abc", "<</A 1 /B", "endobj", "<4G>", "[1 2 endobj]"}) {
        Input input(text);
        Input reference(text);
        EXPECT_FALSE(parse(input.context)) << text;
        std::vector<std::string> left;
        std::vector<std::string> expected;
        while (input.context.NextToken(true))
            left.push_back(input.context.GetCurrentToken());
        while (reference.context.NextToken(true))
            expected.push_back(reference.context.GetCurrentToken());
        EXPECT_EQ(expected, left) << text;
    }
}

// A number may begin a reference, so the parser has to look ahead. After "12" it finds "0" and
// then "(" instead of "R", so it returns 12 and leaves the 0 for the next call. "7 0 R" completes
// the pattern and is taken as one value.
TEST(ObjectsParserTest, ValuesFollowEachOther) {
    VytTest::EnsureLog();
    Input input("12 0 (a b) 7 0 R /N");
    ParsingContext& context = input.context;
    EXPECT_EQ("int 12", describe(parse(context)));
    EXPECT_EQ("int 0", describe(parse(context)));
    EXPECT_EQ("string a b", describe(parse(context)));
    EXPECT_EQ("ref 7 0", describe(parse(context)));
    EXPECT_EQ("name N", describe(parse(context)));
    EXPECT_EQ("empty", describe(parse(context)));
}

// Inputs that parse and inputs that fail are both tried, since the flag must survive either way
// out. Both starting values are needed: a parser that merely cleared the flag at the end would
// pass with false and fail with true.
TEST(ObjectsParserTest, QuietFlagIsRestored) {
    VytTest::EnsureLog();
    for (bool quiet : {false, true}) {
        for (const std::string text : {"12 0 R", "-5", "<4A>", "<</A 1>>", "[1", "<4G>"}) {
            Input input(text);
            input.context.SetQuiet(quiet);
            parse(input.context);
            EXPECT_EQ(quiet, input.context.IsQuiet()) << text;
        }
    }
}

TEST(ObjectsParserTest, IntegerReaders) {
    {
        // ReadUnsigned refuses the sign of "+7" and leaves the token in place, which is why the
        // ReadInt after it still reads 7.
        Input input("-7 +7 7");
        int32_t value = 0;
        ASSERT_TRUE(IntegerParser::ReadInt(input.context, value));
        EXPECT_EQ(-7, value);
        EXPECT_FALSE(IntegerParser::ReadUnsigned(input.context, value));
        ASSERT_TRUE(IntegerParser::ReadInt(input.context, value));
        EXPECT_EQ(7, value);
        ASSERT_TRUE(IntegerParser::ReadUnsigned(input.context, value));
        EXPECT_EQ(7, value);
    }
    {
        // The first number needs more than 32 bits. The second is padded with zeros and must be
        // read as decimal 17, where an octal reading would give 15. The third is one above the
        // 32-bit maximum: the 32-bit reader refuses it without consuming it, and the 64-bit reader
        // then takes it.
        Input input("12345678901 0000000017 2147483648");
        int64_t offset = 0;
        ASSERT_TRUE(IntegerParser::ReadUnsigned64(input.context, offset));
        EXPECT_EQ(12345678901LL, offset);
        ASSERT_TRUE(IntegerParser::ReadUnsigned64(input.context, offset));
        EXPECT_EQ(17, offset);
        int32_t value = 0;
        EXPECT_FALSE(IntegerParser::ReadUnsigned(input.context, value));
        ASSERT_TRUE(IntegerParser::ReadUnsigned64(input.context, offset));
        EXPECT_EQ(2147483648LL, offset);
    }
}

// "Type" has no leading slash, so reading it as a name throws. The test takes that token itself to
// reach "/Page", which is returned without its slash. The last call shows that the end of the
// input throws as well.
TEST(ObjectsParserTest, ReadNameThrowsAndGivesTheTokenBack) {
    Input input("Type /Page");
    EXPECT_THROW(NameParser::ReadName(input.context), std::exception);
    ASSERT_TRUE(input.context.NextToken(true));
    EXPECT_EQ("Type", input.context.GetCurrentToken());
    EXPECT_EQ("Page", NameParser::ReadName(input.context));
    EXPECT_THROW(NameParser::ReadName(input.context), std::exception);
}

// The number comes from the entry that AddObject returns, so the test does not depend on how
// numbers are assigned. With binding on or off, the reference must lead to the very object that
// was added, since the comparison is of pointers. Number 500 is not in the table: a reference
// still results, but its object is empty.
TEST(ObjectsParserTest, ReferencesBindToTheDocumentsObjects) {
    auto document = Document::Create();
    document->Initialize();
    auto held = Integer::Create(99);
    auto added = document->GetCrossReferenceTable()->AddObject(held);
    const std::string text = std::to_string(added->GetNumber()) + " 0 R 500 0 R";
    for (bool bind : {true, false}) {
        Input input(text);
        input.context.SetDocument(document);
        input.context.SetBindingReferences(bind);
        auto reference = ObjectCast<Reference>(parse(input.context));
        ASSERT_TRUE(reference);
        EXPECT_EQ(added->GetNumber(), reference->GetNumber());
        EXPECT_EQ(held, reference->GetObject());
        auto missing = ObjectCast<Reference>(parse(input.context));
        ASSERT_TRUE(missing);
        EXPECT_FALSE(missing->GetObject());
    }
}

// The flags belong to the document, so each row creates a new one. The row with "/Subtype/Action"
// shows that the value counts under the Type key and not under another.
TEST(ObjectsParserTest, DictionaryTypesMarkTheDocument) {
    VytTest::EnsureLog();
    struct Case {
        std::string input;
        bool actions;
        bool opi;
    };
    const std::vector<Case> cases = {
        {"<</Type/Action/S/URI>>", true, false},
        {"<</Type/OPI/Version 2.0>>", false, true},
        {"<</Type/Page>>", false, false},
        {"<</Subtype/Action>>", false, false},
        // Once actions are seen, no dictionary is checked any more.
        {"<</Type/Action>> <</Type/OPI>>", true, false},
        {"<</Type/OPI>> <</Type/Action>>", true, true},
    };
    for (const Case& c : cases) {
        auto document = Document::Create();
        Input input(c.input);
        input.context.SetDocument(document);
        // Parses until an empty result, so rows with two dictionaries have both read, in order.
        // The order matters: OPI before Action sets both flags, while Action before OPI sets just
        // the first.
        while (parse(input.context)) {
        }
        EXPECT_EQ(c.actions, document->ContainsActions()) << c.input;
        EXPECT_EQ(c.opi, document->ContainsOPI()) << c.input;
    }
}
