/*
 * Checks an index that is kept between look-ups while the caller edits the list, the list and a
 * key-extracting function being handed over again on each call. One test keys elements by raw
 * object pointer, the other by string id. The edits build on each other, so the order of
 * statements within a test matters.
 */
#include "pdf/Document/ResourceIndex.h"

#include "pdf/BaseTypes/Array.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace PDF;

namespace {

// A list element standing for an object.
struct Entry {
    std::shared_ptr<Object> object;
};

std::shared_ptr<Entry> entryOver(const std::shared_ptr<Object>& object) {
    return std::make_shared<Entry>(Entry{object});
}

} // namespace

TEST(ResourceIndexTest, FindsTheFirstElementOverAnObjectAsTheListChanges) {
    auto objectOf = [](const Entry& entry) { return entry.object; };
    std::shared_ptr<Object> a = Array::Create();
    std::shared_ptr<Object> b = Array::Create();
    std::vector<std::shared_ptr<Entry>> list = {entryOver(a), entryOver(nullptr), entryOver(a)};
    ResourceIndex<Entry> index;

    EXPECT_EQ(list[0], index.Find(list, a.get(), objectOf));
    EXPECT_FALSE(index.Find(list, b.get(), objectOf));
    // A null key finds nothing, although list[1] does hold a null object.
    EXPECT_FALSE(index.Find(list, nullptr, objectOf));

    // Appended after the first look-up.
    list.push_back(entryOver(b));
    EXPECT_EQ(list[3], index.Find(list, b.get(), objectOf));

    // Elements replaced or the list cut short: the index follows.
    list[0] = entryOver(b);
    // Position 0 was the earlier answer for a; it now holds b, so the next element over a, at 2,
    // must be found.
    EXPECT_EQ(list[2], index.Find(list, a.get(), objectOf));
    list.resize(1);
    EXPECT_FALSE(index.Find(list, a.get(), objectOf));
    EXPECT_EQ(list[0], index.Find(list, b.get(), objectOf));
}

TEST(ResourceIndexTest, FindsByIdsGivenBeforeOrAfterIndexing) {
    struct Named {
        std::string id;
    };
    auto idOf = [](const Named& named) { return named.id; };
    std::vector<std::shared_ptr<Named>> list = {std::make_shared<Named>(Named{"A"}),
                                                std::make_shared<Named>(Named{""}),
                                                std::make_shared<Named>(Named{"A"})};
    ResourceIndex<Named, std::string> index;

    EXPECT_EQ(list[0], index.Find(list, "A", idOf));
    EXPECT_FALSE(index.Find(list, "", idOf));
    EXPECT_FALSE(index.Find(list, "B", idOf));
    // The id of an element already indexed is set later, another changed.
    list[1]->id = "B";
    // The look-up of "B" failed a moment ago, so a miss must not be remembered as final.
    EXPECT_EQ(list[1], index.Find(list, "B", idOf));
    list[0]->id = "C";
    EXPECT_EQ(list[2], index.Find(list, "A", idOf));
    EXPECT_EQ(list[0], index.Find(list, "C", idOf));
}
