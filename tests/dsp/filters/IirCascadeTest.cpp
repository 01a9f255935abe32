// Cascades of designed sections against a per-sample double-precision
// reference, on block sizes that exercise the chunked path, the per-sample
// path and the tails.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/simd/filters/IirSectionKernels.h"
#include "dsp/simd/filters/KBiquadFilter.h"
#include "support/AllocationCounter.h"
#include "support/SignalTestSupport.h"

namespace {

using namespace SimdKernels;

std::vector<KBiquadFilter> FiveSections() {
    std::vector<KBiquadFilter> s(5);
    s[0].Design(4, 0.0, 9000.0, 48000.0, 0.707);
    s[1].Design(0, 6.0, 1200.0, 48000.0, 1.5);
    s[2].Design(3, -4.0, 5000.0, 48000.0, 0.7);
    s[3].Design(5, 0.0, 60.0, 48000.0, 0.9);
    s[4].Design(2, 3.0, 250.0, 48000.0, 0.8);
    return s;
}

std::vector<float> IirCascadeNoise(int n) { return testsupport::UniformNoise(n); }

// Every section in turn, per sample, in double, each stage limited.
std::vector<double> Reference(const std::vector<KBiquadFilter>& sections, const std::vector<float>& in) {
    std::vector<double> out(in.size());
    std::vector<double> st(4 * sections.size(), 0.0);
    for (size_t i = 0; i < in.size(); ++i) {
        double v = in[i];
        for (size_t k = 0; k < sections.size(); ++k) {
            const double* c = sections[k].c;
            double* s = &st[4 * k];
            double y = c[0] * v + c[2] * s[1] + c[4] * s[3] + c[1] * s[0] + c[3] * s[2];
            y = std::fmax(-100000.0, std::fmin(100000.0, y));
            s[3] = s[1];
            s[1] = v;
            s[2] = s[0];
            s[0] = y;
            v = y;
        }
        out[i] = v;
    }
    return out;
}

enum class Call { Contiguous, Indirect };

void RunBlocks(std::vector<KBiquadFilter>& sections, std::vector<double>& states, const std::vector<float>& in,
               std::vector<float>& out, const std::vector<int>& blocks, bool pair, Call call, bool inPlace) {
    std::vector<KBiquadFilter*> sp;
    std::vector<double*> stp;
    for (size_t k = 0; k < sections.size(); ++k) {
        sp.push_back(&sections[k]);
        stp.push_back(&states[4 * k]);
    }
    if (inPlace) out = in;
    size_t pos = 0;
    for (size_t b = 0; pos < in.size(); ++b) {
        const int n = std::min<int>(blocks[b % blocks.size()], static_cast<int>(in.size() - pos));
        const float* src = inPlace ? out.data() + pos : in.data() + pos;
        float* dst = out.data() + pos;
        if (call == Call::Contiguous) {
            IirSection09(sections.data(), states.data(), static_cast<int>(sections.size()), src, dst, n, pair);
        } else {
            IirSection10(sp.data(), stp.data(), static_cast<int>(sections.size()), src, dst, n, pair);
        }
        pos += static_cast<size_t>(n);
    }
}

TEST(IirCascade, FiveSectionsMatchThePerSampleReference) {
    const std::vector<float> in = IirCascadeNoise(6000);
    const std::vector<double> expected = Reference(FiveSections(), in);
    struct Case {
        std::vector<int> blocks;
        bool pair;
        Call call;
        bool inPlace;
    };
    const Case cases[] = {
        {{7}, false, Call::Contiguous, false},
        {{10}, false, Call::Contiguous, false},
        {{600}, false, Call::Contiguous, false},
        {{7, 10, 600, 1}, false, Call::Indirect, true},
        {{7}, true, Call::Contiguous, false},
        {{10}, true, Call::Contiguous, true},
        {{600}, true, Call::Indirect, false},
        {{7, 10}, true, Call::Indirect, true},
        {{7, 10, 600, 3, 256}, true, Call::Contiguous, false},
    };
    for (const Case& c : cases) {
        std::vector<KBiquadFilter> sections = FiveSections();
        sections[0].pairAllowed = 1;
        std::vector<double> states(4 * sections.size(), 0.0);
        std::vector<float> out(in.size());
        RunBlocks(sections, states, in, out, c.blocks, c.pair, c.call, c.inPlace);
        // Unpaired stages do the reference arithmetic, but a per-sample run
        // of more than four sections passes the first four's result on as a
        // float; the pairs reorder the arithmetic. Either costs a few ulps.
        const double tolerance = c.pair ? 2e-6 : 5e-7;
        for (size_t i = 0; i < in.size(); ++i) {
            ASSERT_NEAR(out[i], static_cast<float>(expected[i]), tolerance * (1.0 + std::fabs(expected[i])))
                << "blocks " << c.blocks[0] << (c.pair ? " paired" : "") << " at " << i;
        }
    }
}

TEST(IirCascade, PairFlagNeedsThePairAllowedByte) {
    const std::vector<float> in = IirCascadeNoise(700);
    std::vector<KBiquadFilter> a = FiveSections(), b = FiveSections();
    std::vector<double> sa(20, 0.0), sb(20, 0.0);
    std::vector<float> oa(in.size()), ob(in.size());
    RunBlocks(a, sa, in, oa, {7, 600}, true, Call::Contiguous, false);
    RunBlocks(b, sb, in, ob, {7, 600}, false, Call::Contiguous, false);
    EXPECT_EQ(oa, ob);
    EXPECT_EQ(a[0].pairState, nullptr);
}

TEST(IirCascade, SteadyStateMakesNoHeapCall) {
    std::vector<KBiquadFilter> sections = FiveSections();
    sections[0].pairAllowed = 1;
    std::vector<double> states(20, 0.0);
    const std::vector<float> in = IirCascadeNoise(4096);
    std::vector<float> out(in.size());
    for (bool pair : {true, false}) {
        IirSection09(sections.data(), states.data(), 5, in.data(), out.data(), 64, pair);  // set-up
        testsupport::AllocationCounter counter;
        IirSection09(sections.data(), states.data(), 5, in.data(), out.data(), 4096, pair);
        IirSection09(sections.data(), states.data(), 5, in.data(), out.data(), 7, pair);
        sections[1].Design(0, 2.0, 1000.0, 48000.0, 1.0);  // a redesign only recomputes
        IirSection09(sections.data(), states.data(), 5, in.data(), out.data(), 333, pair);
        EXPECT_EQ(counter.Allocations(), 0u);
    }
}

TEST(IirCascade, PairsPreparedAtSetUpMakeTheFirstBlockHeapFree) {
    std::vector<KBiquadFilter> sections = FiveSections();
    sections[0].pairAllowed = 1;
    std::vector<double> states(20, 1.0);
    sections[0].PrepareSectionPair(&sections[1], &states[0], &states[4]);
    sections[2].PrepareSectionPair(&sections[3], &states[8], &states[12]);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(states[k], 0.0);
    const std::vector<float> in = IirCascadeNoise(512);
    std::vector<float> out(in.size());
    testsupport::AllocationCounter counter;
    IirSection09(sections.data(), states.data(), 5, in.data(), out.data(), 512, 1);
    EXPECT_EQ(counter.Allocations(), 0u);
}

TEST(IirCascade, DesignSetsChangedAndTheNextPairedCallRebuilds) {
    std::vector<KBiquadFilter> sections = FiveSections();
    sections[0].pairAllowed = 1;
    std::vector<double> states(20, 0.0);
    std::vector<float> buf(64, 0.5f);
    IirSection09(sections.data(), states.data(), 5, buf.data(), buf.data(), 64, 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(sections[k].changed, 0) << k;
        EXPECT_NE(sections[k].blockMatrix, nullptr) << k;
    }
    sections[2].Design(4, 0.0, 3000.0, 48000.0, 0.7);
    EXPECT_EQ(sections[2].changed, 1);
    IirSection09(sections.data(), states.data(), 5, buf.data(), buf.data(), 64, 1);
    EXPECT_EQ(sections[2].changed, 0);
}

}  // namespace
