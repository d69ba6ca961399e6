/*
 * Checks the exact bytes that PDF objects are written as, comparing whole strings so that a
 * changed space or line end shows. Values are either built in code or parsed from text, then
 * passed through one helper that writes them to a string; the compressed stream goes further and
 * is parsed and decoded again. Writing a stream also stores its data length in the integer behind
 * Length, so the tests read that integer only after generating.
 */
#include "pdf/Generating/ObjectsGenerator.h"

#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Content.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Generating/ContentGenerator.h"
#include "pdf/Generating/IndirectObjectGenerator.h"
#include "pdf/Generating/StreamGenerator.h"
#include "pdf/Parsing/ObjectsParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace PDF;

namespace {

std::string generate(const std::shared_ptr<Object>& value) {
    std::ostringstream output;
    ObjectsGenerator(output).Generate(value);
    return output.str();
}

std::shared_ptr<Object> parse(const std::string& text) {
    std::istringstream input(text);
    ParsingContext context(input);
    return ObjectsParser().ParseObject(context);
}

// The rewind follows the write, so that a reader starts at the first byte.
std::shared_ptr<MemoryDataSource> memoryWith(const std::string& bytes) {
    auto source = MemoryDataSource::Create();
    source->GetOutputStream() << bytes;
    source->RewindInput();
    return source;
}

} // namespace

TEST(ObjectsGeneratorTest, BuiltValues) {
    auto dictionary = Dictionary::Create();
    dictionary->Set("Filter", Name::Create("FlateDecode"));
    dictionary->Set("Length", Reference::Create(12, 0));
    // A key and its value are parted by one space, while the next key needs none because its slash
    // already ends the value before it.
    EXPECT_EQ("<</Filter /FlateDecode/Length 12 0 R>>", generate(dictionary));

    auto xobject = Dictionary::Create();
    xobject->Set("Length", Integer::Create(42));
    xobject->Set("Type", Name::Create("XObject"));
    EXPECT_EQ("<</Length 42/Type /XObject>>", generate(xobject));

    // Keys and names are written in name syntax; escapes read stay as read.
    auto names = Dictionary::Create();
    // A space is byte 0x20 and the parentheses are 0x28 and 0x29, hence A#20B and C#28D#29. The #
    // in E#20F is not escaped a second time into #23.
    names->Set("A B", Name::Create("C(D)"));
    names->Set("E#20F", Name::Create("G#20H"));
    EXPECT_EQ("<</A#20B /C#28D#29/E#20F /G#20H>>", generate(names));

    auto array = Array::Create();
    EXPECT_EQ("[]", generate(array));
    array->Add(Integer::Create(1));
    array->Add(Real::Create(0.5f));
    // The lone parenthesis has no partner, so without the backslash a reader would run past the
    // end of this string.
    array->Add(CharString::Create(std::string("a(b")));
    array->Add(Array::Create());
    EXPECT_EQ("[1 0.5 (a\\(b) []]", generate(array));

    auto indirect = IndirectObject::Create(5, 0);
    indirect->SetObject(Integer::Create(3));
    std::ostringstream output;
    IndirectObjectGenerator(output).Generate(indirect);
    EXPECT_EQ("5 0 obj\r3\rendobj\r", output.str());
}

TEST(ObjectsGeneratorTest, ParsedValuesWrittenBack) {
    struct Case {
        std::string input;
        std::string output;
    };
    // Odd spellings settle into one form: a repeated key keeps its last value, 1 2 R stays one
    // reference, and the odd digit count of 4a4 is filled up with a 0. 4294967297 is 2^32 + 1, too
    // large for a 32-bit integer; as a single-precision real it rounds to 2^32.
    const std::vector<Case> cases = {
        {"<</Type/Page>>", "<</Type /Page>>"},
        {"<< /A 1 /A 2 >>", "<</A 2>>"},
        {"[1 2 R]", "[1 2 R]"},
        {"[ 1  2  3 ]", "[1 2 3]"},
        {"/A#20B", "/A#20B"},
        {"<4a4>", "<4A40>"},
        {"(100% done)", "(100% done)"},
        {"-.5", "-0.5"},
        {"4294967297", "4294967296.0"},
        {"<</K[true false null]/S(x)>>", "<</K [true false null]/S (x)>>"},
    };
    for (const Case& c : cases) {
        auto value = parse(c.input);
        // Generating a null value throws, so a failed parse has to stop here, with its input in
        // the message.
        ASSERT_TRUE(value) << c.input;
        EXPECT_EQ(c.output, generate(value)) << c.input;
    }
}

TEST(ObjectsGeneratorTest, FailuresReachTheCaller) {
    EXPECT_THROW(generate(nullptr), CommonUtils::Exception);
    std::ostringstream output;
    EXPECT_THROW(StreamGenerator(output).Generate(nullptr), CommonUtils::Exception);
    EXPECT_THROW(IndirectObjectGenerator(output).Generate(nullptr), CommonUtils::Exception);
    // A filter without an encoder fails the stream.
    auto source = memoryWith("data");
    // The false marks the filter as not yet applied to the bytes, so writing has to encode them.
    source->AddFilter(Filter::Create(FilterType::DCTDecode, false));
    auto stream = Stream::Create();
    stream->SetDataSource(source);
    EXPECT_THROW(generate(stream), CommonUtils::Exception);
}

TEST(ObjectsGeneratorTest, StreamDataAndItsLength) {
    auto length = Integer::Create(0);
    auto stream = Stream::Create();
    stream->SetDataSource(memoryWith("abc"));
    stream->Set("Length", Integer::Create(99));
    // As the writer does: Length refers to an integer written later.
    auto lengthReference = Reference::Create(7, 0);
    // The reference carries the integer in memory, which lets the writer update it although only 7
    // 0 R appears in the output.
    lengthReference->SetObject(length);
    stream->Remove("Length");
    stream->Set("Length", lengthReference);
    EXPECT_EQ("<</Length 7 0 R>>\rstream\r\nabc\r\nendstream\r", generate(stream));
    // Only the bytes of abc count; the line end before endstream does not.
    EXPECT_EQ(3, length->GetValue());
}

TEST(ObjectsGeneratorTest, FiltersStillToApplyAreAppliedOnWrite) {
    // A run of 2000 equal bytes deflates to far fewer than 100, so the length below tells encoded
    // data from raw.
    const std::string text(2000, 'x');
    auto source = memoryWith(text);
    source->AddFilter(Filter::Create(FilterType::FlateDecode, false));
    auto stream = Stream::Create();
    stream->SetDataSource(source);
    auto length = Integer::Create(0);
    auto reference = Reference::Create(9, 0);
    reference->SetObject(length);
    stream->Remove("Length");
    stream->Set("Length", reference);
    const std::string written = generate(stream);
    EXPECT_LT(length->GetValue(), 100);

    // Read back with the length in place, the data decodes to the text.
    std::string readable = written;
    // The parse helper has no document in which to find object 9, so the number itself replaces
    // the reference. The dictionary precedes the data, so the first match is the Length entry,
    // five characters long.
    readable.replace(readable.find("9 0 R"), 5, std::to_string(length->GetValue()));
    auto read = ObjectCast<Stream>(parse(readable));
    ASSERT_TRUE(read);
    auto decoded = MemoryDataSource::Create();
    DataSourceDecoder().Decode(read->GetDataSource(), decoded);
    EXPECT_EQ(text, std::string(decoded->GetData().begin(), decoded->GetData().end()));
}

TEST(ObjectsGeneratorTest, ContentOperations) {
    auto identity = std::vector<std::shared_ptr<Object>>{Integer::Create(1), Integer::Create(0), Integer::Create(0),
                                                         Integer::Create(1), Integer::Create(0), Integer::Create(0)};
    auto content = Content::Create(nullptr);
    content->AddOperation("q");
    content->AddOperation("cm", identity);
    content->AddOperation("Q");
    auto kerned = Array::Create();
    kerned->Add(CharString::Create(std::string("AV")));
    kerned->Add(Integer::Create(-80));
    content->AddOperation("TJ", kerned);
    std::ostringstream output;
    ContentGenerator(output).Generate(content);
    // Operands come before their operator, and a carriage return ends each operation.
    EXPECT_EQ("q\r1 0 0 1 0 0 cm\rQ\r[(AV) -80] TJ\r", output.str());
}
