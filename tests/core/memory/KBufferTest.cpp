#include "core/errors/KException.h"
#include "core/memory/KBuffer.h"
#include "core/memory/KBufferPool.h"
#include "core/text/strings/KStringBuffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <thread>
#include <vector>

namespace {

bool RangeOk(const KBuffer& b, std::int64_t offset, std::int64_t count) {
    try {
        b.CheckRange(offset, count);
        return true;
    } catch (const KException& e) {
        EXPECT_EQ(e.Message(), "Data range not available.");
        EXPECT_EQ(e.Code(), 0);
        return false;
    }
}

}  // namespace

TEST(KBuffer, CheckRangeRejectsNegativeAndOverflowingCounts) {
    KBuffer b;
    b.Resize(10);
    EXPECT_TRUE(RangeOk(b, 0, 10));
    EXPECT_TRUE(RangeOk(b, 10, 0));
    EXPECT_TRUE(RangeOk(b, 4, 6));
    EXPECT_FALSE(RangeOk(b, 4, 7));
    EXPECT_FALSE(RangeOk(b, -1, 1));
    EXPECT_FALSE(RangeOk(b, 11, 0));
    EXPECT_FALSE(RangeOk(b, 4, -1));                                        // negative count from stored data
    EXPECT_FALSE(RangeOk(b, 5, std::numeric_limits<std::int64_t>::max()));  // offset + count overflows
    EXPECT_FALSE(RangeOk(b, std::numeric_limits<std::int64_t>::max(), 2));
}

TEST(KBuffer, StringLength) {
    const char text[] = {'a', 'b', 0, 'c'};
    KBuffer b;
    b.Attach(text, 4);
    EXPECT_EQ(b.GetStringLength(0), 2);
    EXPECT_EQ(b.GetStringLength(2), 0);
    const auto message = [&](std::int64_t offset) {
        try {
            b.GetStringLength(offset);
        } catch (const KException& e) { return e.Message().ToLatin1(); }
        return std::string();
    };
    EXPECT_EQ(message(3), "Not a terminated string for GetStringLength.");
    EXPECT_EQ(message(4), "Invalid buffer GetStringLength call.");
    EXPECT_EQ(message(-1), "Invalid buffer GetStringLength call.");
}

TEST(KBuffer, OwnershipRules) {
    const char text[] = "attached";
    KBuffer a;
    a.Attach(text, 8);
    EXPECT_TRUE(a.IsExternal());
    KBuffer copy(a);
    EXPECT_FALSE(copy.IsExternal());
    EXPECT_NE(copy.GetData(), a.GetData());
    EXPECT_EQ(std::memcmp(copy.GetData(), text, 8), 0);
    a.Resize(3);  // attached data is cleared first, never reallocated
    EXPECT_FALSE(a.IsExternal());
    EXPECT_EQ(a.GetSize(), 3);
    copy.Resize(4);
    EXPECT_EQ(std::memcmp(copy.GetData(), "atta", 4), 0);
    copy.Clear();
    EXPECT_EQ(copy.GetData(), nullptr);
    EXPECT_EQ(copy.GetSize(), 0);
}

TEST(KBufferPool, ReusesReturnedObjectsAcrossThreads) {
    KBufferPool pool;
    KBuffer* first = pool.New();
    pool.Delete(first);
    EXPECT_EQ(pool.New(), first);
    pool.Delete(first);

    std::vector<std::thread> threads;
    std::vector<std::vector<KBuffer*>> taken(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) taken[t].push_back(pool.New());
        });
    for (auto& th : threads) th.join();
    std::set<KBuffer*> distinct;
    for (auto& list : taken)
        for (KBuffer* b : list) {
            distinct.insert(b);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(KBuffer), 0u);
        }
    EXPECT_EQ(distinct.size(), 2000u);
    for (auto& list : taken)
        for (KBuffer* b : list) pool.Delete(b);
}

TEST(KStringBuffers, AnsiAndWideForms) {
    KBuffer b;
    const KString literal("abc");
    ToAnsiBuffer(literal, b, true);
    EXPECT_TRUE(b.IsExternal());
    EXPECT_EQ(reinterpret_cast<const char*>(b.GetData()), literal.Chars8());
    EXPECT_EQ(b.GetSize(), 4);
    ToAnsiBuffer(KString(u"\u0100\u00e9\u4E00"), b, false);
    ASSERT_EQ(b.GetSize(), 3);
    EXPECT_EQ(b.GetData()[0], 'A');
    EXPECT_EQ(b.GetData()[1], 0xE9);
    EXPECT_EQ(b.GetData()[2], 0x00);

    const KString wide(u"\u20ACx");
    ToWideBuffer(wide, b, true);
    EXPECT_TRUE(b.IsExternal());
    EXPECT_EQ(b.GetSize(), 6);
    EXPECT_EQ(reinterpret_cast<const char16_t*>(b.GetData()), wide.Chars16());
    ToWideBuffer(literal, b, true);
    EXPECT_FALSE(b.IsExternal());
    ASSERT_EQ(b.GetSize(), 8);
    EXPECT_EQ(reinterpret_cast<const char16_t*>(b.GetData())[2], u'c');
    EXPECT_EQ(reinterpret_cast<const char16_t*>(b.GetData())[3], 0);
}
