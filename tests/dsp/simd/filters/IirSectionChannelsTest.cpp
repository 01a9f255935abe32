// The several-channel section kernel against the one-channel kernel: every
// channel's output and state bit for bit, in every build this machine runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dsp/simd/dispatch/SimdLevel.h"
#include "dsp/simd/filters/IirSectionBuilds.h"
#include "dsp/simd/filters/IirSectionKernels.h"
#include "dsp/simd/filters/KBiquadFilter.h"
#include "support/SignalTestSupport.h"
#include "support/SimdTestSupport.h"

namespace {

using namespace SimdKernels;

struct Build {
    const char* name;
    IirSectionChannels_Fn run;
    SimdLevel level;
};

const Build kBuilds[] = {
    {"base", &IirSectionChannels_Sse, 0},
    {"avx2", &IirSectionChannels_Avx2, kSimdLevelAvx2},
    {"avx512", &IirSectionChannels_Avx512, kSimdLevelAvx512},
};

struct Design {
    const char* name;
    int type;
    double gain;
    double frequency;
    double q;
};

// The designs the callers run (10 Hz DC blocker, band limits, EQ bands, the
// all-pass network), and one that diverges into the output limit.
const Design kDesigns[] = {
    {"dc blocker", 5, 0.0, 10.0, 0.7071067811865476},
    {"low-pass", 4, 0.0, 3000.0, 0.7071067811865476},
    {"high-pass", 5, 0.0, 150.0, 0.5},
    {"peak", 0, 9.0, 1000.0, 2.0},
    {"low shelf", 2, -6.0, 200.0, 0.7},
    {"high shelf", 3, 12.0, 6000.0, 0.41},
    {"all-pass", 10, 0.0, 11629.5, 0.09},
    {"diverging", -1, 0.0, 0.0, 0.0},
};

KBiquadFilter Make(const Design& d) {
    KBiquadFilter f;
    if (d.type >= 0) {
        f.Design(d.type, d.gain, d.frequency, 48000.0, d.q);
    } else {
        const double c[5] = {1.0, 1.9, 0.5, 0.2, -0.3};
        std::memcpy(f.c, c, sizeof c);
    }
    return f;
}

// Channel k: noise at its own level, so that in the diverging design lanes
// reach the limit at different samples; some channels carry NaN, infinities,
// values past the limit, subnormal and signed-zero inputs.
std::vector<float> Signal(int channel, int n) {
    std::vector<float> x = testsupport::UniformNoise(n, 77u + static_cast<uint32_t>(channel));
    for (float& v : x) v *= static_cast<float>(0.25 * (channel + 1));
    if (channel % 3 == 1 && n > 5) {
        x[static_cast<size_t>(n / 2)] = std::numeric_limits<float>::quiet_NaN();
        x[static_cast<size_t>(n / 3)] = std::numeric_limits<float>::infinity();
    }
    if (channel % 4 == 2 && n > 3) {
        x[1] = -std::numeric_limits<float>::infinity();
        x[2] = 3e5f;
        x[0] = -0.0f;
        x[static_cast<size_t>(n - 1)] = std::numeric_limits<float>::denorm_min();
    }
    return x;
}

std::vector<double> StartState(int channel) {
    return {0.01 * channel, -0.02 * channel, 0.003 * channel, 0.5 - 0.1 * channel};
}

constexpr float kChannelsGuard = 12345.0f;

struct Run {
    std::vector<std::vector<float>> buffers;  // the block in place
    std::vector<std::vector<double>> states;
};

// The reference: each channel alone through the one-channel kernel, in the
// same blocks.
Run Reference(KBiquadFilter& f, int channels, int n, const std::vector<int>& blocks) {
    Run r;
    for (int k = 0; k < channels; ++k) {
        r.buffers.push_back(Signal(k, n));
        r.states.push_back(StartState(k));
        int start = 0;
        for (int b : blocks) {
            float* p = r.buffers.back().data() + start;
            IirSection02_Sse(&f, r.states.back().data(), p, p, b);
            start += b;
        }
    }
    return r;
}

// The kernel under test, from separate inputs into guarded outputs.
Run Channels(const Build& build, KBiquadFilter& f, int channels, int n, const std::vector<int>& blocks, bool inPlace) {
    Run r;
    std::vector<std::vector<float>> inputs;
    for (int k = 0; k < channels; ++k) {
        inputs.push_back(Signal(k, n));
        r.states.push_back(StartState(k));
        r.buffers.push_back(inPlace ? inputs.back() : std::vector<float>(static_cast<size_t>(n) + 8, kChannelsGuard));
    }
    std::vector<double*> s(static_cast<size_t>(channels));
    std::vector<const float*> in(static_cast<size_t>(channels));
    std::vector<float*> out(static_cast<size_t>(channels));
    int start = 0;
    for (int b : blocks) {
        for (int k = 0; k < channels; ++k) {
            s[k] = r.states[k].data();
            out[k] = r.buffers[k].data() + start;
            in[k] = inPlace ? out[k] : inputs[k].data() + start;
        }
        build.run(&f, s.data(), in.data(), out.data(), channels, b);
        start += b;
    }
    for (int k = 0; k < channels && !inPlace; ++k) {
        for (int i = n; i < n + 8; ++i) EXPECT_EQ(r.buffers[k][i], kChannelsGuard) << "written past the block";
        r.buffers[k].resize(static_cast<size_t>(n));
    }
    return r;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

void ExpectSame(const Run& want, const Run& got, const char* what) {
    for (size_t k = 0; k < want.buffers.size(); ++k) {
        EXPECT_TRUE(SameBits(want.buffers[k], got.buffers[k])) << what << ", channel " << k;
        EXPECT_TRUE(SameBits(want.states[k], got.states[k])) << what << ", state of channel " << k;
    }
}

// The build over got's channels in place, compared with want.
void RunInPlaceAndCompare(const Build& build, KBiquadFilter& f, const Run& want, Run& got, int channels, int count,
                          const std::string& where) {
    std::vector<double*> states;
    std::vector<float*> buffers;
    for (int k = 0; k < channels; ++k) {
        states.push_back(got.states[k].data());
        buffers.push_back(got.buffers[k].data());
    }
    build.run(&f, states.data(), buffers.data(), buffers.data(), channels, count);
    const std::string what = std::string(build.name) + ", " + std::to_string(channels) + " channels, " + where;
    ExpectSame(want, got, what.c_str());
}

// Every length 1 ... 64 and the lengths around host blocks up to 1500, as
// one block; a long signal in uneven blocks (states carried across).
const int kLengths[] = {1,  2,  3,   4,   5,   6,   7,   8,   9,   15,  16,  17,   31,   32,   33,   63,
                        64, 65, 127, 128, 129, 255, 256, 257, 511, 512, 513, 1023, 1024, 1025, 1499, 1500};
const std::vector<int> kUnevenBlocks = {1, 2, 3, 5, 64, 7, 512, 1, 4, 129, 33, 1500, 6};

TEST(IirSectionChannels, EveryChannelIsTheOneChannelKernelBitForBit) {
    const SimdLevel machine = simdtest::MachineLevel();
    for (const Build& build : kBuilds) {
        if (build.level > machine) continue;
        for (const Design& d : kDesigns) {
            KBiquadFilter f = Make(d);
            for (int channels : {1, 2, 3, 4, 5, 6, 7, 8, 11, 16, 19}) {
                int total = 0;
                for (int b : kUnevenBlocks) total += b;
                for (bool inPlace : {false, true}) {
                    std::string what = std::string(build.name) + ", " + d.name + ", " + std::to_string(channels) +
                                       " channels" + (inPlace ? ", in place" : "");
                    ExpectSame(Reference(f, channels, total, kUnevenBlocks),
                               Channels(build, f, channels, total, kUnevenBlocks, inPlace),
                               (what + ", blocks").c_str());
                    if (channels > 8) continue;
                    for (int n : kLengths)
                        ExpectSame(Reference(f, channels, n, {n}), Channels(build, f, channels, n, {n}, inPlace),
                                   (what + ", length " + std::to_string(n)).c_str());
                }
            }
        }
    }
}

TEST(IirSectionChannels, DivergingLanesAreHeldAtTheLimitOnTheirOwn) {
    // Channel 0 doubles every sample, channel 1 stays quiet: only the first
    // is held, the second is never touched by its neighbour's clamp.
    KBiquadFilter f;
    const double c[5] = {1.0, 2.0, 0.0, 0.0, 0.0};
    std::memcpy(f.c, c, sizeof c);
    const SimdLevel machine = simdtest::MachineLevel();
    for (const Build& build : kBuilds) {
        if (build.level > machine) continue;
        for (int channels : {2, 4, 8}) {
            std::vector<std::vector<float>> x(static_cast<size_t>(channels), std::vector<float>(40, 0.0f));
            std::vector<std::vector<double>> st(static_cast<size_t>(channels), std::vector<double>(4, 0.0));
            std::vector<float*> p;
            std::vector<double*> s;
            for (int k = 0; k < channels; ++k) {
                x[k][0] = k == 0 ? 1.0f : 1e-30f;
                p.push_back(x[k].data());
                s.push_back(st[k].data());
            }
            build.run(&f, s.data(), p.data(), p.data(), channels, 40);
            EXPECT_EQ(x[0][39], 100000.0f) << build.name;
            EXPECT_EQ(st[0][0], 100000.0) << build.name;
            for (int k = 1; k < channels; ++k) EXPECT_LT(x[k][39], 1e-17f) << build.name << " channel " << k;
        }
    }
}

TEST(IirSectionChannels, OnlyOutputsPastTheLimitAreHeld) {
    // y = c0 x + c2 x1, one lane probed in each group width, through the
    // groups of four and the single steps: the limit itself passes, one
    // double step above it (c2 x1 adds it from the second sample on; the
    // float output cannot show it, the state does) is held, and so are the
    // largest floats and NaN.
    const double step = std::ldexp(1.0, -36) / 100000.0;  // a double step of 1e5
    const struct {
        double c0, c2;
        float x;
        double held;
    } cases[] = {
        {1.0, 0.0, 100000.0f, 100000.0},
        {1.0, step, 100000.0f, 100000.0},
        {1.0, step, -100000.0f, -100000.0},
        {1.0, 0.0, 99999.99f, 99999.99f},
        {1.0, 0.0, 3e38f, 100000.0},
        {1.0, 0.0, -3e38f, -100000.0},
        {1.0, 0.0, std::numeric_limits<float>::quiet_NaN(), 100000.0},
    };
    const SimdLevel machine = simdtest::MachineLevel();
    for (const Build& build : kBuilds) {
        if (build.level > machine) continue;
        for (const auto& k : cases) {
            KBiquadFilter f;
            const double c[5] = {k.c0, 0.0, k.c2, 0.0, 0.0};
            std::memcpy(f.c, c, sizeof c);
            for (int channels : {2, 4, 8}) {
                std::vector<std::vector<float>> x(static_cast<size_t>(channels), std::vector<float>(5, 0.0f));
                std::vector<std::vector<double>> st(static_cast<size_t>(channels), std::vector<double>(4, 0.0));
                std::vector<float*> p;
                std::vector<double*> s;
                const int probed = channels - 1;
                for (int k2 = 0; k2 < channels; ++k2) {
                    if (k2 == probed) std::fill(x[k2].begin(), x[k2].end(), k.x);
                    p.push_back(x[k2].data());
                    s.push_back(st[k2].data());
                }
                build.run(&f, s.data(), p.data(), p.data(), channels, 5);
                const std::string what =
                    std::string(build.name) + " " + std::to_string(channels) + " channels, x " + std::to_string(k.x);
                EXPECT_EQ(st[probed][0], k.held) << what;
                for (float v : x[probed]) EXPECT_EQ(v, static_cast<float>(k.held)) << what;
                for (int k2 = 0; k2 < probed; ++k2) EXPECT_EQ(st[k2][0], 0.0) << what;
            }
        }
    }
}

TEST(IirSectionChannels, AnOutputPastTheLimitIsHeldWhereverItFallsInAGroupOfFour) {
    // y = x: nothing carries an output on, so a sample past the limit at
    // any place of a group (or of the single steps after the groups) is the
    // group's only one, and the samples after it must come out as they are.
    // Infinities and NaN also reach the next output through the zero terms.
    KBiquadFilter f;
    const double c[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
    std::memcpy(f.c, c, sizeof c);
    constexpr int kCount = 10;
    const float spikes[] = {3e5f, -3e38f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    const SimdLevel machine = simdtest::MachineLevel();
    for (const Build& build : kBuilds) {
        if (build.level > machine) continue;
        for (float spike : spikes)
            for (int at = 0; at < kCount; ++at)
                for (int channels : {2, 4, 8}) {
                    const int probed = at % channels;
                    ::Run want, got;
                    for (int k = 0; k < channels; ++k) {
                        std::vector<float> x(kCount);
                        for (int i = 0; i < kCount; ++i) x[i] = 0.125f * static_cast<float>(i + k + 1);
                        if (k == probed) x[static_cast<size_t>(at)] = spike;
                        want.buffers.push_back(x);
                        want.states.push_back(StartState(k));
                        IirSection02_Sse(&f, want.states.back().data(), want.buffers.back().data(),
                                         want.buffers.back().data(), kCount);
                        got.buffers.push_back(x);
                        got.states.push_back(StartState(k));
                    }
                    RunInPlaceAndCompare(build, f, want, got, channels, kCount,
                                         std::to_string(spike) + " at " + std::to_string(at));
                }
    }
}

TEST(IirSectionChannels, AnOutputAtTheLimitKeepsItsGroupOfFour) {
    // The limit itself is inside: a group whose first output is exactly
    // +-1e5 keeps the four-at-a-time form. With this feedback that form and
    // the one-sample steps differ in the last bits of the group's later
    // outputs (the state carries them), so a group taken for one past the
    // limit would come out as the steps' result.
    KBiquadFilter f;
    const double c[5] = {1.0, 0.9, 0.0, -0.45, 0.0};
    std::memcpy(f.c, c, sizeof c);
    constexpr int kCount = 8;
    const auto steps = [&](const std::vector<float>& x) {
        double y1 = 0.0, y2 = 0.0, x1 = 0.0, x2 = 0.0;
        for (float v : x) {
            const double y = c[0] * v + c[2] * x1 + c[4] * x2 + c[1] * y1 + c[3] * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
        }
        return std::vector<double>{y1, x1, y2, x2};
    };
    const SimdLevel machine = simdtest::MachineLevel();
    for (const Build& build : kBuilds) {
        if (build.level > machine) continue;
        for (float edge : {100000.0f, -100000.0f})
            for (int at : {0, 4})
                for (int channels : {1, 2, 3}) {
                    ::Run want, got;
                    for (int k = 0; k < channels; ++k) {
                        std::vector<float> x(kCount, 0.0f);
                        x[static_cast<size_t>(at)] = edge;
                        for (int i = at + 1; i < kCount; ++i) x[i] = 0.1f * static_cast<float>(i - at + k);
                        want.buffers.push_back(x);
                        want.states.push_back(std::vector<double>(4, 0.0));
                        IirSection02_Sse(&f, want.states.back().data(), want.buffers.back().data(),
                                         want.buffers.back().data(), kCount);
                        ASSERT_FALSE(SameBits(want.states.back(), steps(x))) << "the fixture cannot tell the forms";
                        got.buffers.push_back(x);
                        got.states.push_back(std::vector<double>(4, 0.0));
                    }
                    RunInPlaceAndCompare(build, f, want, got, channels, kCount,
                                         std::to_string(edge) + " at " + std::to_string(at));
                }
    }
}

TEST(IirSectionChannels, NoChannelsOrNoSamplesDoNothing) {
    KBiquadFilter f = Make(kDesigns[0]);
    float a[4] = {1, 2, 3, 4};
    double s[4] = {1, 2, 3, 4};
    float* out[1] = {a};
    const float* in[1] = {a};
    double* st[1] = {s};
    IirSectionChannels(&f, st, in, out, 1, 0);
    IirSectionChannels(&f, st, in, out, 0, 4);
    IirSectionChannels(nullptr, nullptr, nullptr, nullptr, 0, 4);
    EXPECT_EQ(a[3], 4.0f);
    EXPECT_EQ(s[0], 1.0);
}

}  // namespace
