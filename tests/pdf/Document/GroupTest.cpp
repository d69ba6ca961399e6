/*
 * Checks pages, form groups and pattern groups, which have a dictionary, resources and parsed
 * content in common. Some tests create them new, where InitializeDictionary() must come before any
 * entry is set. Others read them from dictionaries or streams, where Build() parses the bytes into
 * operations and reports bad input by an exception. The document of the fixture already holds
 * objects 1 to 3, so the first object a test adds gets number 4.
 */
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/PatternGroup.h"
#include "pdf/Document/Resources.h"

#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

using namespace PDF;
using namespace DocumentTest;

namespace {

// The stream is in no table yet. A test that needs it as an indirect object adds it and uses the
// reference it gets back.
std::shared_ptr<Stream> streamOf(const std::string& bytes) {
    auto source = MemoryDataSource::Create();
    source->GetOutputStream() << bytes;
    auto stream = Stream::Create();
    stream->SetDataSource(source);
    return stream;
}

// Writes each operation as its name and its number of operands, so a matrix with six numbers gives
// [cm/6]. Content that is missing gives "(none)", while content without operations gives an empty
// text.
std::string operationsOf(const std::shared_ptr<Content>& content) {
    if (!content)
        return "(none)";
    std::string text;
    for (const auto& operation : content->GetOperations())
        text += "[" + operation->GetName() + "/" + std::to_string(operation->GetOperands().size()) + "]";
    return text;
}

// GoogleTest makes a new fixture for each test, so object numbers do not carry over from one test
// to the next.
struct GroupFixture : ::testing::Test {
    std::shared_ptr<Document> document = Document::Create();
    GroupFixture() { document->Initialize(); }

    std::shared_ptr<Page> readPage(const std::shared_ptr<Dictionary>& dictionary) {
        auto page = Page::CreateFromDictionary(document.get(), nullptr, dictionary);
        // Parsing happens here and not when the page is created, so this is the call that throws
        // on bad content.
        page->Build(nullptr);
        return page;
    }
};

} // namespace

TEST_F(GroupFixture, NewDictionaries) {
    auto page = Page::Create(document.get());
    EXPECT_FALSE(page->GetDictionary());
    page->InitializeDictionary();
    EXPECT_EQ(show(page->GetDictionary()), "<</Resources <</ProcSet [/PDF]>>/Type /Page>>");
    ASSERT_TRUE(page->GetContent());
    EXPECT_TRUE(page->GetContent()->GetOperations().empty());
    ASSERT_TRUE(page->GetResourcesObject());

    auto form = Group::Create(document.get());
    form->InitializeDictionary();
    // A form and a pattern are streams, unlike a page, whose dictionary is a plain one. A stream
    // can still be cast to Dictionary, which is how show() prints it and how later tests read its
    // entries.
    ASSERT_TRUE(ObjectCast<Stream>(form->GetDictionary()));
    EXPECT_EQ(show(form->GetDictionary()),
              "<</FormType 1/Resources <</ProcSet [/PDF]>>/Subtype /Form/Type /XObject>>");

    auto pattern = PatternGroup::Create(document.get());
    pattern->InitializeDictionary();
    ASSERT_TRUE(ObjectCast<Stream>(pattern->GetDictionary()));
    EXPECT_EQ(show(pattern->GetDictionary()), "<</PatternType 1/Resources <</ProcSet [/PDF]>>/Type /Pattern>>");

    struct Kind {
        std::shared_ptr<Object> object;
        // The type closest to the object. The loop below checks that the object also answers to
        // the types it builds on.
        ObjectType own;
    } kinds[] = {{page, ObjectType::Page}, {form, ObjectType::Group}, {pattern, ObjectType::PatternGroup}};
    for (const Kind& kind : kinds)
        for (ObjectType type : {kind.own, ObjectType::GroupBase, ObjectType::DocumentObject, ObjectType::Object})
            EXPECT_TRUE(kind.object->IsKindOf(type)) << static_cast<int>(kind.own) << " " << static_cast<int>(type);
    EXPECT_FALSE(page->IsKindOf(ObjectType::Group));
}

TEST_F(GroupFixture, EntriesContentsAndGroupAttributes) {
    auto page = Page::Create(document.get());
    page->InitializeDictionary();
    page->SetMediaBox(arrayOf({integer(0), integer(0), integer(100), integer(50)}));
    page->SetTrimBox(arrayOf({integer(1), integer(1), integer(99), integer(49)}));
    // Null takes away the box set in the line before.
    page->SetTrimBox(nullptr);
    EXPECT_EQ(show(page->GetMediaBox()), "[0 0 100 50]");
    EXPECT_FALSE(page->GetTrimBox());
    page->SetContents(streamOf("0 0 m"));
    // SetContents() adds the stream to the table and stores a reference to it. The stream takes
    // number 4 and its length 5, which leaves 6 for the group attributes further down.
    EXPECT_EQ(show(ObjectCast<Dictionary>(page->GetDictionary())->Get("Contents", false, false)), "4 0 R");
    EXPECT_EQ(show(ObjectCast<Stream>(document->GetObject(0, 4))->Get("Length", false, false)), "5 0 R");
    EXPECT_EQ(failureOf([&] { page->SetContents(nullptr); }), "Null stream");

    auto form = Group::Create(document.get());
    form->InitializeDictionary();
    EXPECT_FALSE(form->GetGroupAttributes());
    // With null nothing is written, not even an empty Group entry.
    form->SetGroupAttributes(nullptr);
    EXPECT_FALSE(ObjectCast<Dictionary>(form->GetDictionary())->Has("Group", false));
    auto attributes = dictionaryOf({{"S", name("Transparency")}});
    form->SetGroupAttributes(attributes);
    EXPECT_EQ(show(ObjectCast<Dictionary>(form->GetDictionary())->Get("Group", false, false)), "6 0 R");
    // The entry is a reference, but the getter returns the dictionary behind it.
    EXPECT_EQ(form->GetGroupAttributes(), attributes);
    form->SetBBox(arrayOf({integer(0), integer(0), integer(1), integer(1)}));
    EXPECT_EQ(show(ObjectCast<Dictionary>(form->GetDictionary())->Get("BBox", false, false)), "[0 0 1 1]");
}

TEST_F(GroupFixture, PageContentKinds) {
    // Three outcomes are kept apart: no Contents gives no content object, an empty array gives
    // content without operations, and a value of another type throws.
    EXPECT_FALSE(readPage(dictionaryOf({{"Type", name("Page")}}))->GetContent());
    auto empty = readPage(dictionaryOf({{"Contents", arrayOf({})}}));
    ASSERT_TRUE(empty->GetContent());
    EXPECT_TRUE(empty->GetContent()->GetOperations().empty());
    EXPECT_EQ(failureOf([&] { readPage(dictionaryOf({{"Contents", integer(3)}})); }), "Bad page content");

    // The parts of a content array join with a carriage return after each.
    auto first = document->GetCrossReferenceTable()->AddObject(streamOf("q 1 0 0 1 0 0 cm"));
    // The parts are a reference, an integer and a direct stream. The integer is passed over
    // without an error.
    auto parts = readPage(dictionaryOf({{"Contents", arrayOf({first, integer(1), streamOf("Q")})}}));
    EXPECT_EQ(operationsOf(parts->GetContent()), "[q/0][cm/6][Q/0]");
    // Put together without a separator, the end of the first part and the start of the second
    // would read as "10 l", one operand. Kept apart, 1 and 0 are the two operands of l.
    auto split = readPage(dictionaryOf({{"Contents", arrayOf({streamOf("0 0 m 1"), streamOf("0 l")})}}));
    EXPECT_EQ(operationsOf(split->GetContent()), "[m/2][l/2]") << "no token runs across two parts";

    EXPECT_FALSE(document->ContainsSeparatedPages());
    // Building a single page with this entry is enough to set the flag on the whole document.
    readPage(dictionaryOf({{"SeparationInfo", Dictionary::Create()}}));
    EXPECT_TRUE(document->ContainsSeparatedPages());
}

TEST_F(GroupFixture, FormsAndPatternsNeedStreams) {
    auto form = Group::Create(document.get());
    // Both objects were created without a dictionary, so there is no stream to parse.
    EXPECT_EQ(failureOf([&] { form->Build(nullptr); }), "Bad group content");
    auto pattern = PatternGroup::Create(document.get());
    EXPECT_EQ(failureOf([&] { pattern->Build(nullptr); }), "Bad group content");

    auto stream = streamOf("0 0 10 10 re f");
    stream->Set("Resources", dictionaryOf({{"Font", Dictionary::Create()}}));
    auto read = Group::CreateFromStream(document.get(), stream);
    read->Build(nullptr);
    EXPECT_EQ(operationsOf(read->GetContent()), "[re/4][f/0]");
    ASSERT_TRUE(read->GetResourcesObject());
    // Build() completes the resource dictionary of the stream itself: the missing ProcSet is added
    // as an empty array and the Font entry stays.
    EXPECT_EQ(show(stream->Get("Resources", false, false)), "<</Font <<>>/ProcSet []>>");
    auto bare = Group::CreateFromStream(document.get(), streamOf("n"));
    bare->Build(nullptr);
    // Where the stream has no Resources, the getter gives null.
    EXPECT_FALSE(bare->GetResourcesObject());
}
