#include "pdf/BaseTypes/ObjectPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using PDF::ObjectPool;

namespace {

struct Cell {
    unsigned char* data;
    size_t size;
    unsigned char fill;
};

void expectIntact(const std::vector<Cell>& cells) {
    for (const Cell& cell : cells)
        for (size_t i = 0; i < cell.size; ++i)
            ASSERT_EQ(cell.data[i], cell.fill) << "cell of " << cell.size << " bytes overwritten at " << i;
}

} // namespace

// Cells of every size, enough of them to run through several blocks, must
// never overlap, also after freed cells and block remainders are reused.
TEST(ObjectPool, CellsOfMixedSizesNeverOverlap) {
    std::vector<Cell> cells;
    const size_t sizes[] = {1, 8, 24, 56, 72, 96, 104, 152, 255, 256, 257, 4096};
    unsigned char fill = 1;
    auto allocate = [&](size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const size_t size = sizes[i % (sizeof(sizes) / sizeof(sizes[0]))];
            auto* data = static_cast<unsigned char*>(ObjectPool::Allocate(size));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(data) % alignof(void*), 0u);
            std::memset(data, fill, size);
            cells.push_back({data, size, fill});
            fill = static_cast<unsigned char>(fill % 250 + 1);
        }
    };
    allocate(60000);
    expectIntact(cells);

    // Free every other cell, then allocate as many again.
    std::vector<Cell> kept;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i % 2)
            ObjectPool::Free(cells[i].data, cells[i].size);
        else
            kept.push_back(cells[i]);
    }
    cells = kept;
    allocate(60000);
    expectIntact(cells);

    for (const Cell& cell : cells)
        ObjectPool::Free(cell.data, cell.size);
    ObjectPool::Free(nullptr, 8);
}
