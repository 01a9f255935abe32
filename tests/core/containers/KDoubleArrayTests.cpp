#include "core/containers/KDoubleArray.h"

#include "support/ExpectThrows.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <vector>

namespace {

KDoubleArray Filled(const std::vector<double>& values) {
    KDoubleArray array;
    for (double v : values) array.Add(v);
    return array;
}

// 97 keys 1e-3 apart, each repeated and tagged by an offset that grows with
// the position but stays below 1e-10: the sort counts the repeats as equal,
// and their tags show whether it kept their order.
KDoubleArray Scrambled(int32_t count) {
    KDoubleArray array;
    for (int32_t i = 0; i < count; ++i) array.Add(((i * 7919) % 97) * 1e-3 + i * 1e-15);
    return array;
}

}  // namespace

TEST(KDoubleArray, SortKeepsValuesWithin1e10InTheirOrder) {
    KDoubleArray array = Filled({1.0, 1.0 + 5e-11, 0.5});
    array.Sort();
    EXPECT_EQ(array[0], 0.5);
    EXPECT_EQ(array[1], 1.0);
    EXPECT_EQ(array[2], 1.0 + 5e-11);
}

TEST(KDoubleArray, StackAndHeapScratchSortAlike) {
    for (int32_t count : {25599, 25600}) {
        KDoubleArray array = Scrambled(count);
        array.Sort();
        for (int32_t i = 1; i < count; ++i) {
            ASSERT_LE(array[i - 1], array[i] + 1e-10) << count;
            // Equal keys keep their order: the tags of equal keys ascend.
            if (array[i] - array[i - 1] < 1e-10) { ASSERT_LT(array[i - 1], array[i]) << count << " at " << i; }
        }
    }
}

// A host's GUI thread may have a small stack: 25,600 doubles (200 KB) must
// sort on a thread of 64 KB.
TEST(KDoubleArray, LargeSortRunsOnA64KbStack) {
    struct Job {
        KDoubleArray array = Scrambled(25600);
        bool sorted = false;
    } job;
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 64 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      Job& j = *static_cast<Job*>(argument);
                      j.array.Sort();
                      j.sorted = true;
                      return nullptr;
                  },
                  &job),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    ASSERT_TRUE(job.sorted);
    for (int32_t i = 1; i < job.array.Count(); ++i) ASSERT_LE(job.array[i - 1], job.array[i] + 1e-10);
}

TEST(KDoubleArray, RemoveAtTheCountThrowsAndChangesNothing) {
    KDoubleArray array = Filled({1.0, 2.0});
    for (int32_t index : {2, -1})
        testsupport::ExpectThrows([&] { array.RemoveAt(index); }, "Index out of range.", KException::General);
    EXPECT_EQ(array.Count(), 2);
    array.RemoveAt(1);
    EXPECT_EQ(array.Count(), 1);
}
