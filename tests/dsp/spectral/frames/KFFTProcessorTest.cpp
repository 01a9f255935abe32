#include "dsp/spectral/frames/KFFTProcessor.h"

#include "core/errors/KException.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Copies every input spectrum to the output spectrum of the same entry and
// counts the frames.
class CopyProcessor : public KFFTProcessor {
public:
    int frames = 0;

protected:
    void ProcessSpectrum(float* const* in, float* const* out, int32_t n) override {
        ++frames;
        for (int32_t i = 0; i < GetStride() * GetOutputGroups(); ++i) {
            if (in[i] != nullptr && out[i] != nullptr) { std::copy(in[i], in[i] + n, out[i]); }
        }
    }
};

std::vector<float> TestSignal(int n) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) { x[i] = static_cast<float>(std::sin(0.37 * i) + 0.5 * std::cos(1.9 * i) + 0.01 * i); }
    return x;
}

void Configure(KFFTProcessor& p, int32_t n, double overlap) {
    p.SetFrameSize(n);
    p.SetOverlap(overlap);
    p.Setup();
    p.Reset();
}

// Runs the signal through in blocks of the given size; returns the output.
std::vector<float> RunBlocks(KFFTProcessor& p, const std::vector<float>& x, int block) {
    std::vector<float> y(x.size(), 123.0f);
    for (std::size_t at = 0; at < x.size(); at += block) {
        const int32_t count = static_cast<int32_t>(std::min<std::size_t>(block, x.size() - at));
        const float* in[1] = {x.data() + at};
        float* out[1] = {y.data() + at};
        p.Process(in, out, count);
    }
    return y;
}

struct DelayCase {
    int32_t n;
    double overlap;
    int block;
};

TEST(KFFTProcessorTest, CopyHookDelaysByExactlyTheFrameSize) {
    const DelayCase cases[] = {{8, 0.5, 8},    {8, 0.5, 3}, {8, 0.75, 3},    {8, 0.75, 7},
                               {16, 0.875, 5}, {8, 0.5, 1}, {64, 0.75, 100}, {16, 0.875, 2}};
    for (const DelayCase& c : cases) {
        CopyProcessor p;
        Configure(p, c.n, c.overlap);
        const std::vector<float> x = TestSignal(400);
        const std::vector<float> y = RunBlocks(p, x, c.block);
        for (std::size_t i = 0; i < x.size(); ++i) {
            const float expected = i < static_cast<std::size_t>(c.n) ? 0.0f : x[i - c.n];
            ASSERT_NEAR(y[i], expected, 2e-5)
                << "N " << c.n << " overlap " << c.overlap << " block " << c.block << " i " << i;
        }
        EXPECT_GE(p.GetReadOffset(), 0);
        EXPECT_LT(p.GetReadOffset(), p.GetHop());
    }
}

TEST(KFFTProcessorTest, SynthesisWindowScalesBySumOfSquares) {
    CopyProcessor p;
    p.SetSynthesisWindow(true);
    Configure(p, 64, 0.75);
    const std::vector<float> x = TestSignal(600);
    const std::vector<float> y = RunBlocks(p, x, 50);
    EXPECT_FLOAT_EQ(p.Transform().GetScale(), static_cast<float>(0.25 / p.Window().GetSumOfSquares()));
    // Squared Hann windows a quarter frame apart add up to about 3/2.
    for (std::size_t i = 64; i < x.size(); ++i) {
        ASSERT_NEAR(y[i], x[i - 64], 0.02 * (1.0 + std::fabs(x[i - 64]))) << i;
    }
}

TEST(KFFTProcessorTest, ScaleFollowsTheWindowSum) {
    CopyProcessor p;
    Configure(p, 8, 0.75);
    const std::vector<float> x = TestSignal(8);
    RunBlocks(p, x, 8);
    EXPECT_EQ(p.GetOverlapSamples(), 6);
    EXPECT_FLOAT_EQ(p.Window().GetSum(), 4.0f);
    EXPECT_FLOAT_EQ(p.Transform().GetScale(), 1.0f / 16.0f);
    EXPECT_FALSE(p.Transform().GetDivideFlag());
}

TEST(KFFTProcessorTest, ShortBlockAfterResetYieldsZerosAndAdvancesTheReadOffset) {
    CopyProcessor p;
    Configure(p, 8, 0.5);
    const std::vector<float> x = {1, 2, 3};
    const std::vector<float> y = RunBlocks(p, x, 3);
    for (float v : y) { EXPECT_EQ(v, 0.0f); }
    EXPECT_EQ(p.frames, 0);
    EXPECT_EQ(p.GetReadOffset(), 3);
    EXPECT_EQ(p.GetFill(), 7);
}

TEST(KFFTProcessorTest, NullOutputsStillRunTheHookAndLeaveTheAccumulationAlone) {
    CopyProcessor p;
    Configure(p, 8, 0.5);
    const std::vector<float> x = TestSignal(40);
    const float* in[1] = {x.data()};
    p.Process(in, nullptr, 40);
    EXPECT_EQ(p.frames, 10);
    const float* acc = p.AccumulationTable().Data()[0];
    for (int i = 0; i < 16; ++i) { EXPECT_EQ(acc[i], 0.0f); }
}

TEST(KFFTProcessorTest, GroupTablesLeaveUnusedChannelsNull) {
    CopyProcessor p;
    p.SetFrameSize(8);
    p.SetChannels(3);
    p.SetStride(7);
    p.Setup();
    EXPECT_EQ(p.GetStride(), 3) << "both group counts 1 force stride = channels";

    KFFTProcessor q;
    q.SetFrameSize(8);
    q.SetChannels(1);
    q.SetStride(2);
    q.SetOutputGroups(2);
    q.Setup();
    ASSERT_EQ(q.OutputSpectrumTable().Count(), 4);
    ASSERT_EQ(q.AccumulationTable().Count(), 4);
    EXPECT_NE(q.OutputSpectrumTable().Data()[0], nullptr);
    EXPECT_EQ(q.OutputSpectrumTable().Data()[1], nullptr);
    EXPECT_NE(q.OutputSpectrumTable().Data()[2], nullptr);
    EXPECT_EQ(q.OutputSpectrumTable().Data()[3], nullptr);
    EXPECT_EQ(q.AccumulationTable().Data()[3], nullptr);
    EXPECT_EQ(q.AccumulationTable().Data()[2] - q.AccumulationTable().Data()[0], 16);
}

TEST(KFFTProcessorTest, BadLayoutsThrowAndUnsetProcessorsWriteSilence) {
    KFFTProcessor p;
    p.SetFrameSize(12);
    EXPECT_THROW(p.Setup(), KException);
    p.SetFrameSize(8);
    p.SetChannels(2);
    p.SetStride(1);
    p.SetOutputGroups(2);
    EXPECT_THROW(p.Setup(), KException);

    KFFTProcessor fresh;
    const std::vector<float> x = TestSignal(16);
    std::vector<float> y(16, 5.0f);
    const float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    fresh.Process(in, out, 16);
    for (float v : y) { EXPECT_EQ(v, 0.0f); }
}

TEST(KFFTProcessorTest, TwoChannelsTwoGroupsKeepTheirOwnStreams) {
    CopyProcessor p;
    p.SetFrameSize(16);
    p.SetOverlap(0.75);
    p.SetChannels(2);
    p.SetStride(2);
    p.SetInputGroups(2);
    p.SetOutputGroups(2);
    p.Setup();
    p.Reset();
    std::vector<std::vector<float>> x(4), y(4, std::vector<float>(200));
    for (int i = 0; i < 4; ++i) {
        x[i] = TestSignal(200);
        for (float& v : x[i]) { v *= static_cast<float>(i + 1); }
    }
    for (int at = 0; at < 200; at += 10) {
        const float* in[4];
        float* out[4];
        for (int i = 0; i < 4; ++i) {
            in[i] = x[i].data() + at;
            out[i] = y[i].data() + at;
        }
        p.Process(in, out, 10);
    }
    for (int ch = 0; ch < 4; ++ch) {
        for (int i = 16; i < 200; ++i) { ASSERT_NEAR(y[ch][i], x[ch][i - 16], 1e-4) << ch << " " << i; }
    }
}

TEST(KFFTProcessorTest, ProcessMakesNoHeapCallAfterTheFirstBlock) {
    CopyProcessor p;
    Configure(p, 256, 0.75);
    const std::vector<float> x = TestSignal(512);
    std::vector<float> y(512);
    const float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    p.Process(in, out, 256);
    testsupport::AllocationCounter counter;
    p.Process(in, out, 512);
    EXPECT_EQ(counter.Allocations(), 0u);
}

}  // namespace
