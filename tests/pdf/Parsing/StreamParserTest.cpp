/*
 * Feeds short PDF fragments to StreamParser and ObjectsParser through a ParsingContext and checks
 * which object comes back, which bytes its data source yields and where the context stands
 * afterwards. Most input is a string in memory, whose stream data is expected in a
 * MemoryDataSource; one test reads a real file and expects a FileRefDataSource that points into
 * it. A Document is attached where a case needs one, to look up a Length given as a reference or
 * to receive the links flag. The filter test passes parsed dictionaries straight to the static
 * resolving functions, without stream data.
 */
#include "pdf/Parsing/StreamParser.h"

#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/FileRefDataSource.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Filters/DCTDecodeParameters.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Filters/FlateParameters.h"
#include "pdf/Parsing/ObjectsParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace PDF;

namespace {

// The context is built on the stream member, so stream has to stay declared before it: members are
// initialised in the order of their declaration, whatever the initialiser list says.
struct Input {
    explicit Input(const std::string& bytes) : stream(bytes), context(stream) {}
    std::istringstream stream;
    ParsingContext context;
};

// Rewinds before copying, so the result does not depend on how far the source was read earlier.
std::string dataOf(const std::shared_ptr<Stream>& stream) {
    std::ostringstream bytes;
    stream->GetDataSource()->RewindInput();
    stream->GetDataSource()->CopyDataTo(bytes);
    return bytes.str();
}

// Gives an empty string when NextToken reports no further token, so comparing with "" shows that
// the input is used up.
std::string nextToken(ParsingContext& context) {
    return context.NextToken(true) ? context.GetCurrentToken() : std::string();
}

} // namespace

// To tell a dictionary from a stream the parser has to look at what follows it. Here that is
// endobj, which must still be the next token the caller gets.
TEST(StreamParserTest, DictionaryWithoutStreamKeyword) {
    Input input("<</A 1>> endobj");
    auto value = StreamParser().ParseObject(input.context);
    ASSERT_TRUE(ObjectCast<Dictionary>(value));
    EXPECT_FALSE(ObjectCast<Stream>(value));
    EXPECT_EQ("endobj", nextToken(input.context));
}

TEST(StreamParserTest, DataLengthsAndClosingKeyword) {
    VytTest::EnsureLog();
    struct Case {
        std::string input;
        std::string data; // "-" for no stream
    };
    // Traced: in the third case one LF ends the keyword line and the second is already data, so
    // four bytes give LF, A, T, A. Length 6 would end two bytes inside endstream, so the search
    // decides and gives DATA; Length 2 stops short of the keyword and ends the same way. With -1
    // the search drops the single line end before endstream but keeps the one between DA and TA.
    const std::vector<Case> cases = {
        {"<</Length 4>>stream\r\nDATA\r\nendstream", "DATA"},
        {"<</Length 4>>stream\nDATA\nendstream", "DATA"},
        {"<</Length 4>>stream\n\nATA\nendstream", "\nATA"},
        {"<</Length 4>>stream\r\n\r\nTA endstream", "\r\nTA"},
        {"<</Length 0>>stream\nendstream", ""},
        // One byte into the keyword is tolerated.
        {"<</Length 5>>stream\nDATAendstream", "DATAe"},
        // A Length that misses "endstream" is replaced by the searched one.
        {"<</Length 6>>stream\nDATAendstream", "DATA"},
        {"<</Length 2>>stream\nDATA\r\nendstream", "DATA"},
        {"<</Length 400>>stream\nDATA\rendstream", "DATA"},
        {"<</Length -1>>stream\nDA\nTA\nendstream", "DA\nTA"},
        {"<</Length 2>>stream\nDATA no keyword", "-"},
        // Without a Length (and outside a recovery pass) there is no stream.
        {"<<>>stream\nDATA\nendstream", "-"},
        {"<</Length/Four>>stream\nDATA\nendstream", "-"},
    };
    for (const Case& c : cases) {
        Input input(c.input);
        auto stream = ObjectCast<Stream>(StreamParser().ParseObject(input.context));
        // The dash marks failure because empty data is a valid result, as Length 0 shows.
        if (c.data == "-") {
            EXPECT_FALSE(stream) << c.input;
            continue;
        }
        ASSERT_TRUE(stream) << c.input;
        EXPECT_EQ(c.data, dataOf(stream)) << c.input;
        EXPECT_TRUE(ObjectCast<MemoryDataSource>(stream->GetDataSource())) << c.input;
        // No token is left, so endstream was consumed with the data, also where the Length was
        // replaced.
        EXPECT_EQ("", nextToken(input.context)) << c.input;
    }
}

// Two objects are read in turn from one context. The first has a correct Length; the second claims
// 99 bytes, which runs past the end of the file.
TEST(StreamParserTest, FileBackedDataStaysInTheFile) {
    const std::string path = VytTest::TempDir() + "/streams.bin";
    // The five data bytes are LF, B, CR, C, LF. They start and end with line-end bytes right
    // beside those that belong to the syntax, so trimming or a text-mode conversion would change
    // them.
    const std::string first = "1 0 obj <</Length 5>>stream\r\n\nB\rC\n\r\nendstream endobj\n";
    const std::string second = "2 0 obj <</Length 99>>stream\nXYZ\nendstream endobj";
    {
        // The inner scope closes the file, and so flushes it, before it is opened for reading.
        std::ofstream file(path, std::ios::binary);
        file << first << second;
    }
    std::ifstream file(path, std::ios::binary);
    ParsingContext context(file);
    context.SetFileName(path);
    // Skips the object number, the generation and obj, so that the parser starts at the value
    // itself.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(context.NextToken(true));
    context.SetCurrentObject(1, 0);
    auto stream = ObjectCast<Stream>(ObjectsParser().ParseObject(context));
    ASSERT_TRUE(stream);
    auto source = ObjectCast<FileRefDataSource>(stream->GetDataSource());
    ASSERT_TRUE(source);
    EXPECT_EQ(path, source->GetPath());
    // The index found is that of the s in the keyword; six letters, CR and LF follow, so the data
    // starts 8 bytes on. As first opens the file, its string index is also the file offset.
    EXPECT_EQ(static_cast<int64_t>(first.find("stream") + 8), source->GetOffset());
    EXPECT_EQ(5, source->GetSize());
    EXPECT_EQ(1, source->GetObjectNumber());
    EXPECT_EQ("\nB\rC\n", dataOf(stream));
    EXPECT_EQ("endobj", nextToken(context));

    // endobj was read just above, so these three tokens are the header of the second object.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(context.NextToken(true));
    auto corrected = ObjectCast<Stream>(ObjectsParser().ParseObject(context));
    ASSERT_TRUE(corrected);
    // X, Y and Z count; the LF before endstream does not.
    EXPECT_EQ(3, corrected->GetDataSource()->GetSize());
    EXPECT_EQ("XYZ", dataOf(corrected));
    EXPECT_EQ("endobj", nextToken(context));
}

TEST(StreamParserTest, LengthGivenAsReference) {
    VytTest::EnsureLog();
    auto document = Document::Create();
    document->Initialize();
    // The table chooses the object number, so the text of the reference is built from the object
    // it returns.
    auto length = document->GetCrossReferenceTable()->AddObject(Integer::Create(4));
    const std::string read = std::to_string(length->GetNumber()) + " 0 R";
    const std::string text = "stream\nDATA\nendstream";
    {
        Input input("<</Length " + read + ">>" + text);
        input.context.SetDocument(document);
        auto stream = ObjectCast<Stream>(StreamParser().ParseObject(input.context));
        ASSERT_TRUE(stream);
        EXPECT_EQ("DATA", dataOf(stream));
    }
    // A length object not read yet fails the stream, unless in a final
    // recovery pass.
    for (bool recovering : {false, true}) {
        // Only the pass with recovering set gives a stream, and its data still ends before
        // endstream although no length could be read.
        Input input("<</Length 77 0 R>>" + text);
        input.context.SetDocument(document);
        input.context.SetRecoveringStreamLengths(recovering);
        auto stream = ObjectCast<Stream>(StreamParser().ParseObject(input.context));
        EXPECT_EQ(recovering, static_cast<bool>(stream));
        if (stream) {
            EXPECT_EQ("DATA", dataOf(stream));
        }
    }
}

TEST(StreamParserTest, AnyDictionaryWithAnFEntryMarksLinks) {
    // Neither the type of the value nor the depth matters: F is a number in the first text and a
    // string in a nested dictionary in the second. Each text gets its own document, since a flag
    // set by the first would hide a failure of the second.
    for (const std::string text : {"<</F 4/Subtype/Link>>", "<</A <</F (file.pdf)>> >>"}) {
        auto document = Document::Create();
        Input input(text);
        input.context.SetDocument(document);
        ASSERT_TRUE(ObjectsParser().ParseObject(input.context));
        EXPECT_TRUE(document->ContainsLinks()) << text;
    }
    // The counter-check: a flag that was true from the start would pass the loop above.
    auto document = Document::Create();
    Input input("<</G 4>>");
    input.context.SetDocument(document);
    ASSERT_TRUE(ObjectsParser().ParseObject(input.context));
    EXPECT_FALSE(document->ContainsLinks());
}

TEST(StreamParserTest, FiltersAndParameters) {
    struct Case {
        std::string dictionary;
        std::vector<FilterType> kinds;
    };
    // An unknown name drops out without taking its neighbours along, and the rest keep their
    // order. A Filter that is a number, or none at all, gives an empty list and no failure.
    const std::vector<Case> cases = {
        {"<</Filter/FlateDecode>>", {FilterType::FlateDecode}},
        {"<</Filter[/FlateDecode/DCTDecode]>>", {FilterType::FlateDecode, FilterType::DCTDecode}},
        {"<</Filter/NoSuchFilter>>", {}},
        {"<</Filter[/ASCII85Decode /NoSuch /FlateDecode]>>", {FilterType::ASCII85Decode, FilterType::FlateDecode}},
        {"<</Filter 5>>", {}},
        {"<<>>", {}},
    };
    for (const Case& c : cases) {
        Input input(c.dictionary);
        auto dictionary = ObjectCast<Dictionary>(ObjectsParser().ParseObject(input.context));
        ASSERT_TRUE(dictionary) << c.dictionary;
        std::vector<std::shared_ptr<Filter>> filters;
        StreamParser::ResolveFilters(dictionary, filters, false);
        std::vector<FilterType> kinds;
        for (const auto& filter : filters) {
            kinds.push_back(filter->GetType());
            EXPECT_TRUE(filter->IsEncoded());
        }
        EXPECT_EQ(c.kinds, kinds) << c.dictionary;
    }

    // DecodeParms runs parallel to Filter: null at the first place leaves FlateDecode without
    // parameters, and the dictionary at the second goes to DCTDecode. Its keys are not DCT ones,
    // so the colour transform keeps its default.
    Input input("<</Filter[/FlateDecode/DCTDecode]/DecodeParms[null<</Predictor 12/Columns 5>>]>>");
    auto dictionary = ObjectCast<Dictionary>(ObjectsParser().ParseObject(input.context));
    ASSERT_TRUE(dictionary);
    std::vector<std::shared_ptr<Filter>> filters;
    StreamParser::ResolveFilters(dictionary, filters, false);
    ASSERT_EQ(2u, filters.size());
    EXPECT_FALSE(filters[0]->GetParameters());
    auto dct = ObjectCast<DCTDecodeParameters>(filters[1]->GetParameters());
    ASSERT_TRUE(dct);
    EXPECT_EQ(DCTDecodeParameters::Create()->GetColorTransform(), dct->GetColorTransform());

    // A single filter takes a single dictionary. Colors is a name where a number belongs, so it
    // keeps the default while the two numbers beside it are used.
    Input single("<</Filter/FlateDecode/DecodeParms<</Predictor 12/Columns 5/Colors/Three>>>>");
    dictionary = ObjectCast<Dictionary>(ObjectsParser().ParseObject(single.context));
    ASSERT_TRUE(dictionary);
    // The vector still holds the two filters of the previous call, and the count below is about
    // this call alone.
    filters.clear();
    StreamParser::ResolveFilters(dictionary, filters, false);
    ASSERT_EQ(1u, filters.size());
    auto flate = ObjectCast<FlateParameters>(filters[0]->GetParameters());
    ASSERT_TRUE(flate);
    EXPECT_EQ(12, flate->GetPredictor());
    EXPECT_EQ(5, flate->GetColumns());
    // Compared with a freshly created object, so the test does not repeat the default as a number.
    EXPECT_EQ(FlateParameters::Create()->GetColors(), flate->GetColors());

    // Without a dictionary the result is null, not a set of defaults; ASCIIHexDecode gives null
    // even with one.
    EXPECT_FALSE(StreamParser::ResolveFilterParameters(FilterType::FlateDecode, nullptr, false));
    EXPECT_FALSE(StreamParser::ResolveFilterParameters(FilterType::ASCIIHexDecode, Dictionary::Create(), false));
}
