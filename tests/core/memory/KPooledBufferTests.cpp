#include "core/memory/KPooledBuffer.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {
class PooledBufferTest : public ::testing::Test {
protected:
    void SetUp() override { FreePooledBuffers(); }
    void TearDown() override { FreePooledBuffers(); }
};
}  // namespace

TEST_F(PooledBufferTest, RequestsMapToTheirSizeClass) {
    struct Case {
        int32_t request, sizeClass, capacity;
    };
    const Case cases[] = {{-5, 0, 256},      {0, 0, 256},       {1, 0, 256},       {256, 0, 256},
                          {257, 1, 1024},    {1024, 1, 1024},   {1025, 2, 4096},   {16384, 3, 16384},
                          {16385, 4, 65536}, {65536, 4, 65536}, {65537, -1, 65537}};
    for (const Case& c : cases) {
        KPooledBuffer* block = AllocatePooledBuffer(c.request);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->sizeClass, c.sizeClass) << c.request;
        EXPECT_EQ(block->capacity, c.capacity) << c.request;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block->data) % 32, 0u);
        std::memset(block->data, 0xAB, static_cast<size_t>(block->capacity));
        ReleasePooledBuffer(block);
        EXPECT_EQ(block, nullptr);
    }
}

TEST_F(PooledBufferTest, ReleasedBlockServesTheNextRequestOfItsClass) {
    KPooledBuffer* first = AllocatePooledBuffer(4096);
    KPooledBuffer* keep = first;
    ReleasePooledBuffer(first);
    EXPECT_EQ(GetPooledBufferCount(2), 1);
    KPooledBuffer* again = AllocatePooledBuffer(3000);
    EXPECT_EQ(again, keep);
    EXPECT_EQ(GetPooledBufferCount(2), 0);
    ReleasePooledBuffer(&again);
    KPooledBuffer* none = nullptr;
    ReleasePooledBuffer(none);  // ignored

    KPooledBuffer foreign;
    foreign.sizeClass = KPooledBuffer::kNotPooled;
    KPooledBuffer* foreignPtr = &foreign;
    ReleasePooledBuffer(foreignPtr);
    EXPECT_EQ(foreignPtr, &foreign);
    EXPECT_EQ(foreign.next, nullptr);
}

TEST_F(PooledBufferTest, LargePoolTakesFirstFitElseGrowsTheLargest) {
    KPooledBuffer* small = AllocatePooledBuffer(100000);
    KPooledBuffer* big = AllocatePooledBuffer(200000);
    KPooledBuffer* bigPtr = big;
    static_cast<char*>(big->data)[199999] = 7;
    ReleasePooledBuffer(small);
    ReleasePooledBuffer(big);

    KPooledBuffer* fit = AllocatePooledBuffer(150000);
    EXPECT_EQ(fit, bigPtr);
    EXPECT_EQ(fit->capacity, 200000);
    ReleasePooledBuffer(fit);

    KPooledBuffer* grown = AllocatePooledBuffer(300000);
    EXPECT_EQ(grown, bigPtr);
    EXPECT_EQ(grown->capacity, 300000);
    EXPECT_EQ(static_cast<char*>(grown->data)[199999], 7);  // contents kept
    EXPECT_EQ(GetPooledBufferCount(-1), 1);                 // the 100,000 block waits
    ReleasePooledBuffer(grown);
    EXPECT_EQ(GetPooledBufferCount(-1), 2);
}

TEST_F(PooledBufferTest, NoHeapCallAfterWarmUp) {
    const int32_t sizes[] = {1, 1000, 4000, 16000, 60000, 100000};
    for (int32_t size : sizes) {
        KPooledBuffer* block = AllocatePooledBuffer(size);
        ReleasePooledBuffer(block);
    }
    testsupport::AllocationCounter counter;
    for (int round = 0; round < 3; ++round)
        for (int32_t size : sizes) {
            KPooledBufferHolder holder(size);
            static_cast<char*>(holder.Data())[0] = 1;
        }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(counter.Frees(), 0u);
}

TEST_F(PooledBufferTest, ThreadsShareThePoolsSafely) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 2000; ++i) {
                KPooledBuffer* a = AllocatePooledBuffer(200 + (i % 3) * 1000);
                KPooledBuffer* b = AllocatePooledBuffer(70000);
                static_cast<unsigned char*>(a->data)[0] = static_cast<unsigned char>(t);
                static_cast<unsigned char*>(b->data)[69999] = static_cast<unsigned char>(t);
                ReleasePooledBuffer(b);
                ReleasePooledBuffer(a);
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_LE(GetPooledBufferCount(-1), 4);
}
