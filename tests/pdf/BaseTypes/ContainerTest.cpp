/*
 * Checks how dictionaries, arrays, references and indirect objects hold, hand out and copy other
 * objects. Two helpers build bound references and arrays, which the tests join into small object
 * graphs. Most lookups are compared by pointer, so a match means the same object came back, not an
 * equal one. In a one-key dictionary lookup the first flag asks for resolving and the second for
 * inheritance through "Parent". Parent links change as objects are bound again, so the order of
 * the setup calls matters.
 */
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace PDF;

namespace {

// A reference bound to its target directly, as the writer binds them.
std::shared_ptr<Reference> refTo(const std::shared_ptr<Object>& target, int number) {
    // Binding also makes the reference the parent of the target, so binding one target a second
    // time moves its parent link to the newer reference.
    auto reference = Reference::Create(number, 0);
    reference->SetObject(target);
    return reference;
}

std::shared_ptr<Array> arrayOf(std::initializer_list<std::shared_ptr<Object>> items) {
    auto array = Array::Create();
    for (const auto& item : items)
        array->Add(item);
    return array;
}

} // namespace

TEST(Dictionary, SetGetAndResolve) {
    auto dictionary = Dictionary::Create();
    dictionary->Set("A", Integer::Create(1));
    // Setting null neither removes nor overwrites an entry, so the value 1 must still be there.
    dictionary->Set("A", nullptr);
    EXPECT_EQ(ObjectCast<Integer>(dictionary->Get("A", false, false))->GetValue(), 1);

    // A reference to a missing object resolves to itself.
    auto dangling = Reference::Create(9, 0);
    dictionary->Set("R", dangling);
    EXPECT_EQ(dictionary->Get("R", true, false), dangling);
    EXPECT_EQ(dictionary->Get("R", false, false), dangling);

    auto target = Name::Create("T");
    auto holder = IndirectObject::Create(4, 0);
    holder->SetObject(target);
    dictionary->Set("I", holder);
    dictionary->Set("B", refTo(target, 4));
    EXPECT_EQ(dictionary->Get("I", true, false), target);
    EXPECT_EQ(dictionary->Get("B", true, false), target);
    // With two keys the second is a fallback: "W" is absent, so the lookup goes on to "B".
    EXPECT_EQ(dictionary->Get("W", "B", true, false), target);
    EXPECT_FALSE(dictionary->Get("W", false, false));

    // One step only: a reference to a reference stays a reference.
    auto inner = refTo(target, 4);
    dictionary->Set("C", refTo(inner, 5));
    EXPECT_EQ(dictionary->Get("C", true, false), inner);

    EXPECT_EQ(dictionary->GetEntries().begin()->first, "A");
    dictionary->Remove("A");
    EXPECT_FALSE(dictionary->Has("A", false));
    dictionary->Clear();
    EXPECT_TRUE(dictionary->IsEmpty());
}

TEST(Dictionary, MergeKeepsAssignReplaces) {
    auto mine = Integer::Create(1), theirs = Integer::Create(2), extra = Integer::Create(3);
    auto a = Dictionary::Create(), b = Dictionary::Create();
    a->Set("K", mine);
    b->Set("K", theirs);
    b->Set("X", extra);
    a->Merge(*b);
    EXPECT_EQ(a->Get("K", false, false), mine);
    EXPECT_EQ(a->Get("X", false, false), extra);
    EXPECT_EQ(b->Get("X", false, false), extra);

    auto c = Dictionary::Create();
    c->Set("K", Integer::Create(9));
    // Assign replaces the value of "K" and empties its source: the 9 moves over and gets the
    // receiver as its parent. Merge left its source filled.
    a->Assign(*c);
    EXPECT_EQ(ObjectCast<Integer>(a->Get("K", false, false))->GetValue(), 9);
    EXPECT_TRUE(c->IsEmpty());
    EXPECT_EQ(a->Get("K", false, false)->GetParent(), a);
}

// A three-level page tree whose page was last fetched through an annotation's
// page link: inheritance still follows the page tree.
TEST(Dictionary, InheritsThroughThePageTreeWhoeverFetchedThePage) {
    auto root = Dictionary::Create(), node = Dictionary::Create(), page = Dictionary::Create();
    auto mediaBox = arrayOf({Integer::Create(0), Integer::Create(0), Integer::Create(612), Integer::Create(792)});
    auto resources = Dictionary::Create();
    root->Set("MediaBox", mediaBox);
    root->Set("Rotate", Integer::Create(90));
    node->Set("Resources", resources);
    node->Set("Rotate", Integer::Create(180));
    root->Set("Kids", arrayOf({refTo(node, 2)}));
    node->Set("Parent", refTo(root, 1));
    node->Set("Kids", arrayOf({refTo(page, 3)}));
    page->Set("Parent", refTo(node, 2));

    auto annotation = Dictionary::Create();
    annotation->Set("P", refTo(page, 3));
    ASSERT_EQ(annotation->Get("P", true, false), page);
    // Guards the premise of the test: the annotation's reference has taken over the page's parent
    // link. If the page still hung from Kids, the lookups below would prove nothing.
    ASSERT_NE(page->GetParent(), ObjectCast<Array>(node->Get("Kids", false, false))->Get(0, false));

    // The last flag turns on the climb through "Parent". MediaBox is found two levels up, while
    // Rotate stops at the middle node with 180 and does not reach the root's 90.
    EXPECT_EQ(page->Get("MediaBox", true, true), mediaBox);
    EXPECT_EQ(page->Get("Resources", true, true), resources);
    EXPECT_EQ(ObjectCast<Integer>(page->Get("Rotate", true, true))->GetValue(), 180);
    EXPECT_TRUE(page->Has("MediaBox", true));
    EXPECT_FALSE(page->Get("MediaBox", true, false));
    EXPECT_FALSE(page->Has("MediaBox", false));
    EXPECT_FALSE(page->Get("CropBox", true, true));

    // A "Parent" loop ends the climb.
    root->Set("Parent", refTo(page, 3));
    // The path is now page, node, root and page again, so a key that is found nowhere would keep
    // an unbounded climb going round.
    EXPECT_FALSE(page->Get("CropBox", true, true));
    EXPECT_FALSE(page->Has("CropBox", true));
}

TEST(Array, AddGetAndRange) {
    auto target = Integer::Create(5);
    auto dangling = Reference::Create(7, 0);
    auto array = arrayOf({refTo(target, 1), dangling, nullptr});
    // Three items went in but the null one was dropped, so 0 and 1 are the valid indexes; -1 and 2
    // give null.
    EXPECT_EQ(array->GetSize(), 2);
    EXPECT_EQ(array->Get(0, true), target);
    EXPECT_EQ(array->Get(1, true), dangling);
    EXPECT_FALSE(array->Get(-1, false));
    EXPECT_FALSE(array->Get(2, false));

    // Arrays do not unwrap indirect objects.
    auto holder = IndirectObject::Create(3, 0);
    holder->SetObject(target);
    array->SetItems({holder});
    EXPECT_EQ(array->Get(0, true), holder);
}

TEST(Reference, TextFormsAndIdentity) {
    EXPECT_EQ(Reference::Create(0, 65535)->ToString(), "0 65535 R");
    EXPECT_EQ(Reference::Create(12, 0)->MakeResourceName("Im"), "Im12_0");
    EXPECT_TRUE(*Reference::Create(4, 1) == *Reference::Create(nullptr, 4, 1));
    EXPECT_FALSE(*Reference::Create(4, 1) == *Reference::Create(4, 0));

    auto target = Integer::Create(1);
    auto reference = refTo(target, 8);
    EXPECT_EQ(target->GetParent(), reference);
    // The clone shares the target instead of copying it, and takes over its parent link.
    auto clone = reference->CloneResolved();
    EXPECT_EQ(clone->GetObject(), target);
    EXPECT_EQ(target->GetParent(), clone);
    EXPECT_EQ(Reference::Create(*reference)->GetObject(), target);

    EXPECT_EQ(IndirectObject::Create(1, 0)->ToString(), "IndirectObject");
    auto holder = IndirectObject::Create(1, 0);
    holder->SetObject(target);
    EXPECT_EQ(holder->TakeObject(), target);
    EXPECT_FALSE(holder->GetObject());
}

TEST(Copy, ReferencesCopyAsTheirTargets) {
    auto font = Dictionary::Create();
    font->Set("BaseFont", Name::Create("Helvetica"));
    auto resources = Dictionary::Create();
    resources->Set("Font", refTo(font, 5));
    resources->Set("Lost", Reference::Create(6, 0));

    // A copy of the font itself lands where the reference was, so the entry casts to a dictionary
    // without resolving. An unbound reference has nothing to copy, and "Lost" drops out.
    auto copy = ObjectCast<Dictionary>(resources->Copy());
    ASSERT_TRUE(copy);
    auto copiedFont = ObjectCast<Dictionary>(copy->Get("Font", false, false));
    ASSERT_TRUE(copiedFont);
    EXPECT_NE(copiedFont, font);
    EXPECT_EQ(copiedFont->Get("BaseFont", false, false)->ToString(), "/Helvetica");
    EXPECT_EQ(copiedFont->GetParent(), copy);
    EXPECT_FALSE(copy->Has("Lost", false));

    auto holder = IndirectObject::Create(5, 0);
    holder->SetObject(Integer::Create(3));
    EXPECT_EQ(holder->Copy()->ToString(), "3");
    EXPECT_FALSE(Reference::Create(1, 0)->Copy());
}

TEST(Copy, CyclesAreCutSharedValuesAreCopiedWhereTheyOccur) {
    VytTest::EnsureLog();
    auto node = Dictionary::Create(), page = Dictionary::Create();
    node->Set("Kids", arrayOf({refTo(page, 3)}));
    page->Set("Parent", refTo(node, 2));
    auto shared = Dictionary::Create();
    shared->Set("V", Integer::Create(1));
    page->Set("A", refTo(shared, 4));
    page->Set("B", refTo(shared, 4));

    // The walk goes node, Kids, page, and then meets the node again under "Parent" while it is
    // still being copied. That entry is dropped and a message logged.
    auto copy = ObjectCast<Dictionary>(node->Copy());
    ASSERT_TRUE(copy);
    auto kids = ObjectCast<Array>(copy->Get("Kids", false, false));
    ASSERT_TRUE(kids);
    ASSERT_EQ(kids->GetSize(), 1);
    auto copiedPage = ObjectCast<Dictionary>(kids->Get(0, false));
    ASSERT_TRUE(copiedPage);
    EXPECT_FALSE(copiedPage->Has("Parent", false));
    EXPECT_NE(VytTest::LogText().find("Cyclic structure"), std::string::npos);
    auto a = copiedPage->Get("A", false, false), b = copiedPage->Get("B", false, false);
    ASSERT_TRUE(a && b);
    // Both keys led to one object, yet they got separate copies: an object that is already
    // finished does not count as a cycle, only one still being copied.
    EXPECT_NE(a, b);
    EXPECT_EQ(ObjectCast<Dictionary>(b)->Get("V", false, false)->ToString(), "1");

    // Copying the page keeps its parent node once, without the way back.
    auto pageCopy = ObjectCast<Dictionary>(page->Copy());
    auto parentCopy = ObjectCast<Dictionary>(pageCopy->Get("Parent", false, false));
    ASSERT_TRUE(parentCopy);
    // Here the walk goes page, Parent, Kids and back to the page, so the copied array ends up
    // without items.
    EXPECT_EQ(ObjectCast<Array>(parentCopy->Get("Kids", false, false))->GetSize(), 0);
}
