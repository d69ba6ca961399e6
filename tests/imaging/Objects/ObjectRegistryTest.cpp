#include "imaging/Objects/ObjectRegistry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZRN;

// Counts stay with their addresses while the table grows many times over,
// addresses never added are not found, and a count may go below zero (an
// object destroyed twice) and back.
TEST(ObjectRegistry, CountsStayWithTheirAddressesAsTheTableGrows) {
    ObjectRegistry registry;
    EXPECT_EQ(registry.Find(&registry), nullptr);
    // Addresses 16 bytes apart, as allocations lie, and enough of them to
    // grow the table from its first size several times.
    std::vector<char> block(16 * 20000);
    for (size_t i = 0; i < 20000; ++i)
        registry[&block[16 * i]] = int(i % 3) - 1;
    ++registry[&block[0]];
    EXPECT_EQ(registry.Size(), 20000u);
    for (size_t i = 0; i < 20000; ++i) {
        const int* count = registry.Find(&block[16 * i]);
        ASSERT_NE(count, nullptr) << i;
        EXPECT_EQ(*count, i == 0 ? 0 : int(i % 3) - 1) << i;
    }
    EXPECT_EQ(registry.Find(&block[8]), nullptr);
    EXPECT_EQ(registry.Find(nullptr), nullptr);
    EXPECT_EQ(registry[&block[8]], 0);
    EXPECT_EQ(registry.Size(), 20001u);
}
