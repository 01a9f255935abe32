// The IIR section kernels at every processor level this machine runs: the
// block forms of the wide builds against a per-sample double reference,
// histories across split calls, the output limit (NaN included), pairs, and
// the pair state's refresh and lock.
#include "dsp/simd/filters/IirSectionKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "dsp/simd/dispatch/SimdLevel.h"
#include "dsp/simd/filters/KBiquadFilter.h"
#include "support/SimdTestSupport.h"

namespace {

using namespace SimdKernels;

constexpr int32_t kIirCounts[] = {7, 8, 9, 256, 263, 600, 602};

double Limited(double v) { return std::clamp(v, -kIirOutputLimit, kIirOutputLimit); }

// The sections in series, sample by sample in double precision, each output
// limited; state as the kernels keep it (y1, x1, y2, x2 per section).
struct CascadeReference {
    std::vector<KBiquadFilter> sections;
    std::vector<double> state;
    explicit CascadeReference(const std::vector<KBiquadFilter>& s) : sections(s), state(4 * s.size(), 0.0) {}
    double Step(double x) {
        for (size_t k = 0; k < sections.size(); ++k) {
            const double* c = sections[k].c;
            double* g = state.data() + 4 * k;
            const double y = Limited(c[0] * x + c[2] * g[1] + c[4] * g[3] + c[1] * g[0] + c[3] * g[2]);
            g[3] = g[1];
            g[1] = x;
            g[2] = g[0];
            g[0] = y;
            x = y;
        }
        return x;
    }
};

KBiquadFilter DesignedSection(int type, double frequency, double gain = 3.0, double q = 0.8) {
    KBiquadFilter f;
    f.Design(type, gain, frequency, 48000.0, q);
    return f;
}

std::vector<KBiquadFilter> FiveSections() {
    return {DesignedSection(4, 9000.0), DesignedSection(0, 700.0), DesignedSection(5, 60.0), DesignedSection(2, 300.0),
            DesignedSection(4, 15000.0)};
}

std::vector<float> Signal(int n) {
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = static_cast<float>(0.6 * std::sin(0.05 * i) + 0.3 * std::sin(1.9 * i) + (i % 17 == 0 ? 0.4 : 0.0));
    return v;
}

class IirLevels : public simdtest::FreshTable {
protected:
    // The levels to run: the base build, and the wide builds this machine has.
    std::vector<int> Levels() {
        std::vector<int> levels{7};
        const SimdLevel machine = simdtest::MachineLevel();
        for (int level : {8, 9})
            if (level <= machine) levels.push_back(level);
        return levels;
    }
};

void ExpectClose(float got, double want, const char* what, int level, int count, int i) {
    ASSERT_NEAR(got, want, 2e-6 * std::max(1.0, std::fabs(want)))
        << what << " at level " << level << ", count " << count << ", sample " << i;
}

TEST_F(IirLevels, SectionsAndCascadesMatchTheSampleReferenceAtEveryCount) {
    for (int level : Levels()) {
        for (int32_t count : kIirCounts) {
            UseLevel(level);
            const std::vector<float> in = Signal(count);
            // One section over floats, in place, and over doubles.
            {
                KBiquadFilter s = DesignedSection(0, 1100.0, 6.0, 2.0);
                CascadeReference ref({s});
                std::vector<float> buf = in;
                double state[4] = {};
                IirProcessSectionF32(&s, state, buf.data(), buf.data(), count);
                std::vector<double> d(in.begin(), in.end()), dout(count);
                double dstate[4] = {};
                IirProcessSection(&s, dstate, d.data(), dout.data(), count);
                for (int i = 0; i < count; ++i) {
                    const double want = ref.Step(in[i]);
                    ExpectClose(buf[i], want, "section", level, count, i);
                    ASSERT_NEAR(dout[i], want, 1e-12) << level << " " << count << " " << i;
                }
                for (int k = 0; k < 4; ++k) {
                    EXPECT_NEAR(state[k], ref.state[k], 1e-12) << level << " " << count;
                    EXPECT_NEAR(dstate[k], ref.state[k], 1e-12) << level << " " << count;
                }
            }
            // Five sections, alone and paired (the pairs are two sections in
            // series, so the same reference holds to rounding).
            for (uint8_t paired : {0, 1}) {
                std::vector<KBiquadFilter> s = FiveSections();
                s[0].pairAllowed = 1;
                CascadeReference ref(s);
                std::vector<double> states(20, 0.0);
                std::vector<float> out(count);
                IirProcessCascade(s.data(), states.data(), 5, in.data(), out.data(), count, paired);
                for (int i = 0; i < count; ++i)
                    ExpectClose(out[i], ref.Step(in[i]), paired ? "paired cascade" : "cascade", level, count, i);
                if (!paired) {
                    for (int k = 0; k < 20; ++k) {
                        // Groups of four sections hand their signal on as floats.
                        EXPECT_NEAR(states[k], ref.state[k], 1e-6) << level << " " << count;
                    }
                }
            }
        }
    }
}

TEST_F(IirLevels, HistoriesCarryAcrossSplitCalls) {
    const int32_t total = 602;
    const std::vector<float> in = Signal(total);
    const int32_t cuts[] = {0, 3, 12, 21, 277, 284, 540, total};
    for (int level : Levels()) {
        UseLevel(level);
        for (uint8_t paired : {0, 1}) {
            std::vector<KBiquadFilter> s = FiveSections();
            s[0].pairAllowed = 1;
            CascadeReference ref(s);
            std::vector<double> states(20, 0.0);
            std::vector<KBiquadFilter*> sp;
            std::vector<double*> hp;
            for (int k = 0; k < 5; ++k) {
                sp.push_back(&s[k]);
                hp.push_back(states.data() + 4 * k);
            }
            std::vector<float> out(total);
            for (size_t c = 0; c + 1 < std::size(cuts); ++c) {
                const int32_t from = cuts[c], n = cuts[c + 1] - cuts[c];
                // Both calling forms share the histories.
                if (c % 2 == 0) {
                    IirProcessCascade(s.data(), states.data(), 5, in.data() + from, out.data() + from, n, paired);
                } else {
                    IirProcessCascadeIndirect(sp.data(), hp.data(), 5, in.data() + from, out.data() + from, n, paired);
                }
            }
            for (int i = 0; i < total; ++i) ExpectClose(out[i], ref.Step(in[i]), "split cascade", level, total, i);
        }
    }
}

TEST_F(IirLevels, UnstableSectionsStayWithinTheLimitOnEveryPath) {
    for (int level : Levels()) {
        UseLevel(level);
        for (int32_t count : {7, 9, 263, 602}) {
            // Poles outside the unit circle, fed a step.
            KBiquadFilter s[2] = {DesignedSection(4, 1000.0), DesignedSection(4, 1000.0)};
            for (KBiquadFilter& f : s) {
                f.c[1] = 2.1;
                f.c[3] = -1.0;
            }
            s[0].pairAllowed = 1;
            const std::vector<float> step(count, 1.0f);
            // The histories run on across the calls, past the limit.
            double a[4] = {}, b[4] = {}, c[4] = {}, pairState[8] = {}, unpaired[8] = {}, g[8] = {};
            for (int rep = 0; rep < 12; ++rep) {
                std::vector<float> o1(count), o2(count), o3(count), o4(count);
                std::vector<double> d(step.begin(), step.end()), dout(count);
                IirProcessSectionF32(&s[0], a, step.data(), o1.data(), count);
                IirProcessSaturatedSection(&s[0], b, step.data(), o2.data(), count, 0.3);
                IirProcessSection(&s[0], c, d.data(), dout.data(), count);
                IirProcessCascade(s, pairState, 2, step.data(), o3.data(), count, 1);
                IirProcessCascade(s, unpaired, 2, step.data(), o4.data(), count, 0);
                KBiquadPairState* pair = s[0].PrepareSectionPair(&s[1], nullptr, nullptr);
                IirProcessPair(pair, g, d.data(), count);
                for (int i = 0; i < count; ++i) {
                    for (double v : {double(o1[i]), double(o2[i]), double(o3[i]), double(o4[i]), dout[i], d[i]})
                        ASSERT_TRUE(std::fabs(v) <= kIirOutputLimit) << level << " " << count << " " << i;
                }
                // (A block of the pair is formed from unlimited lanes, so
                // only the bound holds there, not the bound's value.)
                if ((rep + 1) * count > 80) { EXPECT_EQ(std::fabs(o1[count - 1]), 100000.0f) << level << " " << count; }
            }
        }
    }
}

TEST_F(IirLevels, ANanInputLeavesTheHistoryOnceItHasPassed) {
    // 20 samples, one NaN, then silence: the limit turns the NaN outputs into
    // a bound, the section rings down from there and comes back to rest.
    const int32_t count = 1600;
    std::vector<float> in(count, 0.0f);
    for (int i = 0; i < 20; ++i) in[i] = 0.5f;
    in[20] = std::numeric_limits<float>::quiet_NaN();
    for (int level : Levels()) {
        UseLevel(level);
        for (int32_t piece : {5, 8, 263}) {
            KBiquadFilter s[3] = {DesignedSection(4, 4000.0), DesignedSection(5, 400.0), DesignedSection(0, 900.0)};
            s[0].pairAllowed = 1;
            double single[4] = {}, saturated[4] = {}, cascade[12] = {}, paired[12] = {}, pair8[8] = {};
            std::vector<float> o1(count), o2(count), o3(count), o4(count);
            std::vector<double> d(in.begin(), in.end());
            KBiquadPairState* pair = s[0].PrepareSectionPair(&s[1], nullptr, nullptr);
            for (int32_t at = 0; at < count; at += piece) {
                const int32_t n = std::min(piece, count - at);
                IirProcessSectionF32(&s[0], single, in.data() + at, o1.data() + at, n);
                IirProcessSaturatedSection(&s[0], saturated, in.data() + at, o2.data() + at, n, 0.5);
                IirProcessCascade(s, cascade, 3, in.data() + at, o3.data() + at, n, 0);
                IirProcessCascade(s, paired, 3, in.data() + at, o4.data() + at, n, 1);
                IirProcessPair(pair, pair8, d.data() + at, n);
            }
            for (float v : {o1.back(), o2.back(), o3.back(), o4.back(), static_cast<float>(d.back())})
                EXPECT_TRUE(std::fabs(v) < 1e-3f) << "level " << level << ", pieces of " << piece << ": " << v;
            for (double v : single) EXPECT_TRUE(std::isfinite(v)) << level;
            for (double v : pair8) EXPECT_TRUE(std::isfinite(v)) << level;
        }
    }
}

TEST_F(IirLevels, APairsImpulseResponseIsTheTwoSectionsInSeries) {
    for (int level : Levels()) {
        UseLevel(level);
        KBiquadFilter s[2] = {DesignedSection(4, 2000.0, 0.0, 2.5), DesignedSection(0, 5000.0, 9.0, 1.5)};
        KBiquadPairState* pair = s[0].PrepareSectionPair(&s[1], nullptr, nullptr);
        for (int32_t count : {8, 9, 64, 263}) {
            CascadeReference ref({s[0], s[1]});
            std::vector<double> x(count, 0.0);
            x[0] = 1.0;
            double g[8] = {};
            IirProcessPair(pair, g, x.data(), count);
            EXPECT_NEAR(x[0], pair->b[0], 1e-15);
            EXPECT_NEAR(x[1], pair->b[1] + pair->f[0] * pair->b[0], 1e-15);
            for (int i = 0; i < count; ++i)
                ASSERT_NEAR(x[i], ref.Step(i == 0 ? 1.0 : 0.0), 1e-12) << level << " " << count << " " << i;
            if (level >= 8) {
                EXPECT_EQ(pair->changed, 0);  // the base build has no block matrix
            }
        }
    }
}

TEST_F(IirLevels, APairFollowsARedesignMadeWhileItsSectionsRanUnpaired) {
    for (int level : Levels()) {
        UseLevel(level);
        KBiquadFilter s[2] = {DesignedSection(4, 2000.0), DesignedSection(5, 100.0)};
        s[0].pairAllowed = 1;
        double states[8] = {};
        std::vector<float> in = Signal(64), out(64);
        IirProcessCascade(s, states, 2, in.data(), out.data(), 64, 1);
        // Redesigned, then run alone: that block step (the wide builds') rebuilds
        // the section's own matrix and clears its changed byte.
        s[0].Design(4, 0.0, 500.0, 48000.0, 0.7);
        double alone[4] = {};
        IirProcessCascade(&s[0], alone, 1, in.data(), out.data(), 64, 0);
        ASSERT_EQ(s[0].changed, level >= 8 ? 0 : 1);
        std::fill(std::begin(states), std::end(states), 0.0);
        std::vector<float> impulse(300, 0.0f);
        impulse[0] = 1.0f;
        out.assign(300, 0.0f);
        IirProcessCascade(s, states, 2, impulse.data(), out.data(), 300, 1);
        CascadeReference ref({s[0], s[1]});
        for (int i = 0; i < 300; ++i) ExpectClose(out[i], ref.Step(impulse[i]), "refreshed pair", level, 300, i);
    }
}

TEST_F(IirLevels, ABusyPairLockNeverBlocksTheFilter) {
    for (int level : Levels()) {
        UseLevel(level);
        KBiquadFilter s[2] = {DesignedSection(4, 3000.0), DesignedSection(0, 800.0, 6.0)};
        KBiquadPairState* pair = s[0].PrepareSectionPair(&s[1], nullptr, nullptr);
        const std::vector<float> in = Signal(263);
        std::vector<double> free(in.begin(), in.end()), busy = free;
        double g1[8] = {}, g2[8] = {};
        IirProcessPair(pair, g1, free.data(), 263);
        ASSERT_TRUE(pair->lock.TryAcquireExclusive());
        pair->changed = 1;  // a rebuild pending that this call must not wait for
        IirProcessPair(pair, g2, busy.data(), 263);
        pair->lock.ReleaseExclusive();
        for (int i = 0; i < 263; ++i) ASSERT_NEAR(busy[i], free[i], 1e-10) << level << " " << i;
        if (level >= 8) {
            EXPECT_EQ(pair->changed, 1);  // left for the next call that gets the lock
        }
        IirProcessPair(pair, g2, busy.data(), 4);
        if (level >= 8) { EXPECT_EQ(pair->changed, 0); }
    }
}

TEST_F(IirLevels, ChannelsOnSeveralThreadsShareOnePairState) {
    for (int level : Levels()) {
        UseLevel(level);
        KBiquadFilter s[2] = {DesignedSection(4, 3000.0), DesignedSection(0, 800.0, 6.0)};
        KBiquadPairState* pair = s[0].PrepareSectionPair(&s[1], nullptr, nullptr);
        const std::vector<float> in = Signal(256);
        std::vector<double> want(in.begin(), in.end());
        double g[8] = {};
        IirProcessPair(pair, g, want.data(), 256);
        std::vector<double> got[2];
        std::thread threads[2];
        for (int t = 0; t < 2; ++t)
            threads[t] = std::thread([&, t] {
                for (int rep = 0; rep < 50; ++rep) {
                    got[t].assign(in.begin(), in.end());
                    double h[8] = {};
                    IirProcessPair(pair, h, got[t].data(), 256);
                }
            });
        for (std::thread& t : threads) t.join();
        // A call that finds the pair's lock busy runs on the pair's
        // coefficients instead of its block matrix: the same filter with
        // other roundings (seen up to about 1e-12).
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < 256; ++i) ASSERT_NEAR(got[t][i], want[i], 1e-10) << level << " " << t << " " << i;
    }
}

TEST_F(IirLevels, SaturatedFeedbackExamples) {
    for (int level : Levels()) {
        UseLevel(level);
        // y = x + y[n-1]: the second output is the fed-back value itself.
        KBiquadFilter f;
        f.c[0] = 1.0;
        f.c[1] = 1.0;
        for (const auto& [x, fed] : {std::pair{2.65, 0.99021}, std::pair{3.0, 0.99603}}) {
            double st[4] = {};
            const float pulse[2] = {static_cast<float>(x), 0.0f};
            float out[2];
            IirProcessSaturatedSection(&f, st, pulse, out, 2, 1.0);
            EXPECT_EQ(out[0], static_cast<float>(x)) << level;
            EXPECT_NEAR(out[1], fed, 1e-5) << level << " at " << x;
        }
        // The two pieces meet at 2.65.
        const double line = 0.016643047382363805 * 2.65 + 0.9461024711289657;
        const double h = 2.65, h2 = h * h;
        const double poly = 0.9987566805102688 * h + 0.04239076087833382 * h2 - 0.5168815521901706 * h2 * h +
                            0.3059115174837643 * h2 * h2 - 0.07531478194505326 * h2 * h2 * h +
                            0.006991251452063807 * h2 * h2 * h2;
        EXPECT_NEAR(line, poly, 1e-12);
    }
}

TEST_F(IirLevels, OnePoleAtEveryRemainder) {
    for (int level : Levels()) {
        UseLevel(level);
        for (int32_t count : {0, 1, 2, 3, 5, 6, 7, 9}) {
            const std::vector<float> in = Signal(std::max(count, 1));
            std::vector<float> out(in.size());
            const double last = IirOnePole(out.data(), in.data(), count, 0.2, 0.8, 0.5);
            double y = 0.5;
            for (int i = 0; i < count; ++i) {
                y = 0.2 * in[i] + 0.8 * y;
                ASSERT_NEAR(out[i], y, 1e-6) << level << " " << count;
            }
            EXPECT_NEAR(last, y, 1e-12) << level << " " << count;
        }
    }
}

}  // namespace
