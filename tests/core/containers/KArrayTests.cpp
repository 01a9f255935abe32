#include "core/containers/KAlignedArray.h"
#include "core/containers/KArray.h"
#include "core/containers/KHashTable.h"
#include "core/containers/KLinkedListSort.h"
#include "core/containers/KMergeSort.h"
#include "core/containers/KObjectArray.h"
#include "core/containers/KPointerArray.h"
#include "core/containers/KPointerCountList.h"
#include "core/containers/KSmallArray.h"
#include "core/containers/KSortedArray.h"
#include "core/errors/KException.h"
#include "core/text/comparison/KStringCompare.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {
template <typename Array>
std::vector<int32_t> CapacitiesWhileAdding(Array& array, int n) {
    std::vector<int32_t> capacities;
    for (int i = 0; i < n; ++i) {
        array.Add(i);
        capacities.push_back(array.Capacity());
    }
    return capacities;
}

template <typename Array>
std::vector<int> Values(const Array& array) {
    std::vector<int> out;
    for (const auto& v : array) out.push_back(v);
    return out;
}

void ExpectIndexError(const std::function<void()>& f) {
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (const KException& e) {
        EXPECT_TRUE(e.Message() == "Index out of range.");
        EXPECT_EQ(e.Code(), 0);
    }
}

struct Counted {
    static int live;
    int value;
    explicit Counted(int v) : value(v) { ++live; }
    virtual ~Counted() { --live; }
};
int Counted::live = 0;
}  // namespace

TEST(KArrayGrowth, CapacitiesFollowTheGrowthRules) {
    KSmallArray<int, 4> small;
    EXPECT_EQ(CapacitiesWhileAdding(small, 9), (std::vector<int32_t>{1, 2, 3, 4, 8, 8, 8, 8, 16}));
    KArray<int> heap;
    EXPECT_EQ(CapacitiesWhileAdding(heap, 9), (std::vector<int32_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    KSmallArray<int, 1> one;
    EXPECT_EQ(CapacitiesWhileAdding(one, 5), (std::vector<int32_t>{1, 2, 4, 4, 8}));
}

TEST(KArrayGrowth, InlineRoomNeedsNoHeapAndShrinkReturnsInline) {
    KSmallArray<int, 4> small;
    {
        testsupport::AllocationCounter counter;
        for (int i = 0; i < 4; ++i) small.Add(i);
        EXPECT_EQ(counter.Allocations(), 0u);
    }
    EXPECT_TRUE(small.UsesInlineStorage());
    for (int i = 4; i < 9; ++i) small.Add(i);
    EXPECT_FALSE(small.UsesInlineStorage());
    while (small.Count() > 5) small.RemoveAt(small.Count() - 1, false, true);
    EXPECT_EQ(small.Capacity(), 8);
    small.RemoveAt(0, false, true);
    EXPECT_EQ(small.Capacity(), 4);
    EXPECT_TRUE(small.UsesInlineStorage());
    EXPECT_EQ(Values(small), (std::vector<int>{1, 2, 3, 4}));

    KArray<int> heap;
    for (int i = 0; i < 9; ++i) heap.Add(i);
    struct Case {
        int32_t count, capacity;
    };
    for (Case c : {Case{3, 4}, Case{2, 2}, Case{0, 0}}) {
        heap.Truncate(c.count);
        EXPECT_EQ(heap.Capacity(), c.capacity) << c.count;
    }
    EXPECT_EQ(heap.Data(), nullptr);
    heap.Truncate(5);  // larger than the count: nothing
    EXPECT_EQ(heap.Count(), 0);
}

TEST(KArrayEdit, InsertClampsAndRemoveChecksTheIndex) {
    KSmallArray<int, 2> array;
    for (int v : {10, 20, 30}) array.Add(v);
    EXPECT_EQ(array.InsertAt(100, 40), 3);
    EXPECT_EQ(array.InsertAt(-5, 5), 0);
    EXPECT_EQ(array.Insert(2, 15), 2);
    EXPECT_EQ(Values(array), (std::vector<int>{5, 10, 15, 20, 30, 40}));
    array.InsertAt(1, array[5]);  // an element of the array itself
    EXPECT_EQ(Values(array), (std::vector<int>{5, 40, 10, 15, 20, 30, 40}));
    ExpectIndexError([&] { array.RemoveAt(-1); });
    ExpectIndexError([&] { array.RemoveAt(array.Count()); });
    EXPECT_EQ(array.Count(), 7);
    array.RemoveAt(1);
    EXPECT_EQ(Values(array), (std::vector<int>{5, 10, 15, 20, 30, 40}));
}

TEST(KObjectArray, DeletesUnlessDetached) {
    Counted::live = 0;
    Counted* kept = nullptr;
    {
        KObjectArray<Counted> objects;
        for (int i = 0; i < 6; ++i) objects.Add(new Counted(i));
        kept = objects[1];
        objects.RemoveAt(1, true, true);  // detached: still alive
        EXPECT_EQ(Counted::live, 6);
        objects.RemoveAt(0);
        EXPECT_EQ(Counted::live, 5);
        objects.SetCount(2);
        EXPECT_EQ(Counted::live, 3);
        EXPECT_EQ(objects.Capacity(), 2);
        objects.SetCount(10);  // ignored
        EXPECT_EQ(objects.Count(), 2);
        Counted* detached[2] = {objects[0], objects[1]};
        objects.Clear(true, false);
        EXPECT_EQ(Counted::live, 3);
        delete detached[0];
        delete detached[1];
        EXPECT_EQ(objects.Count(), 0);
        EXPECT_EQ(objects.Capacity(), 2);
        objects.Add(new Counted(7));
    }
    EXPECT_EQ(Counted::live, 1);  // destroying the array deleted its one object
    delete kept;
}

TEST(KObjectArray, RemoveAtShrinksToThePowerOfTwoAtOrAboveTheCount) {
    Counted::live = 0;
    KObjectArray<Counted> objects;
    for (int i = 0; i < 5; ++i) objects.Add(new Counted(i));
    ASSERT_EQ(objects.Capacity(), 8);
    const int expected[5] = {4, 4, 2, 1, 0};
    for (int n = 4; n >= 0; --n) {
        objects.RemoveAt(0, false, true);
        EXPECT_EQ(objects.Count(), n);
        EXPECT_EQ(objects.Capacity(), expected[4 - n]) << n;
    }
    EXPECT_EQ(Counted::live, 0);
    objects.Add(new Counted(9));
    objects.Add(new Counted(8));
    objects.RemoveAt(0, false, false);  // without shrink the capacity stays
    EXPECT_EQ(objects.Capacity(), 2);
    objects.DeleteAll();
}

TEST(KPointerCountList, AddRefCountsPerPointer) {
    KPointerCountList list;
    int x = 0, y = 0;
    EXPECT_EQ(list.AddRef(&x), 1);
    EXPECT_EQ(list.AddRef(&x), 2);
    EXPECT_EQ(list.AddRef(&y), 1);
    EXPECT_EQ(list.AddRef(&x), 3);
    EXPECT_EQ(list.Count(), 2);
    for (uint64_t i = 100; i < 132; ++i) list.AddRef(i);
    EXPECT_EQ(list.Capacity(), 64);  // 32 inline entries, then 64
    EXPECT_EQ(reinterpret_cast<uintptr_t>(list.Data()) % 32, 0u);
}

TEST(KSortedArray, InsertSortedKeepsOrderAndPlacesEqualKeys) {
    struct Entry {
        int32_t key;
        int32_t tag;
    };
    using Array = KSortedArray<Entry, 4, KIntegerKeyOrder<Entry, int32_t>>;
    // Short arrays: an equal key goes before the first equal one.
    Array shortArray;
    for (int32_t k : {5, 1, 3, 3}) shortArray.InsertSorted({k, k * 10 + shortArray.Count()});
    EXPECT_EQ(shortArray[1].key, 3);
    EXPECT_EQ(shortArray[1].tag, 33);
    // Long arrays: equal to the last appends; otherwise bisection.
    Array longArray;
    for (int32_t k = 0; k < 10; ++k) longArray.InsertSorted({k * 2, 0});
    EXPECT_EQ(longArray.InsertSorted({18, 1}), 10);
    EXPECT_EQ(longArray.InsertSorted({7, 1}), 4);
    EXPECT_EQ(longArray.InsertSorted({-1, 1}), 0);
    for (int32_t i = 1; i < longArray.Count(); ++i) EXPECT_LE(longArray[i - 1].key, longArray[i].key);
    EXPECT_GE(longArray.Find(8), 0);
    EXPECT_EQ(longArray[longArray.Find(8)].key, 8);
    EXPECT_EQ(longArray.Find(9), -1);
}

TEST(KHashTable, AddressAndIntegerKeys) {
    KHashTable<uint64_t, int*> table;
    EXPECT_EQ(table.Get(5), nullptr);  // nothing created by a lookup
    EXPECT_EQ(table.BucketCount(), 0);
    int values[200];
    for (int i = 0; i < 200; ++i) table.Add(0x10000 + static_cast<uint64_t>(i) * 64, &values[i]);
    EXPECT_EQ(table.BucketCount(), 32);
    EXPECT_EQ(table.ItemCount(), 200);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(table.Get(0x10000 + static_cast<uint64_t>(i) * 64), &values[i]);
    EXPECT_EQ(table.Get(0x10001), nullptr);

    KHashTable<uint16_t, uint8_t> reverse;
    reverse.SetBucketCount(5);
    EXPECT_EQ(reverse.BucketCount(), 8);
    EXPECT_EQ(reverse.Mask(), 7);
    reverse.Add(0x20AC, 0x80);
    ASSERT_NE(reverse.Find(0x20AC), nullptr);
    EXPECT_EQ(*reverse.Find(0x20AC), 0x80);
    EXPECT_EQ(reverse.Find(0x20AD), nullptr);
    reverse.SetBucketCount(2);
    EXPECT_EQ(reverse.BucketCount(), 2);
}

TEST(KObjectTable, ClearDeletesOrDetaches) {
    Counted::live = 0;
    std::vector<std::unique_ptr<Counted>> owned;
    {
        KObjectTable<uint32_t, Counted> table;
        for (uint32_t k = 1; k < 40; ++k) {
            owned.push_back(std::make_unique<Counted>(static_cast<int>(k)));
            table.Add(k * 32, owned.back().get());  // one long bucket
        }
        table.Clear(true, false);
        EXPECT_EQ(Counted::live, 39);
        EXPECT_EQ(table.BucketCount(), 0);
    }
    EXPECT_EQ(Counted::live, 39);  // detached values are left to their owner
    KObjectTable<uint32_t, Counted> owner;
    owner.Add(1, owned[0].release());
    owner.Clear(false, true);
    EXPECT_EQ(Counted::live, 38);
}

TEST(KMergeSort, StableAndHeapBeyondTheStackScratch) {
    struct Item {
        int key;
        int order;
    };
    std::vector<Item> items;
    for (int i = 0; i < 5000; ++i) items.push_back({(i * 7919) % 13, i});  // 40,000 bytes: heap scratch
    kcontainer::MergeSortBytes(items.data(), static_cast<int32_t>(items.size()),
                               [](const Item& l, const Item& r) { return r.key < l.key; });
    for (size_t i = 1; i < items.size(); ++i) {
        ASSERT_LE(items[i - 1].key, items[i].key);
        if (items[i - 1].key == items[i].key) { ASSERT_LT(items[i - 1].order, items[i].order); }
    }
    Item three[3] = {{2, 0}, {1, 1}, {2, 2}};
    testsupport::AllocationCounter counter;
    kcontainer::MergeSortBytes(three, 3, [](const Item& l, const Item& r) { return r.key < l.key; });
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(three[0].order, 1);
    EXPECT_EQ(three[1].order, 0);
    EXPECT_EQ(three[2].order, 2);
}

TEST(KAlignedBuffer, SetCountGrowsZeroedAndFreeReleases) {
    KAlignedBuffer<float> buffer;
    buffer.SetCount(5);
    EXPECT_TRUE(buffer.UsesInlineStorage());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.Data()) % 32, 0u);
    buffer[4] = 1.0f;
    buffer.SetCount(20);
    EXPECT_EQ(buffer.Capacity(), 32);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.Data()) % 32, 0u);
    EXPECT_EQ(buffer[4], 1.0f);
    EXPECT_EQ(buffer[19], 0.0f);
    buffer.Free();
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Capacity(), 0);
    EXPECT_EQ(buffer.Count(), 0);
}

TEST(KHashTable, GrowingTheRowsReaimsInlineBuckets) {
    KHashTable<uint32_t, int> table;
    table.SetBucketCount(2);
    table.Add(0, 10);
    table.Add(1, 11);
    table.SetBucketCount(64);  // the row array moves; its inline buckets must follow
    EXPECT_EQ(table.BucketCount(), 64);
    EXPECT_EQ(table.Get(0), 10);
    EXPECT_EQ(table.Get(1), 11);
    table.Add(65, 12);  // lands in row 1 beside key 1
    EXPECT_EQ(table.Get(65), 12);
    EXPECT_EQ(table.BucketAt(1).Count(), 2);
}

TEST(KSortedPointerArray, AssignCopiesPointersIntoAnAlignedBlock) {
    int values[5] = {};
    KSortedPointerArray<int> a, b;
    for (int& v : values) a.Add(&v);
    b.Assign(a);
    EXPECT_EQ(b.Count(), 5);
    EXPECT_EQ(b.Capacity(), 8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.Data()) % 32, 0u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b[i], &values[i]);
    KSortedPointerArray<int> empty;
    b.Assign(empty);
    EXPECT_EQ(b.Capacity(), 0);
}

TEST(DoubleKeyInsertIndex, KeysWithin1e10CountAsEqual) {
    struct Label {
        double key;
    };
    std::vector<Label> labels;
    const auto keyOf = [](const Label* label) { return label->key; };
    std::vector<const Label*> seven, eight;
    for (int i = 0; i < 8; ++i) labels.push_back({i * 1.0});
    for (int i = 0; i < 7; ++i) seven.push_back(&labels[i]);
    for (int i = 0; i < 8; ++i) eight.push_back(&labels[i]);
    struct Case {
        const std::vector<const Label*>* entries;
        double key;
        int32_t index;
    };
    for (const Case& c :
         {Case{&seven, 3.0 + 5e-11, 3}, Case{&seven, 3.0 - 5e-11, 3}, Case{&seven, 9.0, 7},
          Case{&eight, 7.0 - 5e-11, 8}, Case{&eight, 2.5, 3}, Case{&eight, 2.0 + 5e-11, 2}, Case{&eight, -1.0, 0}})
        EXPECT_EQ(
            kcontainer::DoubleKeyInsertIndex(c.entries->data(), static_cast<int32_t>(c.entries->size()), c.key, keyOf),
            c.index)
            << c.entries->size() << " " << c.key;
}

TEST(SortLinkedList, NamesSortInPlaceAndLinksToNodesFollowThem) {
    struct Node {
        const char* name;
        int order;
        Node* prev = nullptr;
        Node* next = nullptr;
    };
    std::vector<Node> nodes = {{"delta", 0}, {"Bravo", 1}, {"alpha", 2}, {"bravo", 3}, {"Charlie", 4}};
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        nodes[i].next = &nodes[i + 1];
        nodes[i + 1].prev = &nodes[i];
    }
    Node* head = &nodes[0];
    Node* current = &nodes[2];
    kcontainer::SortLinkedList(head, [](const Node& a, const Node& b) { return CompareTextNoCase(a.name, b.name); });
    std::vector<int> order;
    for (Node* n = head; n != nullptr; n = n->next) {
        order.push_back(n->order);
        if (n->next != nullptr) { EXPECT_EQ(n->next->prev, n); }
    }
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 4, 0}));
    EXPECT_EQ(head->prev, nullptr);
    EXPECT_STREQ(current->name, "alpha");
    EXPECT_EQ(current, head);
    Node single{"one", 0};
    Node* alone = &single;
    kcontainer::SortLinkedList(alone, [](const Node&, const Node&) { return 1; });
    EXPECT_EQ(alone, &single);
}
