/*
 * Checks that the typed wrappers around color spaces, fonts, shadings, patterns and soft masks
 * hand back the very object they were built over, mostly by comparing shared pointers. Objects
 * reach a wrapper in two ways: add registers them in the fixture document's cross-reference table,
 * and readReference binds a reference straight to its target. Patterns and soft masks may also
 * start without an object, and then need a group or a dictionary before GetDictionary has anything
 * to return. For those two, BuildContent is the separate step that turns a stream's bytes into a
 * group with parsed operations.
 */
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Font.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/Pattern.h"
#include "pdf/Document/PatternGroup.h"
#include "pdf/Document/Shading.h"
#include "pdf/Document/SoftMask.h"

#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

using namespace PDF;
using namespace DocumentTest;

namespace {

std::shared_ptr<Stream> streamOf(const std::string& bytes) {
    auto source = MemoryDataSource::Create();
    source->GetOutputStream() << bytes;
    auto stream = Stream::Create();
    stream->SetDataSource(source);
    return stream;
}

// A reference as the reader makes it: bound to the object itself.
std::shared_ptr<Reference> readReference(const std::shared_ptr<Object>& target, int number) {
    // The number is free to choose, since the target is not entered in the document's table here
    // and SetObject alone links the two.
    auto reference = Reference::Create(number, 0);
    reference->SetObject(target);
    return reference;
}

// GoogleTest builds a new fixture for each test, so objects added by one test take no numbers in
// another test's document.
struct TypedFixture : ::testing::Test {
    std::shared_ptr<Document> document = Document::Create();
    TypedFixture() { document->Initialize(); }
    std::shared_ptr<Reference> add(const std::shared_ptr<Object>& object) {
        return document->GetCrossReferenceTable()->AddObject(object);
    }
};

} // namespace

TEST_F(TypedFixture, ColorSpaceArraysReadAndWritten) {
    auto readArray = arrayOf({name("Separation"), name("Gold")});
    auto read = ColorSpace::Create(document.get(), readReference(readArray, 12));
    EXPECT_EQ(read->GetArray(), readArray);
    auto writtenArray = arrayOf({name("ICCBased")});
    auto written = ColorSpace::Create(document.get(), add(writtenArray));
    EXPECT_EQ(written->GetArray(), writtenArray);
    // A null reference and one that leads to a non-array are both accepted; GetArray then returns
    // null instead of throwing.
    EXPECT_FALSE(ColorSpace::Create(document.get(), nullptr)->GetArray());
    EXPECT_FALSE(ColorSpace::Create(document.get(), add(integer(1)))->GetArray());
    EXPECT_TRUE(read->GetId().empty());
    EXPECT_EQ(failureOf([&] { read->SetId(""); }), "Null or empty color space id");
    read->SetId("CS0");
    EXPECT_EQ(read->GetId(), "CS0");
    EXPECT_TRUE(read->IsKindOf(ObjectType::ColorSpace) && read->IsKindOf(ObjectType::DocumentObject));
}

TEST_F(TypedFixture, CopiedObjectsAreEqualButDistinctReferences) {
    auto dictionary = dictionaryOf({{"Type", name("Font")}});
    auto own = add(dictionary);
    auto font = Font::Create(document.get(), FontType::TrueType, "Arial", "F1", own);
    EXPECT_EQ(font->GetType(), FontType::TrueType);
    EXPECT_EQ(font->GetBaseFont(), "Arial");
    EXPECT_EQ(font->GetName(), "F1");
    // GetObject(false) returns the wrapper's own reference, while GetObject(true) makes a new one
    // on each call. The pointer comparisons below prove the copies distinct; the dereferenced
    // comparison proves them equal by value.
    EXPECT_EQ(font->GetObject(false), own);
    auto first = ObjectCast<Reference>(font->GetObject(true));
    auto second = ObjectCast<Reference>(font->GetObject(true));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(first, own);
    EXPECT_TRUE(*first == *second);
    EXPECT_EQ(first->GetObject(), own->GetObject());
    // Placing a copy elsewhere leaves the font's own reference where it was.
    auto resources = dictionaryOf({{"F1", first}});
    EXPECT_EQ(font->GetObject(false), own);
    // Insertion made the dictionary the parent of the copy. Had the font's own reference been
    // inserted, that one would have been given the new parent.
    EXPECT_EQ(first->GetParent(), resources);

    auto space = ColorSpace::Create(document.get(), add(arrayOf({name("Lab")})));
    auto copy = ObjectCast<Reference>(space->GetObject(true));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ToString(), ObjectCast<Reference>(space->GetObject(false))->ToString());
}

TEST_F(TypedFixture, ShadingDictionaries) {
    auto dictionary = dictionaryOf({{"ShadingType", integer(2)}});
    EXPECT_EQ(Shading::Create(document.get(), readReference(dictionary, 4))->GetDictionary(), dictionary);
    auto stream = streamOf("");
    // A stream also serves as a dictionary, so the stream itself comes back; an array does not,
    // and gives null.
    EXPECT_EQ(Shading::Create(document.get(), add(stream))->GetDictionary(), stream);
    EXPECT_FALSE(Shading::Create(document.get(), add(arrayOf({})))->GetDictionary());

    auto shading = Shading::Create(document.get(), nullptr);
    shading->SetId("Sh0");
    // The rejected empty id must leave Sh0 in place.
    EXPECT_EQ(failureOf([&] { shading->SetId(""); }), "Null or empty shading id");
    EXPECT_EQ(shading->GetId(), "Sh0");
}

TEST_F(TypedFixture, PatternsWrittenAndRead) {
    auto tiling = Pattern::Create(document.get());
    EXPECT_FALSE(tiling->GetDictionary());
    tiling->CreatePatternGroup();
    auto group = tiling->GetPatternGroup();
    ASSERT_TRUE(group);
    EXPECT_EQ(tiling->GetDictionary(), group->GetDictionary());
    // A new pattern group brings its own dictionary, already marked PatternType 1, so no
    // SetDictionary call is needed.
    EXPECT_EQ(show(tiling->GetDictionary()), "<</PatternType 1/Resources <</ProcSet [/PDF]>>/Type /Pattern>>");
    tiling->CreatePatternGroup();
    EXPECT_EQ(tiling->GetPatternGroup(), group) << "the first group stays";

    auto shadingPattern = Pattern::Create(document.get());
    auto given = dictionaryOf({{"PatternType", integer(2)}});
    shadingPattern->SetDictionary(given);
    EXPECT_EQ(shadingPattern->GetDictionary(), given);
    // The reference leads to the dictionary already set, so going from a bare dictionary to a
    // referenced one changes nothing for callers.
    shadingPattern->SetObject(add(given));
    EXPECT_EQ(shadingPattern->GetDictionary(), given);

    auto readShading = Pattern::CreateFromObject(document.get(), readReference(given, 9));
    readShading->BuildContent();
    EXPECT_FALSE(readShading->GetPatternGroup()) << "shading patterns have no content";
    EXPECT_EQ(readShading->GetDictionary(), given);

    auto stream = streamOf("0 0 1 1 re f");
    stream->Set("PatternType", integer(1));
    auto readTiling = Pattern::CreateFromObject(document.get(), readReference(stream, 10));
    readTiling->BuildContent();
    ASSERT_TRUE(readTiling->GetPatternGroup());
    ASSERT_TRUE(readTiling->GetPatternGroup()->GetContent());
    // Operands belong to their operator: "0 0 1 1 re" is one operation and "f" the other, hence 2.
    EXPECT_EQ(readTiling->GetPatternGroup()->GetContent()->GetOperations().size(), 2u);
    EXPECT_EQ(readTiling->GetDictionary(), stream);

    // With no PatternType 2 to mark it as a shading pattern, the object is expected to have
    // content, and a plain dictionary has no stream to parse.
    auto notStream = Pattern::CreateFromObject(document.get(), readReference(dictionaryOf({}), 11));
    EXPECT_EQ(failureOf([&] { notStream->BuildContent(); }), "Bad group content");

    EXPECT_EQ(failureOf([&] { tiling->SetId(""); }), "Null or empty pattern id");
    tiling->SetId("P0");
    EXPECT_EQ(tiling->GetId(), "P0");
}

TEST_F(TypedFixture, SoftMasks) {
    auto form = streamOf("0 g");
    auto mask = SoftMask::CreateFromObject(document.get(), readReference(form, 5));
    EXPECT_EQ(mask->GetDictionary(), form);
    mask->BuildContent();
    ASSERT_TRUE(mask->GetGroup());
    // The group works on the form stream itself, not on a copy of it.
    EXPECT_EQ(mask->GetGroup()->GetDictionary(), form);
    EXPECT_EQ(mask->GetGroup()->GetContent()->GetOperations().size(), 1u);

    auto written = SoftMask::Create(document.get());
    EXPECT_FALSE(written->GetDictionary());
    auto group = Group::Create(document.get());
    group->InitializeDictionary();
    // A mask created without a reference takes its dictionary from its group, so SetGroup is
    // enough to give it one.
    written->SetGroup(group);
    EXPECT_EQ(written->GetDictionary(), group->GetDictionary());
    written->SetObject(add(group->GetDictionary()));
    EXPECT_EQ(failureOf([&] { written->SetId(""); }), "Null or empty soft mask id");
    written->SetId("SM0");
    EXPECT_EQ(written->GetId(), "SM0");
    // With neither an object nor a group there is nothing to parse, and BuildContent throws
    // instead of making an empty group.
    EXPECT_EQ(failureOf([&] { SoftMask::Create(document.get())->BuildContent(); }), "Bad group content");
}
