#include "dsp/filters/KDelayLine.h"

#include <gtest/gtest.h>

#include <vector>

#include "dsp/filters/ResampleLinear.h"
#include "support/AllocationCounter.h"

namespace {

std::vector<float> Ring(const KDelayLine& d) { return std::vector<float>(d.samples.data, d.samples.data + d.length); }

TEST(KDelayLine, DelayOfHundredForAnyBlockSizeInPlaceOrNot) {
    for (int block : {1, 7, 100, 128, 1000}) {
        for (bool inPlace : {false, true}) {
            KDelayLine d;
            ASSERT_TRUE(d.SetLength(100));
            const int total = 2300;
            std::vector<float> in(total), out(total, -1.0f);
            for (int i = 0; i < total; ++i) in[i] = static_cast<float>(i + 1);
            testsupport::AllocationCounter counter;
            for (int pos = 0; pos < total; pos += block) {
                const int n = std::min(block, total - pos);
                if (inPlace) {
                    std::copy(in.begin() + pos, in.begin() + pos + n, out.begin() + pos);
                    d.ProcessInPlace(out.data() + pos, n);
                } else {
                    d.Process(in.data() + pos, out.data() + pos, n);
                }
            }
            EXPECT_EQ(counter.Allocations(), 0u);
            for (int i = 0; i < total; ++i) {
                const float expected = i < 100 ? 0.0f : static_cast<float>(i - 99);
                ASSERT_EQ(out[i], expected) << "block " << block << (inPlace ? " in place" : "") << " at " << i;
            }
        }
    }
}

TEST(KDelayLine, ShortLinesDelayExactly) {
    for (int length : {1, 2, 5, 15, 16, 17}) {
        for (int block : {1, 3, 16, 40}) {
            for (bool inPlace : {false, true}) {
                KDelayLine d;
                d.SetLength(length);
                std::vector<float> out(200);
                for (int pos = 0; pos < 200; pos += block) {
                    const int n = std::min(block, 200 - pos);
                    std::vector<float> in(n);
                    for (int k = 0; k < n; ++k) in[k] = static_cast<float>(pos + k + 1);
                    if (inPlace) {
                        d.ProcessInPlace(in.data(), n);
                        std::copy(in.begin(), in.end(), out.begin() + pos);
                    } else {
                        d.Process(in.data(), out.data() + pos, n);
                    }
                }
                for (int i = 0; i < 200; ++i)
                    ASSERT_EQ(out[i], i < length ? 0.0f : static_cast<float>(i - length + 1))
                        << length << "/" << block << " at " << i;
            }
        }
    }
}

TEST(KDelayLine, ZeroRequestPassesThroughAndOneThenDelays) {
    KDelayLine d;
    EXPECT_TRUE(d.SetLength(0));
    EXPECT_EQ(d.length, 1);
    float in[3] = {4.0f, 5.0f, 6.0f}, out[3] = {};
    d.Process(in, out, 3);
    EXPECT_EQ(out[0], 4.0f);
    EXPECT_EQ(out[2], 6.0f);
    d.ProcessInPlace(in, 3);
    EXPECT_EQ(in[0], 4.0f);
    EXPECT_FALSE(d.SetLength(1));
    d.Process(in, out, 3);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 4.0f);
    EXPECT_EQ(out[2], 5.0f);
}

// Fills a line of length n with the ramp 0 .. n-1, oldest first, leaving the
// ring's position away from 0 so that the change has to unwrap it.
void FillRamp(KDelayLine& d, int n) {
    d.SetLength(n);
    std::vector<float> pre(3, 0.0f), ramp(n), out(n + 3);
    for (int i = 0; i < n; ++i) ramp[i] = static_cast<float>(i);
    d.Process(pre.data(), out.data(), 3);
    d.Process(ramp.data(), out.data(), n - 3);
    d.Process(ramp.data() + n - 3, out.data(), 3);
}

TEST(KDelayLine, LengthChangeRespreadsTheHistory) {
    KDelayLine d;
    FillRamp(d, 10);
    ASSERT_NE(d.position, 0);
    ASSERT_TRUE(d.SetLength(19));
    EXPECT_EQ(d.position, 0);
    std::vector<float> expected;
    for (int i = 0; i < 19; ++i) expected.push_back(0.5f * static_cast<float>(i));
    EXPECT_EQ(Ring(d), expected);

    KDelayLine s;
    FillRamp(s, 10);
    ASSERT_TRUE(s.SetLength(4));
    EXPECT_EQ(Ring(s), (std::vector<float>{0.0f, 3.0f, 6.0f, 9.0f}));
    // The squeezed history plays out next.
    float zeros[4] = {}, out[4];
    s.Process(zeros, out, 4);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.0f, 3.0f, 6.0f, 9.0f}));
}

TEST(KDelayLine, ResetLength) {
    KDelayLine d;
    d.SetLength(1);
    EXPECT_TRUE(d.ResetLength(0));
    EXPECT_EQ(d.length, 1);
    EXPECT_FALSE(d.ResetLength(1));
    EXPECT_TRUE(d.ResetLength(300));
    EXPECT_EQ(d.length, 300);
    EXPECT_EQ(d.samples.capacity, 512);
    EXPECT_EQ(d.position, 0);
}

TEST(KDelayLine, LongShrinkTrimsOnlyFromTheThreshold) {
    KDelayLine d;
    d.SetLength(4000000);
    ASSERT_TRUE(d.SetLength(1300000));
    EXPECT_EQ(d.samples.capacity, 2097152);
    KDelayLine k;
    k.SetLength(2000000);
    const int before = k.samples.capacity;
    ASSERT_TRUE(k.SetLength(1249999));
    EXPECT_EQ(k.samples.capacity, before);
}

TEST(ResampleLinear, EdgeRules) {
    float a[5] = {2.0f, 9.0f, 9.0f, 9.0f, 9.0f};
    ResampleLinear(a, 1, 5);
    for (float v : a) EXPECT_EQ(v, 2.0f);
    float b[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    ResampleLinear(b, 4, 2);
    EXPECT_EQ(b[0], 1.0f);
    EXPECT_EQ(b[1], 4.0f);
    float c[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    ResampleLinear(c, 4, 1);
    ResampleLinear(c, 4, 4);
    EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
}

}  // namespace
