/*
 * Exercises the resource dictionary of a document: adding procedure set names, finding objects by
 * name and names by object, registering entries, and the same calls made through a page. The tests
 * check both the returned values and the text of the underlying dictionary, because the wrapper
 * edits the dictionary it was given instead of a copy. Document-backed tests call Initialize
 * before using the cross-reference table, which supplies the references that look-ups resolve.
 */
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/Resources.h"

#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

using namespace PDF;
using namespace DocumentTest;

TEST(Resources, ProcSetArrayIsAddedAndKeptFreeOfDuplicates) {
    auto bare = Dictionary::Create();
    auto resources = Resources::Create(nullptr, bare);
    // Creation alone already writes the empty array into the caller's dictionary.
    EXPECT_EQ(show(bare), "<</ProcSet []>>");
    resources->AddProcSet("ImageC");
    resources->AddProcSet("ImageC");
    // An empty name is dropped without an error, unlike the empty names passed to AddResource,
    // which throw.
    resources->AddProcSet("");
    resources->AddProcSet("Text");
    EXPECT_EQ(show(bare), "<</ProcSet [/ImageC /Text]>>");

    // Elements of other kinds stay; names already there count as known.
    auto mixed = dictionaryOf({{"ProcSet", arrayOf({name("PDF"), integer(3)})}});
    auto read = Resources::Create(nullptr, mixed);
    read->AddProcSet("PDF");
    read->AddProcSet("ImageB");
    EXPECT_EQ(show(mixed), "<</ProcSet [/PDF 3 /ImageB]>>");
    EXPECT_TRUE(read->IsKindOf(ObjectType::Resources) && read->IsKindOf(ObjectType::DocumentObject));
}

TEST(Resources, LookUpByCategoryAndAcrossCategories) {
    auto document = Document::Create();
    document->Initialize();
    auto state = dictionaryOf({{"Type", name("ExtGState")}});
    auto font = dictionaryOf({{"Type", name("Font")}});
    auto image = Stream::Create();
    auto imageReference = document->GetCrossReferenceTable()->AddObject(image);
    // One font under two keys makes the reverse look-up ambiguous; the expected "F2" is the key
    // that sorts first, not the one listed first here.
    auto fonts = dictionaryOf({{"R7", font}, {"F2", font}});
    // The entry with an empty key is there on purpose: the later look-up of "" in ExtGState must
    // fail because the name is empty, not because nothing is stored under it.
    auto dictionary = dictionaryOf({{"ExtGState", dictionaryOf({{"R7", state}, {"", integer(1)}})},
                                    {"Font", document->GetCrossReferenceTable()->AddObject(fonts)},
                                    {"XObject", dictionaryOf({{"Im0", imageReference}})}});
    auto resources = Resources::Create(document.get(), dictionary);

    EXPECT_EQ(resources->GetResource("R7", "Font"), font);
    EXPECT_EQ(resources->GetResource("R7", ""), state) << "ExtGState sorts before Font";
    EXPECT_EQ(resources->GetResource("F2", ""), font) << "category reached through a reference";
    EXPECT_EQ(resources->GetResource("Im0", "XObject"), image);
    EXPECT_FALSE(resources->GetResource("R7", "Shading"));
    EXPECT_FALSE(resources->GetResource("", "ExtGState")) << "an empty name finds nothing";
    EXPECT_FALSE(resources->GetResource("ProcSet", ""));

    EXPECT_EQ(resources->GetResourceName(font, "Font"), "F2") << "first key in order";
    EXPECT_EQ(resources->GetResourceName(state, ""), "R7");
    // Looking up by name resolves references, but looking up a name compares the stored value
    // itself. The image therefore has no name, while its reference gives "Im0".
    EXPECT_EQ(resources->GetResourceName(image, "XObject"), "") << "stored as a reference";
    EXPECT_EQ(resources->GetResourceName(imageReference, ""), "Im0");
    EXPECT_EQ(resources->GetResourceName(nullptr, ""), "");

    EXPECT_EQ(resources->GetResources("Font").size(), 2u);
    EXPECT_TRUE(resources->GetResources("").empty());
    EXPECT_TRUE(resources->GetResources("Pattern").empty());
    // ProcSet holds an array, not a dictionary of named objects, so it yields an empty map.
    EXPECT_TRUE(resources->GetResources("ProcSet").empty());
}

TEST(Resources, Registration) {
    auto dictionary = dictionaryOf({{"Font", integer(4)}});
    auto resources = Resources::Create(nullptr, dictionary);
    auto first = dictionaryOf({{"N", integer(1)}});
    auto second = dictionaryOf({{"N", integer(2)}});
    resources->AddResource("F1", "Font", first);
    EXPECT_EQ(show(dictionary->Get("Font", false, false)), "<</F1 <</N 1>>>>") << "the integer was replaced";
    // Adding under a name already in use replaces the object, so the category still has one entry
    // afterwards.
    resources->AddResource("F1", "Font", second);
    EXPECT_EQ(resources->GetResource("F1", "Font"), second);
    EXPECT_EQ(resources->GetResources("Font").size(), 1u);
    resources->AddResource("P0", "Pattern", first);
    EXPECT_EQ(resources->GetResource("P0", "Pattern"), first);

    EXPECT_EQ(failureOf([&] { resources->AddResource("", "Font", first); }), "Bad resource name");
    EXPECT_EQ(failureOf([&] { resources->AddResource("F9", "", first); }), "Bad resource type");
    EXPECT_EQ(failureOf([&] { resources->AddResource("F9", "Font", nullptr); }), "Null resource object");
    // The rejected null object must leave no F9 entry behind.
    EXPECT_FALSE(resources->GetResource("F9", "Font"));
}

TEST(Resources, GroupsForwardToTheirResources) {
    auto document = Document::Create();
    document->Initialize();
    auto page = Page::Create(document.get());
    // Until InitializeDictionary is called the page has no resources: look-ups then give empty
    // results, while additions throw "Null resources".
    EXPECT_FALSE(page->GetResource("F1", ""));
    EXPECT_EQ(page->GetResourceName(integer(1), ""), "");
    EXPECT_TRUE(page->GetResources("Font").empty());
    EXPECT_EQ(failureOf([&] { page->AddResource("F1", "Font", integer(1)); }), "Null resources");
    EXPECT_EQ(failureOf([&] { page->AddProcSet("Text"); }), "Null resources");

    page->InitializeDictionary();
    auto font = Dictionary::Create();
    page->AddResource("F1", "Font", font);
    page->AddProcSet("Text");
    EXPECT_EQ(page->GetResource("F1", "Font"), font);
    EXPECT_EQ(page->GetResourceName(font, "Font"), "F1");
    // The expected text includes /PDF, which the test never adds itself; "Text" is appended after
    // it.
    EXPECT_EQ(show(ObjectCast<Dictionary>(page->GetDictionary())->Get("Resources", false, false)),
              "<</Font <</F1 <<>>>>/ProcSet [/PDF /Text]>>");
}

TEST(Resources, XObjectNamesAreRegisteredOnce) {
    auto document = Document::Create();
    document->Initialize();
    auto page = Page::Create(document.get());
    page->InitializeDictionary();
    // These filler objects raise the number the form receives. The assertion below pins it to 7,
    // because the expected name "FM0_7" ends in that number.
    for (int i = 0; i < 3; ++i)
        document->GetCrossReferenceTable()->AddObject(integer(i));
    auto form = Group::Create(document.get());
    form->InitializeDictionary();
    auto reference = document->GetCrossReferenceTable()->AddObject(form->GetDictionary());
    ASSERT_EQ(reference->ToString(), "7 0 R");

    auto name = page->GetXObjectName(reference);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->GetValue(), "FM0_7");
    EXPECT_EQ(page->GetResources("XObject").at("FM0_7"), reference) << "the reference itself is registered";
    EXPECT_EQ(page->GetResource("FM0_7", "XObject"), form->GetDictionary());
    // A second request for the same reference returns the existing name and adds no entry, so the
    // map size stays 1.
    EXPECT_EQ(page->GetXObjectName(reference)->GetValue(), "FM0_7");
    EXPECT_EQ(page->GetResources("XObject").size(), 1u);

    // Registered under another name, the object is found by that name.
    page->AddResource("Logo", "XObject", form->GetDictionary());
    // FM0_7 is still registered and sorts before Logo, yet Logo wins: its entry holds the
    // dictionary itself, whereas FM0_7 holds a reference to it.
    EXPECT_EQ(page->GetXObjectName(reference)->GetValue(), "Logo");
    EXPECT_FALSE(page->GetXObjectName(nullptr));
    // No object 40 was added to the table here, so the reference leads to nothing and no name is
    // made.
    EXPECT_FALSE(page->GetXObjectName(Reference::Create(40, 0)));
}
