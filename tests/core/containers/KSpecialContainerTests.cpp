#include "core/containers/KBufferPairArray.h"
#include "core/containers/KDataBlock.h"
#include "core/containers/KEnvelopePointSort.h"
#include "core/containers/KListIterator.h"
#include "core/containers/KNamedObjectList.h"
#include "core/containers/KOwnedRecordArray.h"
#include "core/memory/KFixedSizePool.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
struct Point {
    double x;
    double y;
    uint8_t flags;
    int id;
};

std::vector<int> Ids(const std::vector<Point>& points) {
    std::vector<int> ids;
    for (const Point& p : points) ids.push_back(p.id);
    return ids;
}
}  // namespace

TEST(EnvelopePointSort, NearEqualXPutsFlaggedPointsFirst) {
    struct Case {
        std::vector<Point> in;
        std::vector<int> order;
    };
    const Case cases[] = {
        {{{1.0, 0, 0, 1}, {1.0 + 1e-11, 0, 3, 2}}, {2, 1}},  // within 1e-10: flagged first
        {{{1.0 + 1e-9, 0, 0, 1}, {1.0, 0, 3, 2}}, {2, 1}},   // beyond: by x
        {{{1.0, 0, 3, 1}, {1.0 + 1e-9, 0, 0, 2}}, {1, 2}},
        {{{2.0, 0, 1, 1}, {2.0, 0, 2, 2}, {2.0, 0, 0, 3}}, {1, 2, 3}},  // one bit only: order kept
        {{{3.0, 0, 0, 1}, {1.0, 0, 0, 2}, {2.0, 0, 3, 3}, {1.0, 0, 3, 4}}, {4, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        std::vector<Point> byValue = c.in;
        SortEnvelopePoints(byValue.data(), static_cast<int32_t>(byValue.size()));
        EXPECT_EQ(Ids(byValue), c.order);
        std::vector<Point> storage = c.in;
        std::vector<Point*> pointers;
        for (Point& p : storage) pointers.push_back(&p);
        SortEnvelopePointers(pointers.data(), static_cast<int32_t>(pointers.size()));
        std::vector<Point> viaPointers;
        for (Point* p : pointers) viaPointers.push_back(*p);
        EXPECT_EQ(Ids(viaPointers), c.order);
    }
}

TEST(EnvelopePointSort, LargeSortsStayStable) {
    std::vector<Point> points;
    for (int i = 0; i < 3000; ++i) points.push_back({static_cast<double>(i % 17), 0, 0, i});  // > 16 KiB
    SortEnvelopePoints(points.data(), static_cast<int32_t>(points.size()));
    for (size_t i = 1; i < points.size(); ++i) {
        ASSERT_LE(points[i - 1].x, points[i].x);
        if (points[i - 1].x == points[i].x) { ASSERT_LT(points[i - 1].id, points[i].id); }
    }
}

TEST(NestedBlockList, ClearFreesOrDetaches) {
    char external[8];
    KNestedBlockList lists;
    for (int i = 0; i < 3; ++i) {
        auto* inner = new KBlockList;
        inner->Add(new KDataBlock(100));
        inner->Add(new KDataBlock(external, 8));
        lists.Add(inner);
    }
    KBlockList* detached[3] = {lists[0], lists[1], lists[2]};
    lists.Clear(true, false);  // detach: every block alive
    EXPECT_EQ(lists.Count(), 0);
    for (KBlockList* inner : detached) {
        EXPECT_EQ(inner->Count(), 2);
        std::memset((*inner)[0]->Data(), 1, 100);
        EXPECT_FALSE((*inner)[0]->IsExternal());
        EXPECT_TRUE((*inner)[1]->IsExternal());
        EXPECT_EQ((*inner)[1]->Data(), external);
    }
    delete detached[0];  // their owner frees them
    delete detached[2];
    lists.Add(detached[1]);
    lists.Clear(false, true);  // frees owned data and lists, never the external data
    EXPECT_EQ(lists.Capacity(), 0);
    external[0] = 1;
}

TEST(KFixedSizePool, ReusesReleasedObjectsAndCarvesBlocks) {
    KFixedSizePool pool(40, 4096);
    EXPECT_EQ(pool.ObjectSize(), 48u);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 48);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    pool.Release(a);
    EXPECT_EQ(pool.Allocate(), a);
    {
        testsupport::AllocationCounter counter;
        for (int i = 0; i < 80; ++i) pool.Allocate();
        EXPECT_EQ(counter.Allocations(), 0u);  // 82 objects fit one 4 KiB block
    }
    for (int i = 0; i < 10; ++i) pool.Allocate();
    EXPECT_EQ(pool.BlockCount(), 2u);
    pool.FreeAll();
    EXPECT_EQ(pool.BlockCount(), 0u);
}

TEST(KNamedObjectList, ClearDeletesUnlessDetached) {
    struct Item {
        int* live;
        explicit Item(int* l) : live(l) { ++*live; }
        ~Item() { --*live; }
    };
    int live = 0;
    Item* kept = new Item(&live);
    {
        KNamedObjectList<Item> list;
        list.Add(KString("Tree"), kept);
        for (int i = 0; i < 5; ++i) list.Add(KString::FromInteger(i), new Item(&live));
        EXPECT_EQ(list.Get(KString("tree")), kept);
        EXPECT_EQ(list.Get(KString("none")), nullptr);
        std::vector<Item*> detached;
        for (int32_t i = 1; i < list.Count(); ++i) detached.push_back(list[i].object);
        list.Clear(true, true);
        EXPECT_EQ(live, 6);
        for (Item* item : detached) delete item;
        list.Add(KString("again"), new Item(&live));
    }
    EXPECT_EQ(live, 1);  // the list deleted its owned item; the detached one stays
    delete kept;
}

TEST(KOwnedRecordArray, AssignCopiesDeeply) {
    KOwnedRecordArray source, copy;
    for (int i = 0; i < 10; ++i) {
        auto* record = new KRecord64;
        std::memset(record->bytes, i, sizeof record->bytes);
        source.Add(record);
    }
    copy.Assign(source);
    ASSERT_EQ(copy.Count(), 10);
    EXPECT_EQ(copy.Capacity(), 16);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NE(copy[i], source[i]);
        EXPECT_EQ(copy[i]->bytes[63], i);
    }
    KOwnedRecordArray small;
    small.Add(new KRecord64{});
    copy.Assign(small);
    EXPECT_EQ(copy.Count(), 1);
    EXPECT_TRUE(copy.UsesInlineStorage());
}

TEST(KListIterator, WalksBothWays) {
    KListNode<int> c{nullptr, 3}, b{&c, 2}, a{&b, 1};
    KLinkedList<int> list{&a, &c};
    KListIterator<int> it(list);
    std::vector<int> forward;
    while (!it.IsEnd()) forward.push_back(*it.Next());
    EXPECT_EQ(forward, (std::vector<int>{1, 2, 3}));
    it.Last();
    std::vector<int> backward;
    while (!it.IsEnd()) backward.push_back(*it.Previous());
    EXPECT_EQ(backward, (std::vector<int>{3, 2, 1}));
    EXPECT_NE(it.Current(), nullptr);  // a placeholder at the end
    it.First();
    EXPECT_EQ(*it.Current(), 1);
}

namespace {
// An array of n records whose buffers hold 4 and 8 floats, record i's first
// float being i.
void FillPairs(KBufferPairArray& array, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        KBufferPair pair;
        pair.first.Ensure(4);
        pair.second.Ensure(8);
        pair.first.data[0] = static_cast<float>(i);
        pair.first.count = 1;
        array.Add(pair);
    }
}
}  // namespace

TEST(KBufferPairArray, TruncateFreesTheDroppedBuffersAndShrinksToThePowerOfTwoRule) {
    struct Case {
        int32_t count;
        bool keep;
        int32_t capacity;
        std::size_t frees;  // buffer frees, plus the heap block when it goes
    };
    // From 20 records in a heap block of 32.
    const Case cases[] = {
        {25, false, 32, 0},       // larger: nothing
        {13, false, 16, 14 + 1},  // 7 records dropped, the block reallocated
        {13, true, 16, 0},        // same count: only the rule (already 16)
        {12, true, 12, 1},        // kept buffers stay; the records move inside
        {0, false, 0, 12 * 2},
    };
    KBufferPairArray array;
    FillPairs(array, 20);
    ASSERT_EQ(array.Capacity(), 32);
    std::vector<KBufferPair> taken;
    for (const Case& c : cases) {
        if (c.keep)
            for (int32_t i = c.count; i < array.Count(); ++i) taken.push_back(array[i]);
        std::size_t frees;
        {
            testsupport::AllocationCounter counter;
            array.Truncate(c.count, c.keep);
            frees = counter.Frees();
        }
        EXPECT_EQ(array.Count(), std::min(c.count, 20)) << c.count;
        EXPECT_EQ(array.Capacity(), c.capacity) << c.count;
        EXPECT_EQ(frees, c.frees) << c.count;
        for (int32_t i = 0; i < array.Count(); ++i) EXPECT_EQ(array[i].first.data[0], i);
    }
    for (KBufferPair& pair : taken) kcontainer::FreeBufferPair::Release(pair);
}

TEST(KBufferPairArray, ReserveMovesRecordsBetweenTheHeapAndTheInlineRoom) {
    KBufferPairArray array;
    FillPairs(array, 6);
    array.Reserve(16);
    ASSERT_FALSE(array.UsesInlineStorage());
    const float* first = array[5].first.data;
    array.Reserve(8);
    EXPECT_TRUE(array.UsesInlineStorage());
    EXPECT_EQ(array.Capacity(), 8);
    EXPECT_EQ(array.Count(), 6);
    EXPECT_EQ(array[5].first.data, first);  // records moved, buffers kept
    array.Reserve(40);
    EXPECT_FALSE(array.UsesInlineStorage());
    EXPECT_EQ(array[5].first.data[0], 5.0f);
    array.Reserve(3);  // fewer than in use: the rest are dropped
    EXPECT_EQ(array.Count(), 3);
    EXPECT_TRUE(array.UsesInlineStorage());
    array.Reserve(0);
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Data(), nullptr);
}
