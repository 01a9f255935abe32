#include "plugin/oversampling/KOversampler.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr double kTone = 1000.0;
constexpr double kAmplitude = 0.5;

std::vector<float> Sine(int n, double frequency, double rate, double amplitude) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / rate));
    }
    return x;
}

// Complex amplitude of one frequency in x[start .. start + count), through a
// Kaiser window of beta 20 (side lobes near -190 dB), normalised so that a
// sine of amplitude a reads a.
std::complex<double> ToneAmplitude(const float* x, int count, double frequency, double rate) {
    constexpr double kBeta = 20.0;
    auto i0 = [](double v) {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 60; ++k) {
            term *= (v / (2.0 * k)) * (v / (2.0 * k));
            sum += term;
        }
        return sum;
    };
    const double norm = i0(kBeta);
    std::complex<double> acc = 0.0;
    double weight = 0.0;
    for (int i = 0; i < count; ++i) {
        const double r = 2.0 * i / (count - 1) - 1.0;
        const double w = i0(kBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / norm;
        const double phase = 2.0 * std::numbers::pi * frequency * i / rate;
        acc += w * static_cast<double>(x[i]) * std::complex<double>(std::cos(phase), -std::sin(phase));
        weight += w;
    }
    return 2.0 * acc / weight;
}

double Db(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-30)); }

struct Measurement {
    int latency = 0;
    double delayError = 0.0;     // largest |out[i + latency] - in[i]| in steady state
    double gainDb = 0.0;         // level of the tone after up and down, dB
    double groupDelay = 0.0;     // host samples, from the tone's phase (modulo its 48-sample period)
    double worstImageDb = -400;  // largest image in the up-sampled signal, dB re the tone
    double worstAliasDb = -400;  // an image-band tone after down-sampling, dB re its input
};

// The identity DSP between Upsample and Downsample, in blocks of `block`.
Measurement Measure(int factor, bool hq, int block) {
    KOversampler os;
    os.Configure(kRate, factor, hq);
    KOversamplerChannel channel;
    os.ResetChannel(channel);
    const int n = 16384;
    const std::vector<float> in = Sine(n, kTone, kRate, kAmplitude);
    std::vector<float> out(static_cast<std::size_t>(n));
    std::vector<float> high(static_cast<std::size_t>(n) * factor);
    for (int start = 0; start < n; start += block) {
        const int count = std::min(block, n - start);
        os.Upsample(channel, in.data() + start, count);
        std::copy_n(channel.UpsampledInput(), count * factor, channel.OversampledOutput());
        std::copy_n(channel.UpsampledInput(), count * factor, high.data() + static_cast<std::size_t>(start) * factor);
        os.Downsample(channel, out.data() + start, count, false);
    }
    Measurement m;
    m.latency = os.GetLatency();
    // Steady state: past the delay and both filters' ring-up.
    const int settle = m.latency + 2 * (os.GetTail() + 64);
    for (int i = settle; i + m.latency < n; ++i) {
        m.delayError = std::max(m.delayError, std::fabs(static_cast<double>(out[i + m.latency]) - in[i]));
    }
    const int span = 8192;
    const int from = n - span;
    const std::complex<double> a = ToneAmplitude(out.data() + from, span, kTone, kRate);
    const std::complex<double> r = ToneAmplitude(in.data() + from, span, kTone, kRate);
    m.gainDb = Db(std::abs(a) / std::abs(r));
    m.groupDelay = -std::arg(a / r) / (2.0 * std::numbers::pi * kTone / kRate);
    if (m.groupDelay < -0.5) m.groupDelay += kRate / kTone;

    // Images of the tone in the high-rate signal: j x 48 kHz +- 1 kHz.
    const double highRate = kRate * factor;
    const float* h = high.data() + static_cast<std::size_t>(from) * factor;
    const int highSpan = span * factor;
    const double tone = std::abs(ToneAmplitude(h, highSpan, kTone, highRate));
    for (int j = 1; j <= factor / 2; ++j) {
        for (double f : {j * kRate - kTone, j * kRate + kTone}) {
            if (f >= highRate / 2) continue;
            m.worstImageDb = std::max(m.worstImageDb, Db(std::abs(ToneAmplitude(h, highSpan, f, highRate)) / tone));
        }
    }

    // Alias rejection of the way down: a high-rate tone at 47 kHz would fold
    // onto 1 kHz.
    KOversamplerChannel down;
    os.ResetChannel(down);
    const std::vector<float> image = Sine(n * factor, kRate - kTone, highRate, kAmplitude);
    for (int start = 0; start < n; start += block) {
        const int count = std::min(block, n - start);
        os.PrepareOutput(down, count);
        std::copy_n(image.data() + static_cast<std::size_t>(start) * factor, count * factor, down.OversampledOutput());
        os.Downsample(down, out.data() + start, count, false);
    }
    m.worstAliasDb = Db(std::abs(ToneAmplitude(out.data() + from, span, kTone, kRate)) / kAmplitude);
    return m;
}

const int kFactors[] = {2, 3, 4, 5, 6, 7, 8, 16};

}  // namespace

TEST(KOversamplerTest, WorkedSizesOfTheLinearPhaseDesign) {
    struct Case {
        double rate;
        int factor;
        int n0, l, n, f, latency, tail;
    };
    const Case cases[] = {
        {44100.0, 2, 470, 512, 513, 1024, 768, 256},
        {48000.0, 4, 1024, 1024, 1025, 2048, 768, 256},
        {72000.0, 2, 768, 512, 513, 1024, 768, 256},
        {48000.0, 2, 512, 512, 513, 1024, 768, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " x" << c.factor);
        const KOversamplerFirSize size = KOversampler::FirSize(c.rate, c.factor);
        EXPECT_EQ(size.nominalLength, c.n0);
        EXPECT_EQ(size.powerLength, c.l);
        EXPECT_EQ(size.taps, c.n);
        EXPECT_EQ(size.fftSize, c.f);
        KOversampler os;
        EXPECT_TRUE(os.Configure(c.rate, c.factor, true));
        EXPECT_EQ(os.GetFirLength(), c.n);
        EXPECT_EQ(os.GetFFTSize(), c.f);
        EXPECT_EQ(os.GetLatency(), c.latency);
        EXPECT_EQ(os.GetTail(), c.tail);
    }
}

TEST(KOversamplerTest, IirFormAndFactorOne) {
    KOversampler os;
    EXPECT_EQ(os.GetLatency(), 0);
    EXPECT_EQ(os.GetTail(), 0);
    for (int factor : kFactors) {
        os.Configure(kRate, factor, false);
        EXPECT_EQ(os.GetLatency(), 0);
        EXPECT_EQ(os.GetTail(), 1024);
    }
    EXPECT_NEAR(os.Section(0).q, 6.3727474216, 1e-10);
    const double q[10] = {6.3727474216, 2.1418287849, 1.3065629649, 0.9569404277, 0.7698845216,
                          0.6575434999, 0.5864138483, 0.5411961001, 0.5142075968, 0.5015460992};
    for (int j = 0; j < 10; ++j) EXPECT_NEAR(KOversampler::ButterworthQ(j), q[j], 5e-11);
    EXPECT_NEAR(os.Section(9).frequency, kRate * 20000.0 / 44100.0, 1e-9);
    EXPECT_DOUBLE_EQ(os.Section(9).sampleRate, 16 * kRate);
    os.Configure(kRate, 1, true);
    EXPECT_EQ(os.GetLatency(), 0);
    EXPECT_EQ(os.GetTail(), 0);
}

TEST(KOversamplerTest, ConfigureTwiceKeepsTheFilterState) {
    KOversampler os;
    EXPECT_TRUE(os.Configure(kRate, 2, true));
    EXPECT_FALSE(os.Configure(kRate + 1e-11, 2, true));
    EXPECT_TRUE(os.Configure(kRate, 2, false));
    EXPECT_TRUE(os.Configure(kRate, 4, false));
    KOversamplerChannel channel;
    const std::vector<float> x = Sine(64, kTone, kRate, 1.0);
    os.Upsample(channel, x.data(), 64);
    EXPECT_FALSE(os.Configure(kRate, 4, false));
    // The state carried on: a second block continues the ring-up rather than
    // starting from silence.
    std::vector<float> first(channel.UpsampledInput(), channel.UpsampledInput() + 256);
    os.Upsample(channel, x.data(), 64);
    EXPECT_NE(std::vector<float>(channel.UpsampledInput(), channel.UpsampledInput() + 256), first);
}

TEST(KOversamplerTest, NullInputAndAddingDownsample) {
    for (bool hq : {true, false}) {
        KOversampler os;
        os.Configure(kRate, 4, hq);
        KOversamplerChannel channel;
        os.ResetChannel(channel);
        const std::vector<float> x = Sine(32, kTone, kRate, 1.0);
        os.Upsample(channel, x.data(), 32);
        os.Upsample(channel, nullptr, 16);
        ASSERT_EQ(channel.Length(), 64);
        for (int i = 0; i < 64; ++i) {
            EXPECT_EQ(channel.UpsampledInput()[i], 0.0f);
            EXPECT_EQ(channel.OversampledOutput()[i], 0.0f);
        }
        // Adding: a constant high-rate signal added onto a buffer of ones.
        KOversamplerChannel a, b;
        std::vector<float> replaced(512), added(512, 1.0f);
        for (int block = 0; block < 4; ++block) {
            os.PrepareOutput(a, 128);
            os.PrepareOutput(b, 128);
            std::fill_n(a.OversampledOutput(), 512, 0.25f);
            std::fill_n(b.OversampledOutput(), 512, 0.25f);
            os.Downsample(a, replaced.data() + block * 128, 128, false);
            os.Downsample(b, added.data() + block * 128, 128, true);
        }
        for (int i = 0; i < 512; ++i) EXPECT_FLOAT_EQ(added[i], replaced[i] + 1.0f) << i;
    }
}

// A 1 kHz sine at 48 kHz through up- and down-sampling at every factor up to
// 16 comes back delayed by exactly the reported latency, with the pass band
// intact and the images far down.
TEST(KOversamplerTest, LinearPhaseFormMeasured) {
    std::printf("HQ  factor latency  delay-err(dB)  gain(dB)    images(dB)  alias(dB)\n");
    for (int factor : kFactors) {
        SCOPED_TRACE(factor);
        const Measurement m = Measure(factor, true, 512);
        std::printf("HQ  %6d %7d  %13.1f  %+.6f  %10.1f  %9.1f\n", factor, m.latency, Db(m.delayError / kAmplitude),
                    m.gainDb, m.worstImageDb, m.worstAliasDb);
        EXPECT_LT(m.delayError, 1e-5 * kAmplitude);  // a sample off would be 0.065, 0.4 samples 0.026
        EXPECT_LT(std::fabs(m.gainDb), 0.01);
        EXPECT_LT(m.worstImageDb, -120.0);
        EXPECT_LT(m.worstAliasDb, -120.0);
    }
}

TEST(KOversamplerTest, LinearPhaseFormDoesNotDependOnTheBlockSize) {
    const Measurement small = Measure(5, true, 37);
    const Measurement large = Measure(5, true, 4096);
    EXPECT_EQ(small.latency, 614);
    EXPECT_LT(small.delayError, 1e-5 * kAmplitude);
    EXPECT_LT(large.delayError, 1e-5 * kAmplitude);
}

// The linear-phase form at the factors whose filters run short transforms,
// in blocks of 1, 7, 512 and 4096 frames and in a mix of them: the
// up-sampled signal is the zero-stuffed input (gain = factor) convolved with
// the taps and delayed by the convolution's block, and the down-sampled one
// the high-rate signal convolved and delayed the same way, taken from the
// decimation phase; both against the direct convolution in double.
TEST(KOversamplerTest, LinearPhaseFormMatchesTheDirectConvolution) {
    const int frames = 4700;
    std::vector<float> in(frames);
    std::vector<float> highIn;
    uint32_t seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(seed >> 8) - (1 << 23)) / static_cast<float>(1 << 24);
    };
    for (float& v : in) v = noise();
    for (int factor : {2, 4, 8}) {
        SCOPED_TRACE(factor);
        KOversampler os;
        os.Configure(kRate, factor, true);
        const int taps = os.GetFirLength();
        const float* h = os.GetFirTaps();
        const int delay = os.GetFFTSize() / 2;
        const int high = frames * factor;
        highIn.resize(static_cast<std::size_t>(high));
        for (float& v : highIn) v = noise();
        // up[t] = sum h[j] x[t - delay - j] with x the stuffed input, which
        // is non-zero only at multiples of the factor.
        std::vector<double> up(static_cast<std::size_t>(high), 0.0);
        std::vector<double> down(static_cast<std::size_t>(frames), 0.0);
        for (int t = delay; t < high; ++t) {
            double sum = 0.0;
            const int u = t - delay;
            for (int j = u % factor; j < taps && j <= u; j += factor) {
                sum += double{h[j]} * factor * in[static_cast<std::size_t>((u - j) / factor)];
            }
            up[static_cast<std::size_t>(t)] = sum;
        }
        for (int i = 0; i < frames; ++i) {
            const int u = i * factor + os.GetDecimationPhase() - delay;
            double sum = 0.0;
            for (int j = 0; j < taps && j <= u; ++j) sum += double{h[j]} * highIn[static_cast<std::size_t>(u - j)];
            down[static_cast<std::size_t>(i)] = sum;
        }
        const std::vector<std::vector<int>> plans = {{1}, {7}, {512}, {4096}, {7, 512, 1, 4096, 64}};
        for (const std::vector<int>& plan : plans) {
            SCOPED_TRACE(plan.size() == 1 ? plan[0] : -1);
            KOversamplerChannel channel;
            os.ResetChannel(channel);
            os.PrepareChannel(channel, 512);
            std::vector<float> out(frames);
            double worstUp = 0.0;
            for (int start = 0, call = 0; start < frames; ++call) {
                const int count = std::min(plan[static_cast<std::size_t>(call) % plan.size()], frames - start);
                os.Upsample(channel, in.data() + start, count);
                const std::size_t at = static_cast<std::size_t>(start) * factor;
                for (int t = 0; t < count * factor; ++t) {
                    worstUp = std::max(worstUp, std::fabs(channel.UpsampledInput()[t] - up[at + t]));
                }
                std::copy_n(highIn.data() + at, count * factor, channel.OversampledOutput());
                os.Downsample(channel, out.data() + start, count, false);
                start += count;
            }
            double worstDown = 0.0;
            for (int i = 0; i < frames; ++i) worstDown = std::max(worstDown, std::fabs(out[i] - down[i]));
            // Float rounding against a signal of about unit size; an off-by-one
            // delay or a lost block would be of the signal's size.
            EXPECT_LT(worstUp, 2e-6);
            EXPECT_LT(worstDown, 2e-6);
        }
    }
}

TEST(KOversamplerTest, IirFormMeasured) {
    std::printf("IIR factor latency  group-delay  gain(dB)    images(dB)  alias(dB)\n");
    for (int factor : kFactors) {
        SCOPED_TRACE(factor);
        const Measurement m = Measure(factor, false, 512);
        std::printf("IIR %6d %7d  %11.3f  %+.6f  %10.1f  %9.1f\n", factor, m.latency, m.groupDelay, m.gainDb,
                    m.worstImageDb, m.worstAliasDb);
        // A minimum-phase low-pass: no block delay, but a group delay of a
        // few samples (7 to 9 at 1 kHz), and a pass band that is flat there.
        EXPECT_EQ(m.latency, 0);
        EXPECT_LT(m.groupDelay, 12.0);
        EXPECT_LT(std::fabs(m.gainDb), 0.01);
        EXPECT_LT(m.worstImageDb, -100.0);
    }
}

TEST(KOversamplerTest, NoHeapCallAfterPreparation) {
    for (bool hq : {true, false}) {
        KOversampler os;
        os.Configure(kRate, 8, hq);
        KOversamplerChannel channel;
        os.ResetChannel(channel);
        os.PrepareChannel(channel, 512);
        const std::vector<float> x = Sine(512, kTone, kRate, 1.0);
        std::vector<float> y(512);
        testsupport::AllocationCounter counter;
        for (int block : {512, 64, 500, 1}) {
            os.Upsample(channel, x.data(), block);
            os.Downsample(channel, y.data(), block, false);
        }
        EXPECT_EQ(counter.Allocations(), 0u) << hq;
    }
}

TEST(KOversamplerTest, PreparedChannelMatchesAFreshOne) {
    KOversampler os;
    os.Configure(kRate, 3, true);
    KOversamplerChannel fresh, prepared;
    os.ResetChannel(fresh);
    os.ResetChannel(prepared);
    os.PrepareChannel(prepared, 700);
    const std::vector<float> x = Sine(900, kTone, kRate, 1.0);
    std::vector<float> a(900), b(900);
    for (int start = 0; start < 900; start += 300) {
        os.Upsample(fresh, x.data() + start, 300);
        std::copy_n(fresh.UpsampledInput(), 900, fresh.OversampledOutput());
        os.Downsample(fresh, a.data() + start, 300, false);
        os.Upsample(prepared, x.data() + start, 300);
        std::copy_n(prepared.UpsampledInput(), 900, prepared.OversampledOutput());
        os.Downsample(prepared, b.data() + start, 300, false);
    }
    // The same signal, up to the rounding of differently aligned FFT blocks.
    for (int i = 0; i < 900; ++i) EXPECT_NEAR(a[i], b[i], 1e-6) << i;
}
