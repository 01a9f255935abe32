#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/eq/design/KEqFilterDesign.h"
#include "dsp/eq/processing/KEqGroupRunner.h"

namespace {

std::vector<float> Noise(int32_t n) {
    std::vector<float> v(static_cast<size_t>(n));
    uint32_t s = 12345u;
    for (float& x : v) {
        s = s * 1664525u + 1013904223u;
        x = static_cast<float>(static_cast<int32_t>(s >> 8) - (1 << 23)) / static_cast<float>(1 << 24);
    }
    return v;
}

}  // namespace

TEST(KEqGroupStates, CountChangeRestartsAndSameCountKeeps) {
    KEqGroupStates st;
    st.Reserve(4);
    st.Prepare(2);
    st.State(1)[0] = 3.0;
    st.Prepare(2);
    EXPECT_EQ(st.State(1)[0], 3.0);
    st.Prepare(3);
    for (int32_t b = 0; b < 3; ++b)
        for (int32_t k = 0; k < kBiquadStateSize; ++k) EXPECT_EQ(st.State(b)[k], 0.0);
    // A count prepared again after Clear is a new start too, though it is
    // the count last prepared before.
    st.State(2)[3] = 5.0;
    st.Clear();
    st.Prepare(3);
    for (int32_t b = 0; b < 3; ++b)
        for (int32_t k = 0; k < kBiquadStateSize; ++k) EXPECT_EQ(st.State(b)[k], 0.0);
}

// A group on a slice of its channel's block starts silent whatever the block
// held, stays inside its slice, and keeps its states when it grows past it.
TEST(KEqGroupStates, AttachedSliceStartsSilentAndGrowsOnItsOwn) {
    const double garbage = 7.5;
    std::vector<double> block(3 * 2 * kBiquadStateSize, garbage);
    KEqGroupStates st;
    st.Attach(block.data() + 2 * kBiquadStateSize, 2);
    st.Prepare(1);
    for (int32_t k = 0; k < kBiquadStateSize; ++k) EXPECT_EQ(st.State(0)[k], 0.0);
    st.State(0)[1] = 3.0;
    st.Prepare(1);
    EXPECT_EQ(st.State(0)[1], 3.0);
    EXPECT_EQ(st.State(0), block.data() + 2 * kBiquadStateSize);
    st.Reserve(5);
    EXPECT_EQ(st.State(0)[1], 3.0);
    st.Prepare(5);
    for (int32_t b = 0; b < 5; ++b)
        for (int32_t k = 0; k < kBiquadStateSize; ++k) EXPECT_EQ(st.State(b)[k], 0.0);
    for (size_t i = 0; i < block.size(); ++i) {
        if (i < size_t{2 * kBiquadStateSize} || i >= size_t{3 * kBiquadStateSize}) {
            EXPECT_EQ(block[i], garbage) << i;
        }
    }
}

TEST(KEqGroupRunner, EmptyGroupWritesNothing) {
    KEqFilterGroup g;
    KEqGroupStates st;
    const std::vector<float> x = Noise(16);
    std::vector<float> y(16, 5.0f);
    KEqGroupRunner::Run(g, st, x.data(), y.data(), 16);
    EXPECT_EQ(y, std::vector<float>(16, 5.0f));
}

// A weight-w gain-bearing biquad following a constant curve of g dB sounds as
// the same biquad designed at w * g dB; a curve of 0 dB is flat.
TEST(KEqGroupRunner, GainCurveFollowsWeightedDecibels) {
    struct Case {
        int32_t type;
        double weight;
        float curveDb;
    };
    const Case cases[] = {{0, 1.0, 0.0f}, {0, 0.5, 12.0f}, {2, 1.0, -9.0f}, {3, 0.25, 20.0f}};
    const int32_t n = 256;
    for (const Case& c : cases) {
        KEqFilterGroup dyn;
        KEqFilterDesign::AppendSection(dyn, c.type, 0.0, 1000.0, 48000.0, 0.9, c.weight);
        KEqFilterGroup fixed;
        KEqFilterDesign::AppendSection(fixed, c.type, c.weight * c.curveDb, 1000.0, 48000.0, 0.9, 0.0);
        std::vector<float> a = Noise(n);
        std::vector<float> b = a;
        const std::vector<float> original = a;
        const std::vector<float> curve(static_cast<size_t>(n), c.curveDb);
        std::vector<float> scratch(static_cast<size_t>(n));
        KEqGroupStates sd;
        KEqGroupStates sf;
        KEqGroupStates* sp[1] = {&sd};
        float* buf[1] = {a.data()};
        KEqGroupRunner::RunWithGain(dyn, sp, buf, n, 1, curve.data(), scratch.data());
        KEqGroupRunner::Run(fixed, sf, b.data(), b.data(), n);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_NEAR(a[static_cast<size_t>(i)], b[static_cast<size_t>(i)], 2e-5f) << c.type << " " << i;
            if (c.curveDb == 0.0f) { EXPECT_NEAR(a[static_cast<size_t>(i)], original[static_cast<size_t>(i)], 1e-5f); }
        }
    }
}

TEST(KEqGroupRunner, OutputAndStateAreClamped) {
    KEqFilterGroup g;
    KEqFilterDesign::AppendSection(g, 0, 0.0, 1000.0, 48000.0, 0.7, 1.0);
    KEqGroupStates st;
    KEqGroupStates* sp[1] = {&st};
    std::vector<float> x(1, 1e7f);
    std::vector<float> curve(1, 0.0f);
    std::vector<float> scratch(1);
    float* buf[1] = {x.data()};
    KEqGroupRunner::RunWithGain(g, sp, buf, 1, 1, curve.data(), scratch.data());
    EXPECT_EQ(x[0], 100000.0f);
    EXPECT_EQ(st.State(0)[0], 100000.0);
}

// The runner designs runs of samples at once and pairs channels; its output,
// and the coefficients it leaves are those of a redesign per sample through
// DesignCookbook, bit for bit, and so are its states up to the last bits, for every gain-bearing type,
// for odd channel counts and lengths across the design runs, and for gain
// curves that hold still over whole runs or parts of them (the runner then
// designs once).
TEST(KEqGroupRunner, FollowingEqualsAPerSampleRedesign) {
    enum Curve { Moving, Still, StillThenMoving, MovingThenStill, StepInsideARun };
    struct Case {
        int32_t type;
        int32_t channels;
        int32_t frames;
        Curve curve = Moving;
    };
    const Case cases[] = {{0, 1, 1},
                          {0, 2, 200},
                          {1, 2, 65},
                          {2, 3, 129},
                          {3, 2, 64},
                          {3, 1, 300},
                          {0, 2, 300, Still},
                          {1, 3, 300, Still},
                          {2, 2, 300, StillThenMoving},
                          {3, 3, 300, MovingThenStill},
                          {0, 1, 300, StepInsideARun},
                          {2, 2, 1, Still},
                          {1, 9, 300, Still}};
    for (const Case& c : cases) {
        KEqFilterGroup group;
        KEqFilterDesign::AppendSection(group, c.type, 0.0, 2500.0, 48000.0, 1.3, 0.75);
        KEqFilterDesign::AppendSection(group, 5, 0.0, 80.0, 48000.0, 0.7, 0.0);  // a pass stage between
        KEqFilterDesign::AppendSection(group, c.type, 0.0, 700.0, 48000.0, 0.6, 0.5);
        KBiquadFilter reference[3] = {group.sections[0], group.sections[1], group.sections[2]};
        std::vector<float> curve(static_cast<size_t>(c.frames));
        for (int32_t i = 0; i < c.frames; ++i) {
            const float moving = -18.0f + 0.37f * static_cast<float>(i % 97);
            float v = moving;
            if (c.curve == Still || (c.curve == StillThenMoving && i < 150) || (c.curve == MovingThenStill && i >= 100))
                v = -7.25f;
            if (c.curve == StepInsideARun) v = i < 90 ? -3.0f : 4.5f;
            curve[static_cast<size_t>(i)] = v;
        }
        std::vector<std::vector<float>> audio;
        std::vector<KEqGroupStates> states(static_cast<size_t>(c.channels));
        std::vector<KEqGroupStates*> sp;
        std::vector<float*> bp;
        for (int32_t ch = 0; ch < c.channels; ++ch) audio.push_back(Noise(c.frames + ch));
        for (int32_t ch = 0; ch < c.channels; ++ch) {
            audio[static_cast<size_t>(ch)].resize(static_cast<size_t>(c.frames));
            sp.push_back(&states[static_cast<size_t>(ch)]);
            bp.push_back(audio[static_cast<size_t>(ch)].data());
        }
        std::vector<std::vector<float>> expected = audio;
        std::vector<float> scratch(static_cast<size_t>(c.frames));
        KEqGroupRunner::RunWithGain(group, sp.data(), bp.data(), c.frames, c.channels, curve.data(), scratch.data());
        // The reference: one design per sample, every channel after it.
        std::vector<double> rs(static_cast<size_t>(c.channels) * 3 * kBiquadStateSize, 0.0);
        for (int32_t f = 0; f < 3; ++f) {
            KBiquadFilter& b = reference[f];
            const double w = group.weights[static_cast<size_t>(f)];
            const float k = static_cast<float>(static_cast<double>(static_cast<float>(w * 0.5)) * 0.11512925464970228);
            for (int32_t i = 0; i < c.frames; ++i) {
                if (w != 0.0) b.DesignCookbook(std::exp(curve[static_cast<size_t>(i)] * k));
                for (int32_t ch = 0; ch < c.channels; ++ch) {
                    double* s = &rs[(static_cast<size_t>(ch) * 3 + static_cast<size_t>(f)) * kBiquadStateSize];
                    float& v = expected[static_cast<size_t>(ch)][static_cast<size_t>(i)];
                    const double x = v;
                    double y = b.c[0] * x + b.c[2] * s[1] + b.c[4] * s[3] + b.c[1] * s[0] + b.c[3] * s[2];
                    y = std::fmin(std::fmax(y, -100000.0), 100000.0);
                    s[2] = s[0];
                    s[3] = s[1];
                    s[0] = y;
                    s[1] = x;
                    v = static_cast<float>(y);
                }
            }
        }
        EXPECT_EQ(audio, expected) << c.type << " " << c.channels << " " << c.frames << " " << c.curve;
        // A run designed once goes through the section kernel, whose four
        // samples at a time round the double state differently in its last
        // bits (the float output does not show it).
        for (int32_t ch = 0; ch < c.channels; ++ch)
            for (int32_t f = 0; f < 3; ++f)
                for (int32_t k = 0; k < kBiquadStateSize; ++k) {
                    const double want = rs[(static_cast<size_t>(ch) * 3 + static_cast<size_t>(f)) * kBiquadStateSize +
                                           static_cast<size_t>(k)];
                    EXPECT_NEAR(states[static_cast<size_t>(ch)].State(f)[k], want,
                                1e-12 * std::max(1.0, std::fabs(want)));
                }
        for (int32_t f = 0; f < 3; ++f)
            for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(group.sections[static_cast<size_t>(f)].c[k], reference[f].c[k]);
    }
}

// Two channels in one pass give each channel exactly what Run gives it,
// states included, also when the output reaches the clamp.
TEST(KEqGroupRunner, PairEqualsTwoSingleRuns) {
    struct Case {
        int32_t biquads;
        int32_t frames;
        float scale;
    };
    const Case cases[] = {{0, 16, 1.0f}, {1, 1, 1.0f}, {3, 2, 1.0f}, {3, 513, 1.0f}, {2, 64, 1e6f}};
    for (const Case& c : cases) {
        KEqFilterGroup g;
        for (int32_t b = 0; b < c.biquads; ++b)
            KEqFilterDesign::AppendSection(g, b % 4, 9.0, 300.0 * (b + 1), 48000.0, 0.8, 0.0);
        std::vector<float> a = Noise(c.frames);
        std::vector<float> b = Noise(c.frames + 7);
        b.resize(static_cast<size_t>(c.frames));
        for (float& v : a) v *= c.scale;
        std::vector<float> ra = a;
        std::vector<float> rb = b;
        KEqGroupStates sa, sb, ta, tb;
        for (int32_t round = 0; round < 2; ++round) {  // the second round starts from kept states
            KEqGroupRunner::RunPair(g, sa, sb, a.data(), b.data(), c.frames);
            KEqGroupRunner::Run(g, ta, ra.data(), ra.data(), c.frames);
            KEqGroupRunner::Run(g, tb, rb.data(), rb.data(), c.frames);
            EXPECT_EQ(a, ra) << c.biquads << " " << c.frames;
            EXPECT_EQ(b, rb) << c.biquads << " " << c.frames;
        }
        for (int32_t f = 0; f < c.biquads; ++f)
            for (int32_t k = 0; k < kBiquadStateSize; ++k) {
                EXPECT_EQ(sa.State(f)[k], ta.State(f)[k]);
                EXPECT_EQ(sb.State(f)[k], tb.State(f)[k]);
            }
    }
}
