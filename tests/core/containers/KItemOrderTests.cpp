#include "core/containers/KItemOrder.h"

#include "core/locks/KCriticalSectionLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

std::vector<int32_t> TableOf(const KItemOrder& model) {
    return std::vector<int32_t>(model.Table().begin(), model.Table().begin() + model.GetCount());
}

KItemOrder Decoded(int32_t count, int32_t code) {
    KItemOrder model;
    model.SetCount(count);
    model.SetCode(code);
    return model;
}

// The order a code names, built the slow way: digit p (radix n - p) picks
// among the items not yet placed.
std::vector<int32_t> Reference(int32_t n, int64_t code) {
    std::vector<int32_t> pool(static_cast<std::size_t>(n));
    std::iota(pool.begin(), pool.end(), 0);
    std::vector<int32_t> out;
    for (int32_t p = 0; p < n; ++p) {
        const int64_t radix = n - p;
        const auto digit = static_cast<std::size_t>(code % radix);
        code /= radix;
        out.push_back(pool[digit]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(digit));
    }
    return out;
}

int64_t Factorial(int32_t n) {
    int64_t f = 1;
    for (int32_t i = 2; i <= n; ++i) f *= i;
    return f;
}

TEST(KItemOrder, DecodesTheExamples) {
    struct Case {
        int32_t count;
        int32_t code;
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        {4, 0, {0, 1, 2, 3}},
        {4, 5, {1, 2, 0, 3}},
        {4, 23, {3, 2, 1, 0}},
        {4, 29, {1, 2, 0, 3}},
        {3, 1, {1, 0, 2}},
        {3, 2, {2, 0, 1}},
        {1, 7, {0}},
        // The full-scale code on four items is 479001599 mod 24 = 23.
        {4, KItemOrder::kMaxCode, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(TableOf(Decoded(c.count, c.code)), c.order) << c.count << " " << c.code;
}

TEST(KItemOrder, EveryOrderOfSmallCountsRoundTrips) {
    for (int32_t n = 1; n <= 6; ++n) {
        std::vector<int32_t> perm(static_cast<std::size_t>(n));
        std::iota(perm.begin(), perm.end(), 0);
        int64_t seen = 0;
        do {
            KItemOrder model;
            model.SetCount(n);
            // Build the order by moves from the identity, as a control does.
            for (int32_t p = 0; p < n; ++p) {
                const auto at = std::find(model.Table().begin() + p, model.Table().begin() + n, perm[p]);
                model.Move(static_cast<int32_t>(at - model.Table().begin()), p);
            }
            ASSERT_EQ(TableOf(model), perm);
            const int32_t code = model.GetCode();
            ASSERT_GE(code, 0);
            ASSERT_LT(code, Factorial(n));
            EXPECT_EQ(Reference(n, code), perm);
            EXPECT_EQ(TableOf(Decoded(n, code)), perm);
            ++seen;
        } while (std::next_permutation(perm.begin(), perm.end()));
        EXPECT_EQ(seen, Factorial(n));
    }
}

TEST(KItemOrder, RandomCodesRoundTripForEveryCount) {
    std::mt19937 random(26);
    for (int32_t n = 0; n <= KItemOrder::kMaxItems; ++n) {
        const int64_t limit = std::max<int64_t>(Factorial(n), 1);
        std::uniform_int_distribution<int64_t> draw(0, limit - 1);
        for (int32_t i = 0; i < 200; ++i) {
            const auto code = static_cast<int32_t>(draw(random));
            KItemOrder model = Decoded(n, code);
            if (n > 0) { EXPECT_EQ(TableOf(model), Reference(n, code)); }
            model.Encode();
            EXPECT_EQ(model.GetCode(), code) << n;
        }
    }
}

TEST(KItemOrder, MoveAndRemoveKeepTableAndCodeInStep) {
    KItemOrder model;
    model.SetCount(4);
    model.Move(0, 2);
    EXPECT_EQ(TableOf(model), (std::vector<int32_t>{1, 2, 0, 3}));
    EXPECT_EQ(model.GetCode(), 5);
    model.Move(2, 2);
    EXPECT_EQ(model.GetCode(), 5);
    model.RemoveAt(1);
    EXPECT_EQ(TableOf(model), (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(model.GetCount(), 3);
    EXPECT_EQ(model.GetCode(), 1);
    model.Move(2, 0);
    EXPECT_EQ(TableOf(model), (std::vector<int32_t>{2, 1, 0}));
}

// Random moves and removals on twelve items: the table stays an order of
// 0..n-1 and the code always decodes back to it.
TEST(KItemOrder, RandomEditsOfTwelveItemsStayConsistent) {
    std::mt19937 random(12);
    for (int32_t round = 0; round < 50; ++round) {
        KItemOrder model;
        model.SetCount(KItemOrder::kMaxItems);
        std::vector<int32_t> shadow(12);
        std::iota(shadow.begin(), shadow.end(), 0);
        while (model.GetCount() > 0) {
            const int32_t n = model.GetCount();
            std::uniform_int_distribution<int32_t> position(0, n - 1);
            if (random() % 4 == 0) {
                const int32_t at = position(random);
                const int32_t removed = shadow[static_cast<std::size_t>(at)];
                model.RemoveAt(at);
                shadow.erase(shadow.begin() + at);
                for (int32_t& v : shadow)
                    if (v > removed) --v;
            } else {
                const int32_t from = position(random), to = position(random);
                model.Move(from, to);
                const int32_t moved = shadow[static_cast<std::size_t>(from)];
                shadow.erase(shadow.begin() + from);
                shadow.insert(shadow.begin() + to, moved);
            }
            ASSERT_EQ(TableOf(model), shadow);
            if (model.GetCount() > 0) { ASSERT_EQ(TableOf(Decoded(model.GetCount(), model.GetCode())), shadow); }
        }
    }
}

TEST(KItemOrder, OutsideValuesLeaveAValidOrder) {
    KItemOrder model;
    model.SetCount(13);
    EXPECT_EQ(model.GetCount(), KItemOrder::kMaxItems);
    model.SetCode(-5);
    EXPECT_EQ(model.GetCode(), 0);
    // Written through the parameter's pointer, then decoded.
    *model.CodePointer() = -1;
    model.Decode();
    std::vector<int32_t> identity(12);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(TableOf(model), identity);
    model.Move(-1, 3);
    model.Move(0, 12);
    model.RemoveAt(12);
    EXPECT_EQ(TableOf(model), identity);
    model.SetCount(-2);
    EXPECT_EQ(model.GetCount(), 0);
    // No items: Decode and Encode leave the code alone.
    *model.CodePointer() = 77;
    model.Decode();
    model.Encode();
    EXPECT_EQ(model.GetCode(), 77);
}

TEST(KItemOrder, NormalisedValueMapping) {
    EXPECT_DOUBLE_EQ(KItemOrder::CodeToValue(5), 5.0 / 479001599.0);
    EXPECT_EQ(KItemOrder::ValueToCode(KItemOrder::CodeToValue(5)), 5);
    EXPECT_EQ(KItemOrder::ValueToCode(1.0), KItemOrder::kMaxCode);
    EXPECT_EQ(KItemOrder::ValueToCode(2.0), KItemOrder::kMaxCode);
    EXPECT_EQ(KItemOrder::ValueToCode(-1.0), 0);
    EXPECT_EQ(KItemOrder::ValueToCode(std::nan("")), 0);
    EXPECT_DOUBLE_EQ(KItemOrder::CodeToValue(-3), 0.0);
}

TEST(KItemOrder, ChangesHoldTheAttachedLock) {
    // A lock another thread holds makes changes wait; the same thread may
    // take it again, so a change inside a held lock goes through.
    KCriticalSectionLock lock;
    KItemOrder model;
    model.SetLock(&lock);
    ASSERT_TRUE(lock.Lock(true, true, false));
    model.SetCount(4);
    model.SetCode(5);
    model.Move(3, 0);
    lock.Unlock(true);
    EXPECT_EQ(TableOf(model), (std::vector<int32_t>{3, 1, 2, 0}));
}

}  // namespace
