#include "dsp/spectral/KFFTConvolution.h"
#include "dsp/spectral/fft/RealFFTFamily.h"
#include "dsp/spectral/frames/KSampleFifo.h"

#include "core/errors/KException.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<float> Noise(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(static_cast<std::size_t>(n));
    for (float& v : x) { v = dist(rng); }
    return x;
}

void Prepare(KFFTConvolution& filter, const std::vector<float>& taps) {
    filter.ImpulseResponse().SetCount(static_cast<int32_t>(taps.size()));
    std::copy(taps.begin(), taps.end(), filter.ImpulseResponse().Data());
    filter.PrepareSpectrum();
}

// Runs x through the filter in blocks of the given size, in place or not.
std::vector<float> Convolve(KFFTConvolution& filter, const std::vector<float>& x, int block, bool inPlace) {
    KFFTConvolutionState state;
    std::vector<float> out(x.size());
    std::vector<float> buffer = x;
    for (std::size_t start = 0; start < x.size(); start += static_cast<std::size_t>(block)) {
        const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), x.size() - start));
        if (inPlace) {
            filter.Process(state, buffer.data() + start, buffer.data() + start, count);
        } else {
            filter.Process(state, x.data() + start, out.data() + start, count);
        }
    }
    return inPlace ? buffer : out;
}

TEST(KFFTConvolution, FftSizeForTheTapCount) {
    struct Case {
        int taps;
        int fftSize;
    };
    for (const Case& c : {Case{1, 2}, Case{2, 2}, Case{3, 4}, Case{4, 8}, Case{5, 8}, Case{1000, 2048},
                          Case{1025, 2048}, Case{1026, 4096}, Case{4096, 8192}}) {
        KFFTConvolution filter;
        Prepare(filter, std::vector<float>(static_cast<std::size_t>(c.taps), 0.5f));
        EXPECT_EQ(filter.GetFFTSize(), c.fftSize) << c.taps;
        EXPECT_EQ(filter.GetLatency(), c.fftSize / 2);
        EXPECT_EQ(filter.Spectrum().Count(), c.fftSize);
        EXPECT_EQ(filter.Transform().GetSize(), static_cast<std::uint32_t>(c.fftSize));
    }
}

TEST(KFFTConvolution, EmptyResponseIsRejectedAndLeavesTheFilterAsItWas) {
    KFFTConvolution filter;
    Prepare(filter, {1.0f, 0.0f, 0.0f});
    filter.ImpulseResponse().SetCount(0);
    try {
        filter.PrepareSpectrum();
        FAIL();
    } catch (const KException& e) { EXPECT_EQ(e.Code(), 2); }
    EXPECT_EQ(filter.GetFFTSize(), 4);
}

TEST(KFFTConvolution, SingleTapScalesAndDelaysByOne) {
    KFFTConvolution filter;
    Prepare(filter, {0.5f});
    ASSERT_EQ(filter.GetFFTSize(), 2);
    const std::vector<float> x = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    const std::vector<float> y = Convolve(filter, x, 2, false);
    const std::vector<float> expected = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f};
    for (std::size_t i = 0; i < x.size(); ++i) { EXPECT_NEAR(y[i], expected[i], 1e-6) << i; }
}

TEST(KFFTConvolution, UnitImpulseDelaysByTheBlockSize) {
    std::vector<float> taps(100, 0.0f);
    taps[0] = 1.0f;
    KFFTConvolution filter;
    Prepare(filter, taps);
    const int b = filter.GetBlockSize();
    ASSERT_EQ(b, 128);
    const std::vector<float> x = Noise(1500, 4);
    for (int block : {1, 37, 128, 500, 1500}) {
        for (bool inPlace : {false, true}) {
            const std::vector<float> y = Convolve(filter, x, block, inPlace);
            for (int i = 0; i < static_cast<int>(x.size()); ++i) {
                const float want = i < b ? 0.0f : x[static_cast<std::size_t>(i - b)];
                ASSERT_NEAR(y[static_cast<std::size_t>(i)], want, 1e-6)
                    << "block " << block << " in place " << inPlace << " i " << i;
            }
        }
    }
}

TEST(KFFTConvolution, RandomResponseMatchesDirectConvolution) {
    const std::vector<float> taps = Noise(1000, 8);
    const std::vector<float> x = Noise(5000, 9);
    KFFTConvolution filter;
    Prepare(filter, taps);
    const int b = filter.GetLatency();
    std::vector<double> ref(x.size(), 0.0);
    double maxRef = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        double sum = 0.0;
        for (std::size_t k = 0; k < taps.size() && k <= i; ++k) { sum += static_cast<double>(taps[k]) * x[i - k]; }
        ref[i] = sum;
        maxRef = std::max(maxRef, std::fabs(sum));
    }
    for (int block : {64, 441, 4096}) {
        const std::vector<float> y = Convolve(filter, x, block, block == 441);
        double maxErr = 0.0;
        for (std::size_t i = static_cast<std::size_t>(b); i < x.size(); ++i) {
            maxErr = std::max(maxErr, std::fabs(y[i] - ref[i - static_cast<std::size_t>(b)]));
        }
        EXPECT_LE(maxErr, 1e-5 * maxRef) << "block " << block;
    }
}

// The zero-stuffed and decimating forms against Process on the same stream,
// in every build this processor runs, in calls of mixed lengths (whole blocks
// straight through and queued ones), in place, with an output scale; factors
// the forms do not take fall back on Process bit for bit. The stuffed
// samples given alone with a gain of k give the zero-stuffed form's floats
// for the stuffed samples times k (silence where the forms are off).
TEST(KFFTConvolution, MultirateFormsMatchProcess) {
    const std::vector<float> taps = Noise(129, 21);  // N = 256, B = 128
    const KRealFFTBuild* builds[3] = {};
    const int32_t buildCount = RealFFTBuilds::RunnableBuilds(builds, 3);
    for (int32_t build = 0; build < buildCount; ++build) {
        SCOPED_TRACE(builds[build]->name);
        struct Case {
            int factor;
            int multirate;  // what GetMultirateFactor reports
            float scale;
        };
        for (const Case& c : {Case{2, 2, 1.0f}, Case{4, 4, 0.5f}, Case{8, 8, 1.0f}, Case{64, 64, 1.0f},
                              Case{3, 1, 1.0f}, Case{128, 1, 1.0f}}) {
            SCOPED_TRACE(c.factor);
            KFFTConvolution filter;
            filter.Transform().SetBuild(*builds[build]);
            Prepare(filter, taps);
            filter.Transform().SetScale(c.scale);
            filter.PrepareMultirate(c.factor);
            ASSERT_EQ(filter.GetMultirateFactor(), c.multirate);
            const int k = c.factor;
            const int frames = 700;
            const std::vector<float> base = Noise(frames, 22);
            std::vector<float> stuffed(static_cast<std::size_t>(frames) * k, 0.0f);
            for (int i = 0; i < frames; ++i) { stuffed[static_cast<std::size_t>(i) * k] = base[i]; }
            const std::vector<float> dense = Noise(frames * k, 23);
            std::vector<float> gained(stuffed.size());
            for (std::size_t i = 0; i < stuffed.size(); ++i) { gained[i] = stuffed[i] * static_cast<float>(k); }
            KFFTConvolutionState upRef, up, downRef, down, gainedRef, alone;
            bool aloneSame = true;
            double worstUp = 0.0;
            double worstDown = 0.0;
            double peakUp = 0.0;
            double peakDown = 0.0;
            const int lengths[] = {1, 7, 128, 64, 37, 256};
            int start = 0;
            for (int call = 0; start < frames; ++call) {
                const int n = std::min(lengths[call % 6], frames - start);
                const std::size_t at = static_cast<std::size_t>(start) * k;
                const int high = n * k;
                std::vector<float> ref(static_cast<std::size_t>(high));
                std::vector<float> buffer(stuffed.begin() + at, stuffed.begin() + at + high);
                filter.Process(upRef, stuffed.data() + at, ref.data(), high);
                filter.ProcessZeroStuffed(up, buffer.data(), buffer.data(), high);
                for (int i = 0; i < high; ++i) {
                    worstUp = std::max(worstUp, std::fabs(double{buffer[i]} - ref[i]));
                    peakUp = std::max(peakUp, std::fabs(double{ref[i]}));
                }
                buffer.assign(gained.begin() + at, gained.begin() + at + high);
                filter.ProcessZeroStuffed(gainedRef, buffer.data(), buffer.data(), high);
                if (c.multirate == 1) { std::fill(buffer.begin(), buffer.end(), 0.0f); }
                std::vector<float> fromSamples(static_cast<std::size_t>(high), -1.0f);
                filter.ProcessStuffedSamples(alone, base.data() + start, static_cast<float>(k), fromSamples.data(),
                                             high);
                aloneSame = aloneSame && fromSamples == buffer;
                filter.Process(downRef, dense.data() + at, ref.data(), high);
                buffer.assign(dense.begin() + at, dense.begin() + at + high);
                filter.ProcessDecimated(down, buffer.data(), buffer.data(), high);
                const int step = c.multirate;
                for (int i = 0; i < high / step; ++i) {
                    const double kept = ref[static_cast<std::size_t>(i) * step];
                    worstDown = std::max(worstDown, std::fabs(double{buffer[i]} - kept));
                    peakDown = std::max(peakDown, std::fabs(kept));
                }
                start += n;
            }
            // Float rounding of differently ordered sums, or the same bits.
            const double relative = c.multirate == 1 ? 0.0 : 1e-6;
            EXPECT_LE(worstUp, relative * peakUp);
            EXPECT_LE(worstDown, relative * peakDown);
            EXPECT_TRUE(aloneSame);
        }
    }
}

TEST(KFFTConvolution, ShortCallsOnAFreshStateGiveThePrefilledZeros) {
    KFFTConvolution filter;
    Prepare(filter, {1.0f, 1.0f, 1.0f});
    ASSERT_EQ(filter.GetBlockSize(), 2);
    KFFTConvolutionState state;
    float in = 3.0f;
    float out = -1.0f;
    filter.Process(state, &in, &out, 1);
    EXPECT_EQ(out, 0.0f);
    EXPECT_EQ(state.input.Count(), 1);
    EXPECT_EQ(state.output.Count(), 1);
}

TEST(KFFTConvolution, OutputScale) {
    std::vector<float> taps(10, 0.0f);
    taps[0] = 1.0f;
    const std::vector<float> x = Noise(200, 2);
    for (float scale : {1.0f, 0.5f}) {
        KFFTConvolution filter;
        Prepare(filter, taps);
        filter.Transform().SetScale(scale);
        const std::vector<float> y = Convolve(filter, x, 50, false);
        const int b = filter.GetBlockSize();
        for (int i = b; i < 200; ++i) {
            ASSERT_NEAR(y[static_cast<std::size_t>(i)], scale * x[static_cast<std::size_t>(i - b)], 1e-6);
        }
    }
}

TEST(KFFTConvolution, UnpreparedFilterOutputsSilence) {
    KFFTConvolution filter;
    KFFTConvolutionState state;
    std::vector<float> x(16, 1.0f);
    filter.Process(state, x.data(), x.data(), 16);
    for (float v : x) { EXPECT_EQ(v, 0.0f); }
}

TEST(KFFTConvolution, ResetReturnsAStateToFresh) {
    std::vector<float> taps(4, 0.0f);
    taps[0] = 1.0f;
    KFFTConvolution filter;
    Prepare(filter, taps);
    KFFTConvolutionState state;
    std::vector<float> x = Noise(20, 5);
    std::vector<float> y(20);
    filter.Process(state, x.data(), y.data(), 20);
    state.Reset();
    EXPECT_TRUE(state.firstRun);
    std::vector<float> ones(8, 1.0f);
    filter.Process(state, ones.data(), y.data(), 8);
    const int b = filter.GetBlockSize();
    for (int i = 0; i < 8; ++i) { EXPECT_NEAR(y[static_cast<std::size_t>(i)], i < b ? 0.0f : 1.0f, 1e-6) << i; }
}

TEST(KFFTConvolution, LargerRedesignBetweenCallsKeepsTheStreamWhole) {
    KFFTConvolution filter;
    Prepare(filter, {1.0f, 0.0f, 0.0f});  // N 4, delay 2
    KFFTConvolutionState state;
    std::vector<float> x(400);
    for (std::size_t i = 0; i < x.size(); ++i) { x[i] = static_cast<float>(i + 1); }
    std::vector<float> y(x.size(), -1.0f);
    for (int start = 0; start < 50; start += 10) { filter.Process(state, x.data() + start, y.data() + start, 10); }
    std::vector<float> taps(100, 0.0f);
    taps[0] = 1.0f;
    Prepare(filter, taps);  // N 256, delay 128
    for (int start = 50; start < 400; start += 10) { filter.Process(state, x.data() + start, y.data() + start, 10); }
    for (int t = 0; t < 52; ++t) {
        EXPECT_NEAR(y[static_cast<std::size_t>(t)], t < 2 ? 0.0f : x[static_cast<std::size_t>(t - 2)], 1e-6) << t;
    }
    for (int t = 50 + 128; t < 400; ++t) {
        ASSERT_NEAR(y[static_cast<std::size_t>(t)], x[static_cast<std::size_t>(t - 128)], 1e-4) << t;
    }
}

// A state with room for two work areas takes whole blocks straight from the
// caller's input to its output when nothing is queued; one without that room
// always goes through the queues. Call lengths that fall in and out of whole
// blocks must give the same bits both ways, in place or not, scaled or not.
TEST(KFFTConvolution, WholeBlocksStraightThroughGiveTheQueuedBits) {
    const std::vector<float> taps = Noise(300, 12);
    const std::vector<float> x = Noise(12000, 13);
    for (float scale : {1.0f, 0.25f}) {
        KFFTConvolution filter;
        filter.Transform().SetScale(scale);
        Prepare(filter, taps);
        const int b = filter.GetBlockSize();
        ASSERT_EQ(b, 512);
        const std::vector<int> calls = {2 * b, b, 100, b - 100, 3 * b, 7, b, b - 7, b, 4 * b, 1, 2 * b - 1, 2 * b};
        for (bool inPlace : {false, true}) {
            std::vector<float> y[2];
            for (int road = 0; road < 2; ++road) {
                KFFTConvolutionState state;
                if (road == 1) { state.work.GrowTo(2 * filter.GetFFTSize()); }
                std::vector<float> buffer = x;
                y[road].assign(x.size(), -1.0f);
                std::size_t start = 0;
                for (int count : calls) {
                    ASSERT_LE(start + static_cast<std::size_t>(count), x.size());
                    float* out = inPlace ? buffer.data() + start : y[road].data() + start;
                    filter.Process(state, buffer.data() + start, out, count);
                    start += static_cast<std::size_t>(count);
                }
                if (inPlace) {
                    std::copy(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(start), y[road].begin());
                }
            }
            for (std::size_t i = 0; i < x.size(); ++i) {
                ASSERT_EQ(std::bit_cast<std::uint32_t>(y[0][i]), std::bit_cast<std::uint32_t>(y[1][i]))
                    << "scale " << scale << " in place " << inPlace << " i " << i;
            }
        }
    }
}

TEST(KFFTConvolution, SteadyStateMakesNoHeapCall) {
    const std::vector<float> taps = Noise(4096, 3);
    KFFTConvolution filter;
    Prepare(filter, taps);
    KFFTConvolutionState left;
    KFFTConvolutionState right;
    std::vector<float> buffer = Noise(512, 6);
    for (int i = 0; i < 40; ++i) {  // warm-up: FIFOs reach their size, pool filled
        filter.Process(left, buffer.data(), buffer.data(), 512);
        filter.Process(right, buffer.data(), buffer.data(), 300);
    }
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 40; ++i) {
        filter.Process(left, buffer.data(), buffer.data(), 512);
        filter.Process(right, buffer.data(), buffer.data(), 300);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
}

TEST(KFFTConvolution, ClearReleasesEverything) {
    KFFTConvolution filter;
    Prepare(filter, Noise(50, 1));
    filter.TaperWindow().Generate(50, SignalWindow::kKaiser, false);
    filter.DesignScratch().SetCount(10);
    filter.Clear();
    EXPECT_EQ(filter.ImpulseResponse().Count(), 0);
    EXPECT_EQ(filter.DesignScratch().Count(), 0);
    EXPECT_EQ(filter.Spectrum().Count(), 0);
    EXPECT_EQ(filter.TaperWindow().Count(), 0);
    EXPECT_EQ(filter.Transform().GetSize(), 0u);
    EXPECT_EQ(filter.GetFFTSize(), 0);
}

TEST(MultiplyPackedSpectra, RealBinsAndComplexPairs) {
    std::vector<float> a = {2.0f, 3.0f, 1.0f, 2.0f, -1.0f, 0.5f};
    const std::vector<float> s = {0.5f, -1.0f, 3.0f, -4.0f, 2.0f, 2.0f};
    MultiplyPackedSpectra(s.data(), a.data(), 6);
    // (1 + 2i)(3 - 4i) = 11 + 2i; (-1 + 0.5i)(2 + 2i) = -3 - 1i
    EXPECT_EQ(a, (std::vector<float>{1.0f, -3.0f, 11.0f, 2.0f, -3.0f, -1.0f}));
}

// The FIFO, checked against a plain queue model through pushes and pops of
// sizes that make it wrap, compact and grow.
TEST(KSampleFifo, KeepsOrderThroughWrapCompactAndGrowth) {
    KSampleFifo fifo;
    std::vector<float> model;
    float next = 1.0f;
    const int steps[][2] = {{5, 3}, {2, 0}, {3, 4}, {1, 0}, {6, 2}, {10, 9}, {4, 4}, {7, 1}, {0, 5}, {12, 12}};
    for (int round = 0; round < 3; ++round) {
        for (const auto& step : steps) {
            std::vector<float> in(static_cast<std::size_t>(step[0]));
            for (float& v : in) {
                v = next;
                next += 1.0f;
            }
            if (round == 1 && step[0] > 0) {
                fifo.PushValue(in[0], 1);
                fifo.Push(in.data() + 1, step[0] - 1);
            } else {
                fifo.Push(in.data(), step[0]);
            }
            model.insert(model.end(), in.begin(), in.end());
            const int n = std::min<int>(step[1], static_cast<int>(model.size()));
            std::vector<float> out(static_cast<std::size_t>(n));
            fifo.Pop(out.data(), n);
            ASSERT_EQ(out, std::vector<float>(model.begin(), model.begin() + n));
            model.erase(model.begin(), model.begin() + n);
            ASSERT_EQ(fifo.Count(), static_cast<int>(model.size()));
        }
    }
}

TEST(KSampleFifo, WrappedFifoReceivingMoreThanItsRoomIsCompactedAndGrown) {
    KSampleFifo fifo;
    const float a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    fifo.Push(a, 8);  // ring of 8
    float out[8];
    fifo.Pop(out, 5);  // read at 5
    fifo.Push(a, 3);   // wraps: written at 0
    ASSERT_TRUE(fifo.Wrapped());
    EXPECT_EQ(fifo.RingLength(), 8);
    fifo.Push(a, 4);  // more than the 2 free: compact and grow
    EXPECT_FALSE(fifo.Wrapped());
    EXPECT_EQ(fifo.ReadPosition(), 0);
    EXPECT_EQ(fifo.Count(), 10);
    float all[10];
    fifo.Pop(all, 10);
    const float expected[10] = {6, 7, 8, 1, 2, 3, 1, 2, 3, 4};
    for (int i = 0; i < 10; ++i) { EXPECT_EQ(all[i], expected[i]) << i; }
    EXPECT_EQ(fifo.Count(), 0);
    EXPECT_EQ(fifo.ReadPosition(), 0);
}

TEST(KSampleFifo, PopBeyondTheCountGivesZerosAfterTheHeldSamples) {
    KSampleFifo fifo;
    const float a[2] = {4, 5};
    fifo.Push(a, 2);
    float out[4] = {-1, -1, -1, -1};
    fifo.Pop(out, 4);
    EXPECT_EQ(out[0], 4.0f);
    EXPECT_EQ(out[1], 5.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_EQ(fifo.Count(), 0);
}

TEST(KFFTConvolutionStateArray, SetCountAndTruncate) {
    KFFTConvolutionStateArray states;
    states.SetCount(3, false);
    EXPECT_EQ(states.Count(), 3);
    EXPECT_EQ(states.Capacity(), 4);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(states[i], nullptr);
        EXPECT_TRUE(states[i]->firstRun);
    }
    states.SetCount(1, false);  // no shrink asked: unchanged
    EXPECT_EQ(states.Count(), 3);
    KFFTConvolutionState* kept = states[2];
    states.Truncate(2, true);  // detached: the caller keeps it
    EXPECT_EQ(states.Count(), 2);
    EXPECT_EQ(states.Capacity(), 2);
    delete kept;
    states.Truncate(5, false);  // above the count: nothing
    EXPECT_EQ(states.Count(), 2);
    states.SetCount(5, false);
    EXPECT_EQ(states.Capacity(), 8);
    states.SetCount(0, true);
    EXPECT_EQ(states.Count(), 0);
    EXPECT_EQ(states.Capacity(), 0);
}

}  // namespace
