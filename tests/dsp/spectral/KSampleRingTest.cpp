// The lock-free sample hand-over: order across the wrap, what a full ring
// drops, and a producer and a consumer on two threads.
#include "dsp/spectral/KSampleRing.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(SampleRing, KeepsOrderAcrossTheWrapAndDropsWhatDoesNotFit) {
    KSampleRing r;
    r.Allocate(6);
    ASSERT_EQ(r.Capacity(), 8);
    const float a[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(r.Write(a, 5), 5);
    float out[8] = {};
    EXPECT_EQ(r.Read(out, 3), 3);
    EXPECT_EQ(out[2], 3.0f);
    // 2 held, 6 places free: of 7 samples one is dropped.
    const float b[7] = {6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(r.Write(b, 7), 6);
    EXPECT_EQ(r.Dropped(), 1);
    EXPECT_EQ(r.Read(out, 8), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], 4.0f + i) << i;
    EXPECT_EQ(r.Available(), 0);
}

TEST(SampleRing, ProducerAndConsumerOnTwoThreadsLoseNothingWhileThereIsRoom) {
    KSampleRing r;
    r.Allocate(1 << 16);
    constexpr int kTotal = 200000;
    std::thread producer([&] {
        std::vector<float> block(64);
        for (int done = 0; done < kTotal;) {
            for (int i = 0; i < 64; ++i) block[static_cast<size_t>(i)] = static_cast<float>(done + i);
            const KSampleRing::Span s = r.Reserve(64);
            if (s.Count() < 64) {
                std::this_thread::yield();  // the test waits; an audio thread would drop
                continue;
            }
            for (int i = 0; i < s.firstCount; ++i) s.first[i] = block[static_cast<size_t>(i)];
            for (int i = 0; i < s.secondCount; ++i) s.second[i] = block[static_cast<size_t>(s.firstCount + i)];
            r.Commit(s, 64);
            done += 64;
        }
    });
    std::vector<float> got;
    std::vector<float> chunk(1000);
    while (got.size() < static_cast<size_t>(kTotal / 64 * 64)) {
        const int n = r.Read(chunk.data(), 1000);
        got.insert(got.end(), chunk.begin(), chunk.begin() + n);
    }
    producer.join();
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], static_cast<float>(i)) << i;
    EXPECT_EQ(r.Dropped(), 0);
}

}  // namespace
