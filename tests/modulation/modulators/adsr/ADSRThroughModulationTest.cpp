// An ADSR heard through a modulated gain on rendered audio: a source that
// steps the envelope once per sample moves the gain through the attachment
// and the block frame, so the output traces attack, decay, sustain and
// release at their sample positions.
#include <gtest/gtest.h>

#include <algorithm>

#include "modulation/attachment/KModulator.h"
#include "modulation/modulators/adsr/KADSR.h"
#include "support/AllocationCounter.h"
#include "support/ModulatedGainRig.h"

namespace {

class ADSRSource : public KModulator {
public:
    explicit ADSRSource(KADSR& adsr) : adsr_(adsr) {}
    bool IsConstant(KModulationContext&, void*, int32_t) override { return false; }
    bool NeedsRender() override { return false; }
    double GetValue(KModulationContext&, void*, KParameter*, int32_t) override { return adsr_.Step(curve, 0); }
    void Render(KModulationContext&, void*, KParameter*, float* out, int32_t n) override {
        for (int32_t i = 0; i < n; ++i) out[i] = static_cast<float>(std::clamp(adsr_.Step(curve, 1), 0.0, 1.0));
    }
    KADSRCurve curve;

private:
    KADSR& adsr_;
};

struct ADSRRig : testsupport::ModulatedGainRig {
    ADSRRig() : testsupport::ModulatedGainRig(&source) {
        adsr.SetSampleRate(48000.0);
        adsr.Update();
    }
    KADSR adsr;
    ADSRSource source{adsr};
};

TEST(ADSRThroughModulation, TheGainTracesTheCourse) {
    ADSRRig r;
    r.adsr.Trigger(r.source.curve, 0);
    r.Run(4096);
    struct Probe {
        int32_t t;
        float level;
    };
    // Attack 480 samples to 1, decay to 0.5 by 960, then the sustain.
    const Probe held[] = {{0, 0.0f}, {240, 0.5f}, {479, 479.0f / 480.0f}, {720, 0.75f}, {960, 0.5f}, {4095, 0.5f}};
    for (const Probe& p : held) EXPECT_NEAR(r.out[0][static_cast<size_t>(p.t)], p.level, 1e-5) << p.t;
    r.adsr.StartRelease(r.source.curve, 0, true);
    r.Run(4096);
    // The first sample still holds; then 2400 samples down to 0.
    const Probe released[] = {{0, 0.5f}, {1201, 0.25f}, {2401, 0.0f}, {4095, 0.0f}};
    for (const Probe& p : released) EXPECT_NEAR(r.out[1][static_cast<size_t>(p.t)], p.level, 1e-5) << p.t;
}

TEST(ADSRThroughModulation, NoHeapCallPerBlockWithNotesRunning) {
    ADSRRig r;
    r.adsr.Trigger(r.source.curve, 0);
    r.Run(4096);
    testsupport::AllocationCounter counter;
    for (int32_t note = 0; note < 6; ++note) {
        r.adsr.Trigger(r.source.curve, note);
        r.Run(1024);
        r.adsr.StartRelease(r.source.curve, 7, true);
        r.Run(2048);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(counter.Frees(), 0u);
}

}  // namespace
