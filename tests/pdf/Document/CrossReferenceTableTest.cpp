/*
 * Checks the table that leads from object numbers to indirect objects through sections,
 * subsections and entries. AddObject numbers new objects itself, while hand-built sections imitate
 * what a reader fills in from file offsets. Lookups run both ways, from generation and number to
 * an object and from an object to its reference. Their result depends on whether an entry is in
 * use and already has its indirect object. A section with a subsection must exist before AddObject
 * can work, and Initialize supplies both.
 */
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceSection.h"
#include "pdf/Document/CrossReferenceSubsection.h"
#include "pdf/Document/CrossReferenceTable.h"

#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

using namespace PDF;
using namespace DocumentTest;

namespace {

struct ReadEntry {
    int number;
    int generation;
    bool inUse;
};

// A section as the reader builds it: entries made from offsets, numbered
// afterwards, each in-use one holding an integer equal to its number.
std::shared_ptr<CrossReferenceSection> readSection(int firstNumber, std::initializer_list<ReadEntry> entries) {
    // The count is fixed at creation, so the entries are added with false to leave it alone. A
    // later test relies on this: nine entries read plus two new ones must count as 11.
    auto subsection = CrossReferenceSubsection::Create(firstNumber, static_cast<int32_t>(entries.size()));
    for (const ReadEntry& read : entries) {
        // This form takes an offset but no object number, which stays 0 until it is set on the
        // next line. The offset is invented: object 3 gets 300.
        auto entry = CrossReference::Create(int64_t(100 * read.number), read.generation, read.inUse);
        entry->SetObjectNumber(read.number);
        // Free entries get no indirect object, as there is nothing behind them to hold.
        if (read.inUse) {
            auto indirect = IndirectObject::Create(read.number, read.generation);
            indirect->SetObject(integer(read.number));
            entry->SetIndirectObject(indirect);
        }
        subsection->AddEntry(entry, false);
    }
    auto section = CrossReferenceSection::Create();
    section->AddSubsection(subsection);
    return section;
}

// A missing object or one that is not an integer gives -1, so a wrong lookup fails a comparison
// and does not dereference null.
int valueOf(const std::shared_ptr<Object>& object) {
    auto value = ObjectCast<Integer>(object);
    return value ? value->GetValue() : -1;
}

} // namespace

TEST(CrossReferenceTable, InitializeHoldsTheFreeHeadEntryOnly) {
    auto table = CrossReferenceTable::Create();
    table->Initialize();
    ASSERT_EQ(table->GetSections().size(), 1u);
    const auto& subsections = table->GetSections()[0]->GetSubsections();
    ASSERT_EQ(subsections.size(), 1u);
    EXPECT_EQ(subsections[0]->GetFirstObjectNumber(), 0);
    EXPECT_EQ(subsections[0]->GetCount(), 1);
    const auto& head = subsections[0]->GetEntries().at(0);
    EXPECT_FALSE(head->IsInUse());
    // PDF reserves object 0 as the head of the free list, with generation 65535.
    EXPECT_EQ(head->GetGeneration(), 65535);
    EXPECT_EQ(head->GetOffset(), 0);
    // GetEntries leaves out free entries but GetSize counts them, hence an empty list beside a
    // size of 1.
    EXPECT_TRUE(table->GetEntries().empty());
    EXPECT_EQ(table->GetSize(), 1);

    // The free head entry counts for neither the number nor the generation.
    auto reference = table->AddObject(name("A"));
    EXPECT_EQ(reference->ToString(), "1 0 R");
    EXPECT_EQ(subsections[0]->GetCount(), 2);
    EXPECT_EQ(table->GetSize(), 2);
    // The reference is bound to the new indirect object, which holds the value.
    auto indirect = ObjectCast<IndirectObject>(reference->GetObject());
    ASSERT_TRUE(indirect);
    EXPECT_EQ(show(indirect->GetObject()), "/A");
    // GetObject takes the generation first and the number second, the reverse of the order in "1 0
    // R". Swapped arguments compile without complaint.
    EXPECT_EQ(show(table->GetObject(0, 1)), "/A");
}

TEST(CrossReferenceTable, EntryForms) {
    auto indirect = IndirectObject::Create(4, 1);
    auto created = CrossReference::Create(4, 1, indirect);
    EXPECT_TRUE(created->IsInUse());
    EXPECT_FALSE(created->IsCompressed());
    // An entry made for a new object has offset 0 until SetOffset records where it was written.
    EXPECT_EQ(created->GetOffset(), 0);
    EXPECT_EQ(created->GetObjectNumber(), 4);
    EXPECT_EQ(created->GetIndirectObject(), indirect);

    // 5000000000 does not fit into 32 bits, so this catches an offset cut short on its way through
    // the entry.
    auto classic = CrossReference::Create(int64_t(5000000000), 3, false);
    EXPECT_EQ(classic->GetOffset(), 5000000000);
    EXPECT_EQ(classic->GetGeneration(), 3);
    EXPECT_FALSE(classic->IsInUse());
    EXPECT_EQ(classic->GetObjectNumber(), 0);

    // With two numbers the entry describes an object inside an object stream: stream 12, index 3.
    // PDF gives such objects generation 0, and their own number has to be set separately.
    auto compressed = CrossReference::Create(12, 3);
    EXPECT_TRUE(compressed->IsInUse());
    EXPECT_TRUE(compressed->IsCompressed());
    EXPECT_EQ(compressed->GetGeneration(), 0);
    EXPECT_EQ(compressed->GetObjectStreamNumber(), 12);
    EXPECT_EQ(compressed->GetObjectStreamIndex(), 3);
    EXPECT_EQ(compressed->GetObjectNumber(), 0);
    compressed->SetObjectNumber(40);
    EXPECT_EQ(compressed->GetObjectNumber(), 40);

    for (ObjectType type : {ObjectType::CrossReference, ObjectType::Object})
        EXPECT_TRUE(compressed->IsKindOf(type));
    EXPECT_TRUE(CrossReferenceTable::Create()->IsKindOf(ObjectType::CrossReferenceTable));
    EXPECT_TRUE(CrossReferenceSection::Create()->IsKindOf(ObjectType::CrossReferenceSection));
    EXPECT_TRUE(CrossReferenceSubsection::Create(0, 0)->IsKindOf(ObjectType::CrossReferenceSubsection));
}

TEST(CrossReferenceTable, NewObjectsFollowTheHighestNumberAndGenerationInUse) {
    auto table = CrossReferenceTable::Create();
    // Object 7 is the highest in use, so the next number is 8 although a free entry already
    // carries it. Generation 2 comes from object 3; the 9 and the 65535 belong to free entries and
    // do not count.
    table->AddSection(readSection(0, {{0, 65535, false}, {1, 0, true}, {2, 0, true}, {3, 2, true}, {4, 0, true},
                                      {5, 0, true}, {6, 0, true}, {7, 0, true}, {8, 9, false}}));
    auto stream = Stream::Create();
    auto reference = table->AddObject(stream);
    EXPECT_EQ(reference->GetNumber(), 8);
    EXPECT_EQ(reference->GetGeneration(), 2);
    // The stream's length became the next indirect object.
    EXPECT_EQ(show(stream->Get("Length", false, false)), "9 2 R");
    EXPECT_TRUE(ObjectCast<Integer>(table->GetObject(2, 9)));
    EXPECT_EQ(table->GetObject(2, 8), stream);
    // Entries appended to the last subsection, counted.
    EXPECT_EQ(table->GetSections()[0]->GetLastSubsection()->GetCount(), 11);
    EXPECT_EQ(table->GetSize(), 11);
}

TEST(CrossReferenceTable, LookUps) {
    auto table = CrossReferenceTable::Create();
    table->AddSection(readSection(0, {{0, 65535, false}, {1, 0, true}, {2, 0, false}, {3, 0, true}}));
    // A newer section first in the file: its entries win over older ones.
    table->AddSection(readSection(3, {{3, 0, true}, {4, 0, true}}));
    // Both sections would otherwise hold the integer 3 under number 3. With a name in the second
    // one, picking the wrong entry makes valueOf return -1.
    table->GetSections()[1]->GetLastSubsection()->GetEntries()[0]->GetIndirectObject()->SetObject(name("older"));

    EXPECT_EQ(valueOf(table->GetObject(0, 1)), 1);
    EXPECT_EQ(valueOf(table->GetObject(0, 3)), 3) << "the entry of the earlier section wins";
    EXPECT_EQ(valueOf(table->GetObject(0, 4)), 4);
    EXPECT_FALSE(table->GetObject(0, 2)) << "only a free entry has this number";
    EXPECT_FALSE(table->GetObject(1, 1)) << "generation differs";
    EXPECT_FALSE(table->GetObject(0, 99));

    std::vector<int> listed;
    for (const auto& entry : table->GetEntries())
        listed.push_back(entry->GetObjectNumber());
    // Number 3 is listed once although two sections have it, and the free entries 0 and 2 are
    // missing.
    EXPECT_EQ(listed, (std::vector<int>{1, 3, 4}));
    // The size adds up the subsection counts, 4 + 2, so number 3 counts twice. It is not the
    // highest number plus one, which would be 5.
    EXPECT_EQ(table->GetSize(), 6);

    // An in-use entry not parsed yet holds nothing.
    auto pending = CrossReference::Create(int64_t(10), 0, true);
    pending->SetObjectNumber(5);
    auto subsection = CrossReferenceSubsection::Create(5, 1);
    subsection->AddEntry(pending, false);
    auto section = CrossReferenceSection::Create();
    section->AddSubsection(subsection);
    table->AddSection(section);
    EXPECT_FALSE(table->GetObject(0, 5));
    // The unparsed entry is listed even though GetObject finds nothing for it, so code that walks
    // the entries must expect one without an indirect object.
    EXPECT_EQ(table->GetEntries().size(), 4u);
}

TEST(CrossReferenceTable, ReferencesAndOffsetsOfHeldObjects) {
    auto table = CrossReferenceTable::Create();
    table->Initialize();
    auto first = name("first");
    auto second = name("second");
    table->AddObject(first);
    auto reference = table->AddObject(second);

    auto found = table->GetReference(second);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ToString(), "2 0 R");
    // The reference returned by AddObject leads to the indirect object instead, so the two kinds
    // of reference must not be mixed up.
    EXPECT_EQ(found->GetObject(), second) << "bound to the object itself";
    EXPECT_FALSE(table->GetReference(name("second"))) << "an equal object is another object";
    EXPECT_FALSE(table->GetReference(nullptr));

    auto indirect = ObjectCast<IndirectObject>(reference->GetObject());
    // The entry is found through its indirect object. Index 0 is the free head, so object 2 sits
    // at index 2, and its neighbour keeps offset 0.
    table->SetOffset(indirect, int64_t(6000000000));
    const auto& entries = table->GetSections()[0]->GetLastSubsection()->GetEntries();
    EXPECT_EQ(entries[2]->GetOffset(), 6000000000);
    EXPECT_EQ(entries[1]->GetOffset(), 0);

    // What a holder holds may change after it was registered.
    auto third = name("third");
    // The holder keeps number 2 while its content changes. A lookup that remembered the old
    // content would still find "second" and miss "third".
    indirect->SetObject(third);
    EXPECT_FALSE(table->GetReference(second));
    ASSERT_TRUE(table->GetReference(third));
    EXPECT_EQ(table->GetReference(third)->GetNumber(), 2);

    // Entries filled in by the reader after the table was built are found.
    auto read = CrossReferenceTable::Create();
    read->AddSection(readSection(0, {{0, 65535, false}, {1, 0, false}}));
    // This failed lookup comes first on purpose: an answer or index kept from it would hide the
    // entry added next.
    EXPECT_FALSE(read->GetReference(first));
    auto entry = CrossReference::Create(int64_t(10), 0, true);
    entry->SetObjectNumber(7);
    // Number 7 lands at index 2 of a subsection that starts at 0, so the lookup must use the
    // entry's own number and not its position.
    read->GetSections()[0]->GetLastSubsection()->AddEntry(entry, true);
    auto holder = IndirectObject::Create(7, 0);
    holder->SetObject(first);
    entry->SetIndirectObject(holder);
    ASSERT_TRUE(read->GetReference(first));
    EXPECT_EQ(read->GetReference(first)->GetNumber(), 7);
    read->SetOffset(holder, 77);
    EXPECT_EQ(entry->GetOffset(), 77);
}

TEST(CrossReferenceTable, StructureFailures) {
    EXPECT_EQ(failureOf([] { CrossReferenceTable::Create()->AddObject(name("A")); }), "There are no sections");
    auto table = CrossReferenceTable::Create();
    // An empty section gets past the first check and fails on the second, which has its own
    // message.
    table->AddSection(CrossReferenceSection::Create());
    EXPECT_EQ(failureOf([&] { table->AddObject(name("A")); }), "There are no subsections");
    // The failed call left nothing behind in the table.
    EXPECT_EQ(table->GetSize(), 0);
    EXPECT_TRUE(table->GetEntries().empty());
}
