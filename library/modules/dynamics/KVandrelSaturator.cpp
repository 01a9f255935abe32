// KVandrel's two saturators: input gain, waveshaper with dry/wet and even
// harmonics, harmonics generator, DC blocker, clipper and output gain. A
// change of the gain, mix or harmonics amount glides over one block.
#include <algorithm>
#include <cmath>

#include "core/math/KDecibels.h"
#include "dsp/saturation/KHarmonicGenerator.h"
#include "dsp/saturation/KShapeFunction.h"
#include "dsp/simd/dispatch/SimdKernels.h"
#include "modules/dynamics/KVandrel.h"
#include "platform/vector/KVec.h"
#include "plugin/buffers/KBlockBuffers.h"

namespace {

// The glide of one parameter over a block: its start and per-sample step,
// with the ramp start moved to the value (the parameter counts as moving
// when the two differ by 1e-10 or more).
bool Glide(KParameterDouble& p, int32_t n, double& start, double& step) {
    const double v = p.GetProcessingValue();
    const double previous = p.GetRampStart();
    if (std::fabs(v - previous) >= 1e-10) {
        p.MoveRampStart(v);
        start = previous;
        step = (v - previous) / n;
        return true;
    }
    start = v;
    step = 0.0;
    return false;
}

}  // namespace

void KVandrel::ProcessSaturator(int32_t index, float* const* buffers, int32_t n, int32_t channels) {
    ProcessSaturator(index, buffers, buffers, n, channels);
}

bool KVandrel::ProcessSaturator(int32_t index, const float* const* input, float* const* buffers, int32_t n,
                                int32_t channels, bool mayKeepInput) {
    // The shaper states are one per set-up channel (made with that count).
    return RunSaturator(index, input, buffers, n, channels, std::min(channels, setupChannels_), mayKeepInput);
}

bool KVandrel::RunSaturator(int32_t index, const float* const* input, float* const* buffers, int32_t n,
                            int32_t channels, int32_t c, bool mayKeepInput) {
    // Channels the saturator leaves alone still take the input.
    const auto pass = [&](int32_t from) {
        if (input == buffers) return;
        for (int32_t ch = from; ch < channels; ++ch) KVec::Copy(input[ch], buffers[ch], n);
    };
    KVandrelSaturatorParameters& s = saturators_[static_cast<size_t>(index)];
    SaturatorPlan& plan = saturatorPlans_[static_cast<size_t>(index)];
    // The last block's decisions, while its plan holds (only inside a
    // block, whose count and channels are positive): nothing of the
    // saturator's parameters is asked, and the plan is not written again.
    if (planHolds_) {
        if (plan.kind == SaturatorPlan::kResting) {
            pass(c);
            RunSaturatorPlan(index, input, buffers, n, c, plan);
            return false;
        }
        if (plan.kind == SaturatorPlan::kOff) {
            if (mayKeepInput) return true;
            pass(0);
            return false;
        }
    }
    const int32_t mode = s.mode.Value().Get();
    if (!s.group.IsOpen() || n <= 0 || mode < 0 || mode >= KVandrelSaturatorParameters::kModes || c <= 0) {
        plan.kind = SaturatorPlan::kOff;
        if (mayKeepInput) return true;
        pass(0);
        return false;
    }
    pass(c);

    KShapeFunction& shape = shapers_[static_cast<size_t>(index)];
    SaturatorRest& rest = saturatorRests_[static_cast<size_t>(index)];
    const double threshold = s.threshold.GetProcessingValue();
    const double gainIn = s.gainIn.GetProcessingValue();
    const double mix = s.dryWet.GetProcessingValue();
    const double even = s.evenHarmonics.GetProcessingValue();
    // While the mode, threshold and engine depth stay and the three glided
    // settings rest where the last resting block left them, that block's
    // set-up holds as it was: the curve, gains and mix are taken as kept.
    const bool resting =
        gainIn == s.gainIn.GetRampStart() && mix == s.dryWet.GetRampStart() && even == s.evenHarmonics.GetRampStart();
    if (!(resting && rest.Holds(mode, threshold, gainIn, mix, even, dryWet_))) {
        // The curve is kept from block to block; its set-up returns at once
        // while the mode and threshold stay.
        shape.Setup(static_cast<uint32_t>(mode), threshold * threshold, true, false);

        // Input gain in decibels, glided as a linear gain.
        double gainStart = 0.0, gainStep = 0.0;
        {
            const double g0 = s.gainIn.GetRampStart();
            if (std::fabs(gainIn - g0) >= 1e-10) {
                s.gainIn.MoveRampStart(gainIn);
                const double from = DecibelsToGain(g0);
                gainStart = from;
                gainStep = (saturatorGainIn_[static_cast<size_t>(index)](kNeperPerDecibel * gainIn) - from) / n;
            } else {
                gainStart = saturatorGainIn_[static_cast<size_t>(index)](kNeperPerDecibel * gainIn);
            }
        }
        SaturatorGlide& glide = rest.glide;
        glide.ramp = Glide(s.dryWet, n, glide.mixStart, glide.mixStep);
        glide.mixStart *= dryWet_;
        glide.mixStep *= dryWet_;
        // With no mix the shaper sees the signal at unity gain.
        glide.shapeGainStart = gainStart * glide.mixStart + (1.0 - glide.mixStart);
        glide.shapeGainStep = gainStep * glide.mixStart;
        if (Glide(s.evenHarmonics, n, glide.evenStart, glide.evenStep)) glide.ramp = true;
        // Kept only from a block that started resting (no ramp start moved).
        if (resting)
            rest.Keep(mode, threshold, gainIn, mix, even, dryWet_);
        else
            rest.Forget();
    }
    // A resting saturator's decisions hold while its parameters stay: a
    // later block with the same stamp starts where this one did.
    plan.kind = resting ? SaturatorPlan::kResting : SaturatorPlan::kAsked;
    plan.harmonics = s.harmonics.IsOpen();
    if (plan.harmonics) {
        const double mixStart = rest.glide.mixStart;
        KHarmonicRecord& h = plan.record;
        h.Drive = 1.0;
        h.H1 = 1.0;
        h.H2 = s.h2.GetProcessingValue() * mixStart;
        h.H3 = s.h3.GetProcessingValue() * mixStart;
        h.H4 = s.h4.GetProcessingValue() * mixStart;
        h.H5 = s.h5.GetProcessingValue() * mixStart;
    }
    plan.dcBlocker = s.dcBlocker.Get();
    plan.clip = s.clip.Get();
    plan.outAtUnity = false;
    RunSaturatorPlan(index, input, buffers, n, c, plan);
    return false;
}

void KVandrel::RunSaturatorPlan(int32_t index, const float* const* input, float* const* buffers, int32_t n, int32_t c,
                                SaturatorPlan& plan) {
    KShapeFunction& shape = shapers_[static_cast<size_t>(index)];
    KShapeState* const states = shaperStates_[static_cast<size_t>(index)].data();
    // Only a block whose plan holds takes the kernel alone: one that makes
    // the plan asks the shaper in full (and notes the answer again).
    if (planHolds_ && plan.kernelOnly) {
        shape.ProcessKernel(states, input, buffers, n, c);
    } else {
        const SaturatorGlide& glide = saturatorRests_[static_cast<size_t>(index)].glide;
        shape.Process(states, input, buffers, n, c, glide.ramp, glide.mixStart, glide.mixStep, glide.shapeGainStart,
                      glide.shapeGainStep, glide.evenStart, glide.evenStep);
        // A resting plan's glide stays, and so do the mix and weight the
        // shaper now holds: while the plan holds, the kernel alone follows.
        plan.kernelOnly = plan.kind == SaturatorPlan::kResting &&
                          KShapeFunction::KernelOnly(glide.ramp, glide.shapeGainStart, glide.shapeGainStep);
    }
    if (plan.harmonics)
        for (int32_t ch = 0; ch < c; ++ch) KHarmonicGenerator(plan.record, buffers[ch], n);
    if (plan.dcBlocker) {
        // All channels through the one section at once, a vector lane each.
        // Up to a group's channels (every usual block) in one call, without
        // the group loop's counters kept across it.
        double* const* states = dcPointers_[static_cast<size_t>(index)].data();
        constexpr int32_t kGroup = 8;
        if (c <= kGroup) [[likely]] {
            SimdKernels::IirProcessSectionChannelsF32(&dcBlocker_, states, buffers, buffers, c, n);
        } else {
            for (int32_t first = 0; first < c; first += kGroup)
                SimdKernels::IirProcessSectionChannelsF32(&dcBlocker_, states + first, buffers + first, buffers + first,
                                                          std::min(kGroup, c - first), n);
        }
    }
    if (plan.clip)
        for (int32_t ch = 0; ch < c; ++ch) SimdKernels::ClampBetween(buffers[ch], buffers[ch], n, -1.0f, 1.0f);
    // A gain resting at unity leaves the samples as they are: no call. Found
    // so once, it stays so while the plan holds (its value and ramp start
    // stay).
    if (plan.outAtUnity) return;
    KVandrelSaturatorParameters& s = saturators_[static_cast<size_t>(index)];
    KRestingGain& outRest = saturatorOutRest_[static_cast<size_t>(index)];
    plan.outAtUnity = saturatorOutUnity_[static_cast<size_t>(index)].AtUnity(s.gainOut, outRest, 1.0);
    if (!plan.outAtUnity) KBlockBuffers::MultiplyByParameter(s.gainOut, outRest, c, buffers, n, 1.0, dryWet_);
}

void KVandrel::UpdateOutputCeiling() {
    // The ceiling follows the output saturator's clipper block by block: the
    // clip level times the output gain the signal received (g^D), and none
    // while the saturator or its clipper is off. While the plan holds, the
    // ceiling is the one the block that made it set (nothing else sets it).
    if (planHolds_) return;
    KVandrelSaturatorParameters& s = saturators_[1];
    const int32_t mode = s.mode.Value().Get();
    const bool clipping = s.group.IsOpen() && s.clip.Get() && mode >= 0 && mode < KVandrelSaturatorParameters::kModes;
    SetOutputCeiling(clipping ? ceilingGain_(kNeperPerDecibel * s.gainOut.GetProcessingValue() * dryWet_) : -1.0);
}
