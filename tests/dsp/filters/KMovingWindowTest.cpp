#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/filters/KMovingMaximum.h"
#include "dsp/filters/KMovingSum.h"
#include "support/AllocationCounter.h"

namespace {

TEST(KMovingMaximum, WindowOfThree) {
    KMovingMaximum m;
    m.SetLength(3, false);
    std::vector<float> got;
    for (float x : {-5.0f, -7.0f, -6.0f, -8.0f, -9.0f}) got.push_back(m.Push(x));
    EXPECT_EQ(got, (std::vector<float>{-5.0f, -5.0f, -5.0f, -6.0f, -6.0f}));

    m.SetLength(3, true);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.Push(1.0f), 1.0f);
    EXPECT_EQ(m.count, 1);
}

TEST(KMovingMaximum, MatchesBruteForce) {
    for (int n : {1, 2, 5, 64}) {
        KMovingMaximum m;
        m.SetLength(n, false);
        std::vector<float> in;
        unsigned seed = 7;
        for (int i = 0; i < 2000; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Few distinct values, so that ties are common.
            in.push_back(static_cast<float>(static_cast<int>((seed >> 16) % 9)) - 4.0f);
        }
        testsupport::AllocationCounter counter;
        for (int i = 0; i < static_cast<int>(in.size()); ++i) {
            float expected = in[i];
            for (int k = std::max(0, i - n + 1); k <= i; ++k) expected = std::max(expected, in[k]);
            ASSERT_EQ(m.Push(in[i]), expected) << "n " << n << " at " << i;
        }
        EXPECT_EQ(counter.Allocations(), 0u);
    }
}

// A window of one sample holds its storage in the object; windows that grow
// from it, shrink back to it and grow again keep the maximum right and the
// capacities the rule gives.
TEST(KMovingMaximum, ResizingThroughOneSample) {
    testsupport::AllocationCounter built;
    KMovingMaximum m;
    EXPECT_EQ(built.Allocations(), 0u);
    EXPECT_EQ(m.samplesCapacity, 1);
    EXPECT_EQ(m.queueCapacity, 1);
    struct Case {
        int length;
        int capacity;
    };
    for (Case c : {Case{5, 8}, Case{1, 1}, Case{3, 4}, Case{1, 1}, Case{1, 1}, Case{2, 2}}) {
        m.SetLength(c.length, true);
        EXPECT_EQ(m.samplesCapacity, c.capacity) << c.length;
        EXPECT_EQ(m.queueCapacity, c.capacity) << c.length;
        std::vector<float> in;
        for (int i = 0; i < 40; ++i) in.push_back(static_cast<float>((i * 7) % 11) - 5.0f);
        for (int i = 0; i < static_cast<int>(in.size()); ++i) {
            float expected = in[i];
            for (int k = std::max(0, i - c.length + 1); k <= i; ++k) expected = std::max(expected, in[k]);
            ASSERT_EQ(m.Push(in[i]), expected) << "length " << c.length << " at " << i;
        }
    }
    m.Free();
    EXPECT_EQ(m.samples, nullptr);
    m.SetLength(1, false);
    EXPECT_EQ(m.Push(-2.0f), -2.0f);
    EXPECT_EQ(m.Push(-3.0f), -3.0f);
}

TEST(KMovingMaximum, SameLengthWithoutClearKeepsTheWindow) {
    KMovingMaximum m;
    m.SetLength(4, false);
    m.Push(7.0f);
    m.SetLength(4, false);
    EXPECT_EQ(m.Push(1.0f), 7.0f);
    m.SetLength(4, true);
    EXPECT_EQ(m.Push(1.0f), 1.0f);
}

TEST(KMovingSum, AverageOfOnes) {
    KMovingSum s;
    s.SetLength(4.0);
    const float ones[5] = {1, 1, 1, 1, 1};
    float out[5];
    s.ProcessAverage(ones, out, 5);
    EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
}

TEST(KMovingSum, LengthAndCapacityRules) {
    struct Case {
        double x;
        int length;
        int capacity;
    };
    for (Case c : {Case{0.7, 1, 1}, Case{1.9, 1, 1}, Case{8.99, 8, 8}, Case{9.0, 9, 16}, Case{1000.0, 1000, 1024}}) {
        KMovingSum s;
        s.SetLength(c.x);
        EXPECT_EQ(s.length, c.length) << c.x;
        EXPECT_EQ(s.capacity, c.capacity) << c.x;
    }
    KMovingSum s;
    s.SetLength(1000.0);
    const float v[3] = {1, 2, 3};
    s.Add(v, 3);
    s.SetLength(1000.5);
    EXPECT_EQ(s.sum, 6.0);
    s.SetLength(600.0);
    EXPECT_EQ(s.capacity, 1024);
    EXPECT_EQ(s.sum, 0.0);
    EXPECT_EQ(s.data[0], 0.0f);
    s.SetLength(3.0);
    EXPECT_EQ(s.capacity, 3);
    EXPECT_EQ(s.data, s.inlineSamples);
    s.Free();
    EXPECT_EQ(s.length, 0);
    float out[2] = {5, 5};
    s.ProcessAverage(v, out, 2);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(KMovingSum, LongBlockLeavesItsTailAsTheWindow) {
    KMovingSum s;
    s.SetLength(3.0);
    const float v[5] = {1, 2, 3, 4, 5};
    s.Add(v, 5);
    EXPECT_EQ(s.writeIndex, 0);
    EXPECT_EQ(s.sum, 12.0);
    EXPECT_EQ(std::vector<float>(s.data, s.data + 3), (std::vector<float>{3, 4, 5}));
    const float next[1] = {10};
    float out[1];
    s.ProcessAverage(next, out, 1);
    EXPECT_FLOAT_EQ(out[0], 19.0f / 3.0f);
}

TEST(KMovingSum, DriftBelowZeroGivesZero) {
    KMovingSum s;
    s.SetLength(2.0);
    s.sum = -1e-6;  // as left by rounding after a loud passage
    const float zeros[4] = {};
    float out[4];
    testsupport::AllocationCounter counter;
    s.ProcessAverage(zeros, out, 4);
    EXPECT_EQ(counter.Allocations(), 0u);
    for (float v : out) EXPECT_EQ(v, 0.0f);
}

// The running sum taken one sample at a time, as the filter's definition
// reads: the oldest sample leaves, the new one enters, the average is the
// sum scaled and floored at 0 (a NaN stays). `rounds`, when given, counts
// the two additions that round.
struct SampleStepSum {
    explicit SampleStepSum(int32_t length) : ring(static_cast<size_t>(length), 0.0f), n(length) {}
    template <typename Rounds>
    float Step(float in, double scale, Rounds&& rounds) {
        const float old = ring[static_cast<size_t>(index)];
        ring[static_cast<size_t>(index)] = in;
        const double less = sum - static_cast<double>(old);
        rounds(sum, -static_cast<double>(old));
        rounds(less, static_cast<double>(in));
        sum = less + static_cast<double>(in);
        if (++index == n) index = 0;
        const float m = static_cast<float>(sum) * static_cast<float>(scale);
        return m < 0.0f ? 0.0f : m;
    }
    float Step(float in, double scale) {
        return Step(in, scale, [](double, double) {});
    }
    std::vector<float> ring;
    int32_t n;
    double sum = 0.0;
    int32_t index = 0;
};

// The averages equal the running sum taken one sample at a time, bit for
// bit, whatever the block lengths (runs of four and their tails), the ring
// wraps and whether the output is the source.
TEST(KMovingSum, AveragesEqualTheSampleBySampleSum) {
    for (const double length : {1.0, 3.0, 4.0, 7.0, 37.0}) {
        for (const bool inPlace : {false, true}) {
            KMovingSum s;
            s.SetLength(length);
            const int32_t n = s.length;
            SampleStepSum reference(n);
            uint32_t seed = 12345u;
            for (const int32_t block : {1, 2, 3, 4, 5, 8, 13, 64, 3, 31}) {
                std::vector<float> in(static_cast<size_t>(block));
                for (float& v : in) {
                    seed = seed * 1664525u + 1013904223u;
                    v = std::ldexp(static_cast<float>(seed >> 8), -24) * (seed & 1 ? 1e-3f : 3.0f);
                }
                std::vector<float> expected(in.size());
                for (int32_t k = 0; k < block; ++k)
                    expected[static_cast<size_t>(k)] = reference.Step(in[static_cast<size_t>(k)], s.scale);
                std::vector<float> out(in.size(), -1.0f);
                float* target = inPlace ? in.data() : out.data();
                s.ProcessAverage(in.data(), target, block);
                EXPECT_EQ(std::vector<float>(target, target + block), expected)
                    << "length " << n << " block " << block << (inPlace ? " in place" : "");
                EXPECT_EQ(s.sum, reference.sum);
            }
        }
    }
}

// The same when many sums round (powers from 2^-60 to 2^10 side by side, so
// that the four-at-a-time guesses fail at some samples and the block goes on
// from there), and with an infinity or a NaN in the input: bit for bit, at
// awkward block lengths, ring lengths and in place. (An infinity and a NaN
// in one window give two NaNs in one addition, whose pick the compiler's
// operand order decides; the sample loop never promised one there.)
TEST(KMovingSum, AveragesEqualTheSampleBySampleSumWhenSumsRound) {
    // Whether a + b rounds (Knuth's two-sum error is not 0).
    const auto rounds = [](double a, double b) {
        const double s = a + b;
        const double bb = s - a;
        return (a - (s - bb)) + (b - bb) != 0.0;
    };
    enum class Special { kNone, kInfinity, kNaN };
    for (const Special special : {Special::kNone, Special::kInfinity, Special::kNaN}) {
        for (const double length : {1.0, 3.0, 8.0, 37.0, 600.0}) {
            for (const bool inPlace : {false, true}) {
                KMovingSum s;
                s.SetLength(length);
                const int32_t n = s.length;
                SampleStepSum reference(n);
                int32_t rounded = 0;
                const auto count = [&](double a, double b) { rounded += rounds(a, b) ? 1 : 0; };
                uint32_t seed = 777u;
                int32_t at = 0;
                for (const int32_t block : {1, 3, 4, 5, 7, 8, 9, 31, 513, 2, 513}) {
                    std::vector<float> in(static_cast<size_t>(block));
                    for (float& v : in) {
                        seed = seed * 1664525u + 1013904223u;
                        v = std::ldexp(static_cast<float>(seed >> 8), -24 - static_cast<int>(seed % 71) + 10);
                        if (at == 700 && special == Special::kInfinity) v = std::numeric_limits<float>::infinity();
                        if (at == 700 && special == Special::kNaN) v = std::numeric_limits<float>::quiet_NaN();
                        ++at;
                    }
                    std::vector<float> expected(in.size());
                    for (int32_t k = 0; k < block; ++k)
                        expected[static_cast<size_t>(k)] = reference.Step(in[static_cast<size_t>(k)], s.scale, count);
                    std::vector<float> out(in.size(), -1.0f);
                    float* target = inPlace ? in.data() : out.data();
                    s.ProcessAverage(in.data(), target, block);
                    EXPECT_EQ(std::memcmp(target, expected.data(), expected.size() * sizeof(float)), 0)
                        << "length " << n << " block " << block << (inPlace ? " in place" : "") << " special "
                        << static_cast<int>(special);
                    EXPECT_EQ(std::memcmp(&s.sum, &reference.sum, sizeof reference.sum), 0);
                    EXPECT_EQ(s.writeIndex, reference.index);
                }
                if (n > 1) { EXPECT_GT(rounded, 50) << "length " << n << ": too few sums round to test the restart"; }
            }
        }
    }
}

}  // namespace
