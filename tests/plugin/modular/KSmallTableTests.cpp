#include "plugin/modular/KSmallTable.h"

#include "core/containers/KAlignedArray.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

bool Aligned32(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 32u == 0; }

// Counts live objects so that a test sees which entries a table destroys.
struct Owned {
    static int live;
    int value;
    explicit Owned(int v) : value(v) { ++live; }
    ~Owned() { --live; }
};
int Owned::live = 0;

TEST(KSmallTable, ColumnListMovesToAlignedHeapAboveSixAndBack) {
    KAlignedArray<int32_t, 6> list;
    ksmall::SetCountFilled(list, 6, -1);
    EXPECT_TRUE(list.UsesInlineStorage());
    for (int32_t i = 0; i < 6; ++i) list[i] = i * 10;
    list.Resize(7);
    EXPECT_FALSE(list.UsesInlineStorage());
    EXPECT_TRUE(Aligned32(list.Data()));
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(list[i], i * 10);
    list.Truncate(5);
    EXPECT_TRUE(list.UsesInlineStorage());
    EXPECT_EQ(list.Capacity(), 5);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(list[i], i * 10);

    struct Case {
        int32_t to, capacity;
        bool inlineStorage;
    };
    for (const Case c : {Case{7, 8, false}, Case{3, 3, true}}) {
        KAlignedArray<int32_t, 6> nine;
        ksmall::SetCountFilled(nine, 9, 4);
        nine.Truncate(c.to);
        EXPECT_EQ(nine.Count(), c.to);
        EXPECT_EQ(nine.Capacity(), c.capacity) << c.to;
        EXPECT_EQ(nine.UsesInlineStorage(), c.inlineStorage) << c.to;
    }
}

TEST(KSmallTable, Resize2DFollowsTheCapacityRules) {
    struct Case {
        int32_t rows, columns;
        int32_t rowCapacity, columnCapacity;
    };
    const Case cases[] = {
        {2, 2, 2, 2}, {6, 1, 6, 1}, {7, 3, 8, 4}, {9, 5, 16, 8}, {5, 2, 5, 2}, {0, 4, 0, 0}, {-3, -1, 0, 0},
    };
    KSmallTable<float*, 2, 6> table;  // one table through every case: growing and shrinking
    for (const Case& c : cases) {
        table.Resize2D(c.rows, c.columns);
        const int32_t rows = std::max(c.rows, 0);
        ASSERT_EQ(table.Count(), rows) << c.rows;
        EXPECT_EQ(table.Capacity(), c.rowCapacity) << c.rows;
        for (int32_t r = 0; r < rows; ++r) {
            ASSERT_EQ(table.Row(r).Count(), std::max(c.columns, 0)) << c.rows << " " << r;
            EXPECT_EQ(table.Row(r).Capacity(), c.columnCapacity) << c.rows << " " << r;
            for (float* p : table.Row(r)) EXPECT_EQ(p, nullptr);
        }
    }
}

TEST(KSmallTable, RowsKeepTheirEntriesWhenTheTableMoves) {
    // Rows with inline entries are moved as bytes when the table leaves its
    // inline room and comes back: the entries must still be reachable.
    float samples[8][2] = {};
    KSmallTable<float*, 2, 6> table;
    table.Resize2D(4, 2);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 2; ++c) table.Row(r)[c] = &samples[r][c];
    table.Resize2D(8, 2);  // to the heap
    EXPECT_FALSE(table.UsesInlineStorage());
    table.Resize2D(3, 2);  // back inline
    EXPECT_TRUE(table.UsesInlineStorage());
    for (int32_t r = 0; r < 3; ++r) {
        ASSERT_TRUE(table.Row(r).UsesInlineStorage());
        // The entries live inside the row itself, not in the row's old place.
        const auto* row = reinterpret_cast<const unsigned char*>(&table[r]);
        const auto* data = reinterpret_cast<const unsigned char*>(table.Row(r).Data());
        EXPECT_TRUE(data >= row && data < row + sizeof(table[r])) << r;
        for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(table.Row(r)[c], &samples[r][c]);
    }
}

TEST(KSmallTable, OwnedEntriesGoWithTheirRowsAndColumns) {
    Owned::live = 0;
    {
        KSmallTable<std::unique_ptr<Owned>, 2, 6> lines;
        lines.Resize2D(7, 3);
        for (int32_t r = 0; r < 7; ++r)
            for (int32_t c = 0; c < 3; ++c) lines.Row(r)[c] = std::make_unique<Owned>(r * 10 + c);
        EXPECT_EQ(Owned::live, 21);
        lines.Resize2D(7, 1);
        EXPECT_EQ(Owned::live, 7);
        lines.Resize2D(2, 1);
        EXPECT_EQ(Owned::live, 2);
        EXPECT_EQ(lines.Row(1)[0]->value, 10);
        lines.Resize2D(6, 2);
        EXPECT_EQ(Owned::live, 2);
        EXPECT_EQ(lines.Row(1)[1], nullptr);
        EXPECT_EQ(lines.Row(5)[0], nullptr);
    }
    EXPECT_EQ(Owned::live, 0);
}

TEST(KSmallTable, InlineSizesNeedNoHeap) {
    // The grid of a default container: six columns of sixteen rows.
    KSmallTable<void*, 16, 6> grid;
    testsupport::AllocationCounter counter;
    grid.Resize2D(6, 16);
    KAlignedArray<int32_t, 6> list;
    ksmall::SetCountFilled(list, 6, -1);
    EXPECT_EQ(counter.Allocations(), 0u);
}

}  // namespace
