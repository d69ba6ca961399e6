/*
 * Checks how a Stream keeps its dictionary entries in step with its data source. SetDataSource
 * rewrites Length, Filter and DecodeParms from the source, while creating a stream from a
 * dictionary and a source keeps the entries as they were read. The helpers build memory sources
 * and turn entries into short texts, so that table rows can state the expected result. The
 * remaining tests cover swapping the Length object and copying a stream together with its data.
 */
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Filters/DCTDecodeParameters.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Filters/FlateParameters.h"
#include "pdf/Filters/LZWParameters.h"

#include "common/Exception.h"

#include <gtest/gtest.h>

using namespace PDF;

namespace {

// The bytes are stored as given and the filters are attached afterwards without being run, so
// "12345" still counts as 5 bytes under FlateDecode.
std::shared_ptr<MemoryDataSource> sourceWith(const std::string& bytes,
                                             std::vector<std::shared_ptr<Filter>> filters) {
    auto source = MemoryDataSource::Create();
    source->GetOutputStream() << bytes;
    source->SetFilters(filters);
    return source;
}

// A missing entry becomes "(none)", so a row can expect absence in the same way as a value.
std::string text(const std::shared_ptr<Object>& object) {
    return object ? object->ToString() : "(none)";
}

// "DecodeParms" as written: dictionaries shown by their entries.
std::string decodeParms(const Stream& stream) {
    auto value = stream.Get("DecodeParms", false, false);
    // An item that is not a dictionary falls back to its plain text, which is how an array place
    // without parameters shows as "null".
    auto show = [](const std::shared_ptr<Object>& item) {
        auto dictionary = ObjectCast<Dictionary>(item);
        if (!dictionary)
            return text(item);
        std::string out = "<<";
        for (const auto& entry : dictionary->GetEntries())
            out += " " + entry.first + "=" + entry.second->ToString();
        return out + " >>";
    };
    // One filter's parameters stand alone and those of several filters stand in an array, so the
    // brackets in the result tell the two forms apart.
    auto array = ObjectCast<Array>(value);
    if (!array)
        return show(value);
    std::string out = "[";
    for (int i = 0; i < array->GetSize(); ++i)
        out += " " + show(array->Get(i, false));
    return out + " ]";
}

// A lone filter is a bare name such as /FlateDecode; two give "[ /LZWDecode /FlateDecode ]" in the
// order in which the source holds them.
std::string filterNames(const Stream& stream) {
    auto value = stream.Get("Filter", false, false);
    auto array = ObjectCast<Array>(value);
    if (!array)
        return text(value);
    std::string out = "[";
    for (int i = 0; i < array->GetSize(); ++i)
        out += " " + array->Get(i, false)->ToString();
    return out + " ]";
}

} // namespace

TEST(Stream, EntriesDescribeTheDataSource) {
    // DCT parameters left as created yield no DecodeParms, while Flate parameters left as created
    // are written out in full.
    auto dct = DCTDecodeParameters::Create();
    auto predictor = FlateParameters::Create();
    // 12 and 5 differ from the default of 1, so the rows that use this object prove that its own
    // values are written.
    predictor->SetPredictor(12);
    predictor->SetColumns(5);
    // In an array, DecodeParms must line up with Filter by position, so a filter without
    // parameters gets null as its placeholder. If no filter has parameters, the entry is left out
    // altogether.
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<Filter>> filters;
        const char* filter;
        const char* parms;
    } cases[] = {
        {"no filter", {}, "(none)", "(none)"},
        {"Flate defaults",
         {Filter::Create(FilterType::FlateDecode, true, FlateParameters::Create())},
         "/FlateDecode",
         "<< BitsPerComponent=8 Colors=1 Columns=1 Predictor=1 >>"},
        {"DCT without a colour transform", {Filter::Create(FilterType::DCTDecode, true, dct)}, "/DCTDecode", "(none)"},
        {"Base64", {Filter::Create(FilterType::Base64, false)}, "/Base64", "(none)"},
        {"parameters for the second filter",
         {Filter::Create(FilterType::ASCIIHexDecode, false), Filter::Create(FilterType::FlateDecode, true, predictor)},
         "[ /ASCIIHexDecode /FlateDecode ]",
         "[ null << BitsPerComponent=8 Colors=1 Columns=5 Predictor=12 >> ]"},
        {"parameters for both",
         {Filter::Create(FilterType::LZWDecode, true, LZWParameters::Create()),
          Filter::Create(FilterType::FlateDecode, true, predictor)},
         "[ /LZWDecode /FlateDecode ]",
         "[ << BitsPerComponent=8 Colors=1 Columns=1 EarlyChange=1 Predictor=1 >> "
         "<< BitsPerComponent=8 Colors=1 Columns=5 Predictor=12 >> ]"},
        {"no parameters anywhere",
         {Filter::Create(FilterType::ASCII85Decode, true), Filter::Create(FilterType::FlateDecode, true)},
         "[ /ASCII85Decode /FlateDecode ]",
         "(none)"},
    };
    for (const Case& c : cases) {
        auto stream = Stream::Create();
        // Whatever was there before is rewritten.
        stream->Set("DecodeParms", Name::Create("stale"));
        stream->Set("Filter", Name::Create("stale"));
        stream->Set("Length", Integer::Create(999));
        // Type does not describe the data, so it must survive SetDataSource while the three
        // entries set above are replaced.
        stream->Set("Type", Name::Create("XObject"));
        stream->SetDataSource(sourceWith("12345", c.filters));
        EXPECT_EQ(filterNames(*stream), c.filter) << c.what;
        EXPECT_EQ(decodeParms(*stream), c.parms) << c.what;
        EXPECT_EQ(text(stream->Get("Length", false, false)), "5") << c.what;
        EXPECT_EQ(text(stream->Get("Type", false, false)), "/XObject");
    }
    EXPECT_THROW(Stream::Create()->SetDataSource(nullptr), CommonUtils::Exception);
}

TEST(Stream, ReadStreamsKeepTheirEntries) {
    auto dictionary = Dictionary::Create();
    // The source's filter has no parameters, so a rewrite would drop this entry; finding it
    // afterwards proves that nothing was rewritten.
    dictionary->Set("DecodeParms", Name::Create("JBIG2Globals-like"));
    dictionary->Set("Length", Integer::Create(3));
    auto source = sourceWith("abc", {Filter::Create(FilterType::JBIG2Decode, true)});
    auto stream = Stream::Create(dictionary, source);
    // The entries move into the stream and are not copied. The dictionary passed in is empty
    // afterwards, and the parent of a moved entry is the stream.
    EXPECT_TRUE(dictionary->IsEmpty());
    EXPECT_EQ(stream->GetDataSource(), source);
    EXPECT_EQ(text(stream->Get("DecodeParms", false, false)), "/JBIG2Globals-like");
    EXPECT_EQ(stream->Get("Length", false, false)->GetParent(), stream);
    // A stream also answers as a dictionary, so a check for Dictionary alone does not rule out a
    // stream.
    EXPECT_TRUE(stream->IsKindOf(ObjectType::Dictionary));
    EXPECT_TRUE(stream->IsKindOf(ObjectType::Stream));
    EXPECT_EQ(stream->ToString(), "Stream");
}

TEST(Stream, ReplaceLengthCarriesTheValue) {
    auto stream = Stream::Create();
    auto first = Integer::Create(77);
    stream->ReplaceLength(first);
    // With no Length to carry over, the new object is set to 0 and its own 77 is lost.
    EXPECT_EQ(first->GetValue(), 0);
    stream->Set("Length", Integer::Create(42));
    auto second = Integer::Create(0);
    stream->ReplaceLength(second);
    EXPECT_EQ(second->GetValue(), 42);
    // The entry is the caller's own object, now holding 42, and not a copy of it.
    EXPECT_EQ(stream->Get("Length", false, false), second);
}

TEST(Stream, CopyIsIndependent) {
    auto stream = Stream::Create();
    stream->Set("Subtype", Name::Create("Image"));
    stream->SetDataSource(sourceWith("pixels", {Filter::Create(FilterType::FlateDecode, false)}));
    auto copy = ObjectCast<Stream>(stream->Copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(text(copy->Get("Subtype", false, false)), "/Image");
    ASSERT_TRUE(copy->GetDataSource());
    // The copy has its own data source, with the same bytes and the same number of filters, so the
    // two streams do not share a buffer.
    EXPECT_NE(copy->GetDataSource(), stream->GetDataSource());
    auto copiedSource = ObjectCast<MemoryDataSource>(copy->GetDataSource());
    EXPECT_EQ(std::string(copiedSource->GetData().begin(), copiedSource->GetData().end()), "pixels");
    EXPECT_EQ(copy->GetDataSource()->GetFilters().size(), 1u);
    // A stream that never got a data source can be copied too, and the copy has none either.
    EXPECT_FALSE(ObjectCast<Stream>(Stream::Create()->Copy())->GetDataSource());
}
