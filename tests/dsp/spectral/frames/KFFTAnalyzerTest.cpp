#include "dsp/spectral/frames/KAnalysisResult.h"
#include "dsp/spectral/frames/KFFTAnalyzer.h"
#include "dsp/spectral/frames/KOverlapAnalyzer.h"

#include "core/errors/KException.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Records every hook call and the frames it saw.
class RecordingAnalyzer : public KFFTAnalyzer {
public:
    int frames = 0;
    int windowed = 0;
    int spectra = 0;
    std::vector<std::vector<float>> frameCopies;
    std::vector<float> lastSpectrum;

protected:
    void OnFrame(int32_t n, const float* frame) override {
        ++frames;
        frameCopies.emplace_back(frame, frame + n);
    }
    void OnWindowedFrame(int32_t, float*) override { ++windowed; }
    void OnSpectrum(int32_t n, float* spectrum) override {
        ++spectra;
        lastSpectrum.assign(spectrum, spectrum + n);
    }
};

std::vector<float> Ramp(int n) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) { x[i] = static_cast<float>(i + 1); }
    return x;
}

TEST(FrameGeometry, OverlapSamples) {
    struct Case {
        int n;
        double overlap;
        int expected;
    };
    for (const Case& c : {Case{8, 0.875, 7}, Case{1024, 0.875, 896}, Case{8, 1.0, 7}, Case{8, 2.0, 7}, Case{8, 0.0, 0},
                          Case{8, -0.5, 0}, Case{8, std::nan(""), 0}, Case{8, 0.3, 2}, Case{0, 0.5, 0}}) {
        EXPECT_EQ(FrameOverlapSamples(c.n, c.overlap), c.expected) << c.n << " " << c.overlap;
    }
}

TEST(KFFTAnalyzer, HookCountsPerOverlap) {
    struct Case {
        double overlap;
        int blocks;  // input length in frames
        int expectedHooks;
    };
    const int n = 64;
    for (const Case& c : {Case{0.0, 3, 3}, Case{0.5, 2, 3}, Case{0.875, 2, 9}}) {
        for (int blockSize : {1, 7, n, 3 * n}) {
            RecordingAnalyzer a;
            a.SetFrameSize(n);
            a.SetOverlap(c.overlap);
            a.Setup();
            const std::vector<float> x = Ramp(c.blocks * n);
            for (int start = 0; start < static_cast<int>(x.size()); start += blockSize) {
                const int count = std::min<int>(blockSize, static_cast<int>(x.size()) - start);
                a.Process(x.data() + start, count);
            }
            EXPECT_EQ(a.frames, c.expectedHooks) << c.overlap << " block " << blockSize;
            EXPECT_EQ(a.windowed, c.expectedHooks);
            EXPECT_EQ(a.spectra, c.expectedHooks);
        }
    }
}

TEST(KFFTAnalyzer, FramesOverlapByTheOverlapSamples) {
    RecordingAnalyzer a;
    a.SetFrameSize(8);
    a.SetOverlap(0.875);
    a.Setup();
    EXPECT_EQ(a.GetOverlapSamples(), 7);
    EXPECT_DOUBLE_EQ(a.GetEffectiveOverlap(), 7.0 / 8.0);
    EXPECT_DOUBLE_EQ(a.GetHopFraction(), 0.125);
    const std::vector<float> x = Ramp(11);
    a.Process(x.data(), 11);
    // One frame at sample 8, then one per sample.
    ASSERT_EQ(a.frames, 4);
    for (int f = 0; f < 4; ++f) {
        for (int i = 0; i < 8; ++i) { EXPECT_EQ(a.frameCopies[f][i], static_cast<float>(f + i + 1)); }
    }
}

TEST(KFFTAnalyzer, SpectrumIsTheFftOfTheHannWindowedFrame) {
    RecordingAnalyzer a;
    a.SetFrameSize(16);
    a.SetOverlap(0.0);
    a.Setup();
    std::vector<float> x(16, 1.0f);
    a.Process(x.data(), 16);
    ASSERT_EQ(a.spectra, 1);
    // A constant frame: bin 0 holds the window sum.
    EXPECT_NEAR(a.lastSpectrum[0], a.Window().GetSum(), 1e-4);
    EXPECT_EQ(a.Window().GetType(), static_cast<std::uint32_t>(SignalWindow::kHann));
    EXPECT_EQ(a.Window().Samples()[0], 0.0f);  // symmetric Hann, not complementary
}

TEST(KFFTAnalyzer, BeforeSetupProcessReturnsAtOnce) {
    RecordingAnalyzer a;  // N = 0
    std::vector<float> x(32, 1.0f);
    a.Process(x.data(), 32);
    EXPECT_EQ(a.frames, 0);
    a.Reset();
    a.Setup();  // N = 0 is accepted and stays inactive
    a.Process(x.data(), 32);
    EXPECT_EQ(a.frames, 0);
    // A new N without Setup: nothing runs, nothing is written past the buffers.
    a.SetFrameSize(16);
    a.Process(x.data(), 32);
    EXPECT_EQ(a.frames, 0);
    a.Setup();
    a.Process(x.data(), 32);
    EXPECT_EQ(a.frames, 9);  // overlap 0.875: 14 samples kept, a frame every 2 from 16 on
}

TEST(KFFTAnalyzer, SetupRejectsSizesThatAreNotPowersOfTwo) {
    for (int bad : {3, 12, 1000, -16}) {
        RecordingAnalyzer a;
        a.SetFrameSize(bad);
        try {
            a.Setup();
            FAIL() << bad;
        } catch (const KException& e) { EXPECT_EQ(e.Code(), 2); }
        std::vector<float> x(64, 1.0f);
        a.Process(x.data(), 64);
        EXPECT_EQ(a.frames, 0);
    }
}

TEST(KFFTAnalyzer, SmallerSetupKeepsCapacityAndLimitsFill) {
    RecordingAnalyzer a;
    a.SetFrameSize(64);
    a.Setup();
    std::vector<float> x(40, 1.0f);
    a.Process(x.data(), 40);
    EXPECT_EQ(a.GetFillPosition(), 40);
    a.SetFrameSize(16);
    a.Setup();
    EXPECT_EQ(a.GetFillPosition(), 16);
    EXPECT_EQ(a.SampleBuffer().Capacity(), 64);
    EXPECT_EQ(a.SpectrumBuffer().Capacity(), 64);
    a.Reset();
    EXPECT_EQ(a.GetFillPosition(), 0);
}

class CountingAnalyzer : public KFFTAnalyzer {
public:
    int spectra = 0;

protected:
    void OnSpectrum(int32_t, float*) override { ++spectra; }
};

TEST(KFFTAnalyzer, SteadyStateMakesNoHeapCall) {
    CountingAnalyzer a;
    a.SetFrameSize(256);
    a.SetOverlap(0.5);
    a.Setup();
    std::vector<float> x(1024, 0.25f);
    a.Process(x.data(), 1024);  // first transform allocates the work buffer
    testsupport::AllocationCounter counter;
    a.Process(x.data(), 1024);
    a.Setup();  // same N: no growth
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(a.spectra, 7 + 8);
}

class ProbeOverlapAnalyzer : public KOverlapAnalyzer {
public:
    int resets = 0;
    void Reset() override {
        ++resets;
        KOverlapAnalyzer::Reset();
    }
};

TEST(KOverlapAnalyzer, SetupAndReset) {
    ProbeOverlapAnalyzer a;
    a.Setup();  // N = 0: nothing
    EXPECT_EQ(a.resets, 0);
    EXPECT_EQ(a.Window().GetSize(), 0u);

    a.SetFrameSize(8);
    a.Setup();
    EXPECT_EQ(a.resets, 1);
    EXPECT_EQ(a.GetOverlapSamples(), 7);
    EXPECT_EQ(a.GetSecondPosition(), 7);
    EXPECT_EQ(a.GetFramePosition(), 0);
    // Complementary Hann: the halves add up to 1.
    for (int i = 0; i < 4; ++i) { EXPECT_EQ(a.Window().Samples()[i] + a.Window().Samples()[i + 4], 1.0f); }

    a.Setup();  // nothing changed
    EXPECT_EQ(a.resets, 1);
    a.SetOverlap(0.5);
    a.Setup();  // overlap samples changed
    EXPECT_EQ(a.resets, 2);
    EXPECT_EQ(a.GetSecondPosition(), 4);

    a.SetFrameSize(6);
    EXPECT_THROW(a.Setup(), KException);
}

}  // namespace

namespace {

TEST(KFloatArray, SetCountGrowsWithZerosAndShrinksToTheRule) {
    KFloatArray a;
    a.SetCount(5);
    EXPECT_EQ(a.Count(), 5);
    EXPECT_EQ(a.Capacity(), 8);
    for (float v : a) { EXPECT_EQ(v, 0.0f); }
    a[4] = 3.0f;
    a.SetCount(2);
    EXPECT_EQ(a.Capacity(), 2);
    a.SetCount(9);
    EXPECT_EQ(a.Capacity(), 16);
    EXPECT_EQ(a[4], 0.0f);
    a.SetCount(-3);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Capacity(), 0);
}

TEST(KAnalysisResult, ReleaseFreesBoth) {
    KAnalysisResult r;
    r.block.SetCount(100);
    r.values.Resize(16);
    r.values.SetRawCount(16);
    r.Release();
    EXPECT_EQ(r.block.Count(), 0);
    EXPECT_EQ(r.block.Capacity(), 0);
    EXPECT_EQ(r.values.Count(), 0);
    EXPECT_EQ(r.values.Capacity(), 0);
}

}  // namespace
