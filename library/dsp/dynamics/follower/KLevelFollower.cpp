#include "dsp/dynamics/follower/KLevelFollower.h"

#include <algorithm>
#include <cmath>

#include "core/memory/KPooledBuffer.h"
#include "dsp/envelopes/KCurve.h"
#include "dsp/simd/dispatch/SimdKernels.h"
#include "dsp/simd/math/BlockMath.h"
#include "dsp/simd/vector/VectorF32InPlace.h"
#include "platform/vector/KVec.h"

namespace {

constexpr int32_t kChunk = 1024;

// Scratch of count floats: on the stack up to one chunk, pooled above.
class Scratch {
public:
    explicit Scratch(int64_t count) {
        if (count > kChunk) {
            pooled_ = AllocatePooledBuffer(static_cast<int32_t>(count * static_cast<int64_t>(sizeof(float))));
            data_ = static_cast<float*>(pooled_->data);
        }
    }
    // Most blocks fit the stack and have nothing to give back.
    ~Scratch() {
        if (pooled_ != nullptr) ReleasePooledBuffer(pooled_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    float* Data() { return data_; }

private:
    alignas(32) float stack_[kChunk];
    KPooledBuffer* pooled_ = nullptr;
    float* data_ = stack_;
};

}  // namespace

float* GrowChannelBuffer(KAlignedBuffer<float>& buffer, int32_t count) {
    if (count > buffer.Count()) buffer.SetCount(count);
    return buffer.Data();
}

void KFollowerChannelState::Release() {
    KDetectorChannelState::Release();
    levelMeter.Free();
    gainMeter.Free();
    if (filter.eq) {
        filter.eq->Release();
        filter.eq.reset();
    }
    filtered.Free();
    delay.Free();
}

KLevelFollower::KLevelFollower() {
    firstGain_ = LinearCurveGain;
    secondGain_ = LinearCurveGain;
}

KLevelFollower::~KLevelFollower() = default;

void KLevelFollower::SetupFollower(KLevelFollowerSettings& s) {
    Setup(s);
    depth_ = s.depth;
    dryShare_ = 1.0 - depth_;
    inputGain_ = s.inputGain;
    curveScale_ = s.curveScale;
    const double reference = CurveReference(s);
    if (s.normalisation > 1e-8 && reference >= 0.0) {
        const double v = std::max(reference, 1e-5);
        curveScale_ = (s.normalisation / v + (1.0 - s.normalisation)) * curveScale_;
    }
    const double e = inputGain_ * s.gainMultiplier * curveScale_;
    outputFactor_ = depth_ * e;
    companion_ = 1.0 / e;
    if (s.invert) outputFactor_ = -outputFactor_;
    outputFactorF_ = static_cast<float>(outputFactor_);
    depthF_ = static_cast<float>(depth_);
    dryShareF_ = static_cast<float>(dryShare_);
    halfInputGainF_ = static_cast<float>(inputGain_ / 2);
    curveDomain_ = s.curveDomain;
    PrepareCurves(s);
    OpenPairRoad();
}

void KLevelFollower::ProcessChannel(KFollowerChannelState& c, float* x, int32_t n) {
    if (n <= 0) return;
    if (detectorOn_) {
        Process(c, x, n);
    } else if (levelMeterOn_) {
        // The signal values become the level meter's block itself, and the
        // gains are formed from there: no copy of the levels.
        float* levels = GrowChannelBuffer(c.levelMeter, n);
        SimdKernels::RaiseTo(levels, x, n, 1e-15f);
        c.level = levels[n - 1];
        CurveGains(levels, x, gainMeterOn_ ? GrowChannelBuffer(c.gainMeter, n) : nullptr, n);
        return;
    } else {
        SimdKernels::RaiseTo(x, x, n, 1e-15f);
        c.level = x[n - 1];
    }
    LevelsToGains(c, x, n);
}

void KLevelFollower::LevelsToGains(KFollowerChannelState& c, float* x, int32_t n) {
    if (levelMeterOn_) KVec::Copy(x, GrowChannelBuffer(c.levelMeter, n), n);
    CurveGains(x, x, gainMeterOn_ ? GrowChannelBuffer(c.gainMeter, n) : nullptr, n);
}

void KLevelFollower::CurveGains(const float* levels, float* x, float* gainMeter, int32_t n) {
    const float w = outputFactorF_;
    const float dry = dryShareF_;
    const float a = depthF_;
    // Element-wise from here on: whole chunks on the stack.
    alignas(32) float y[kChunk];
    for (int32_t start = 0; start < n; start += kChunk) {
        const int32_t m = std::min(kChunk, n - start);
        const float* in = levels + start;
        float* level = x + start;
        if (!gainMeter && curveDomain_ == 2 && linearFirst_.count > 0) {
            // Log domain through linear pieces: curve, exponential and gains in
            // one pass, unless a position is not finite.
            if (in != level) KVec::Copy(in, level, m);
            BlockMath::LnBlock(level, 1e-15f, y, m);
            if (BlockMath::CurveExpGains(y, level, m, linearFirst_, w, dry)) {
                KCurve::MoveCursorTo(curves_.first, y[m - 1]);
                continue;
            }
            KCurve::Evaluate(curves_.first, y, y, m);
            BlockMath::ExpBlock(y, y, m);
            SimdKernels::GainsFromCurve(level, level, y, m, w, dry);
            continue;
        }
        ApplyCurve(in, y, m);
        // The gain curve(level) / level and its two mappings in one pass.
        if (gainMeter)
            SimdKernels::GainsFromCurveAndMeter(level, gainMeter + start, in, y, m, w, a, dry);
        else
            SimdKernels::GainsFromCurve(level, in, y, m, w, dry);
    }
}

bool KLevelFollower::ProcessLinkedPair(const float* const* s, const float* const* audio, float* const* o, int32_t n,
                                       int32_t channels, KFollowerChannelState* const* states, double link) {
    // The conditions taken together, without a branch each: the stage asks
    // them every block.
    if (static_cast<bool>(!pairRoad_ | (channels != 2) | (n > kChunk) | (std::fabs(link - 1.0) >= 1e-10))) return false;
    RunLinkedPair(s, audio, o, n, states);
    return true;
}

// Flattened as ProcessLinked is: the pair's passes run in this frame.
[[gnu::flatten]] void KLevelFollower::ProcessLinkedFrom(const float* const* s, const float* const* audio,
                                                        float* const* o, int32_t n, int32_t channels,
                                                        KFollowerChannelState* const* states, double link) {
    if (n <= 0 || channels <= 0) return;
    if (ProcessLinkedPair(s, audio, o, n, channels, states, link)) return;
    for (int32_t j = 0; j < channels; ++j)
        if (audio[j] != o[j]) KVec::Copy(audio[j], o[j], n);
    ProcessLinked(s, o, n, channels, states, link, false);
}

// Flattened: the mixing, detector, curve and gain steps of a block share one
// frame instead of setting up one each.
[[gnu::flatten]] void KLevelFollower::ProcessLinked(const float* const* s, float* const* o, int32_t n, int32_t channels,
                                                    KFollowerChannelState* const* states, double link, bool writeGain) {
    if (n <= 0 || channels <= 0) return;
    const double g = inputGain_;
    auto apply = [&](const float* t, int32_t j) {
        if (writeGain)
            KVec::Copy(t, o[j], n);
        else
            SimdKernels::Multiply(o[j], o[j], t, n);
    };
    if (std::fabs(link - 1.0) < 1e-10) {
        Scratch scratch(n);
        float* t = scratch.Data();
        if (!writeGain && ProcessLinkedPair(s, o, o, n, channels, states, link)) return;
        if (detectorOn_) {
            SimdKernels::VectorF32_28(t, s, channels, n, static_cast<float>(g * g / channels));
        } else {
            const float mean = static_cast<float>(g / channels);
            if (channels == 2) {
                SimdKernels::SumThenScaleKeepingRules(s[0], s[1], t, n, mean);
            } else {
                KVec::Copy(s[0], t, n);
                for (int32_t j = 1; j < channels; ++j) SimdKernels::AddInto(t, s[j], n);
                SimdKernels::ScaleKeepingRules(t, t, n, mean);
            }
        }
        ProcessChannel(*states[0], t, n);
        meterChannels_ = 1;
        for (int32_t j = 0; j < channels; ++j) apply(t, j);
        for (int32_t j = 1; j < channels; ++j) states[j]->followsFirst = true;
        return;
    }
    // The channels that rested while linked go on from the linked state.
    for (int32_t j = 1; j < channels; ++j) {
        if (!states[j]->followsFirst) continue;
        states[j]->TakeStateOf(*states[0]);
        states[j]->followsFirst = false;
    }
    meterChannels_ = channels;
    const bool independent = channels == 1 || std::fabs(link) < 1e-10;
    if (independent && channels == 2 && n <= kChunk / 2 && detectorOn_ && PowerPassesThrough() && !levelMeterOn_ &&
        !gainMeterOn_ && o[0] != s[1]) {
        // A stereo pair's detector logarithms, curve and gains in one pass
        // over both channels: short blocks spend less in the passes' start-up. The first
        // output is written after the second source is read, as channel by
        // channel would, unless the one is the other.
        Scratch scratch(2 * static_cast<int64_t>(n));
        float* t = scratch.Data();
        for (int32_t j = 0; j < 2; ++j) BlockMath::Amplitudes(s[j], t + j * n, n, static_cast<float>(g * g));
        ProcessAmplitudePair(*states[0], *states[1], t, n);
        CurveGains(t, t, nullptr, 2 * n);
        for (int32_t j = 0; j < 2; ++j) apply(t + j * n, j);
        return;
    }
    if (independent) {
        Scratch scratch(n);
        float* t = scratch.Data();
        for (int32_t j = 0; j < channels; ++j) {
            if (detectorOn_ && PowerPassesThrough()) {
                BlockMath::Amplitudes(s[j], t, n, static_cast<float>(g * g));
                ProcessAmplitudes(*states[j], t, n);
                LevelsToGains(*states[j], t, n);
                apply(t, j);
                continue;
            }
            if (detectorOn_)
                SimdKernels::VectorF32_20(t, s[j], s[j], n, static_cast<float>(g * g));
            else
                SimdKernels::Scale(t, s[j], n, static_cast<float>(g));
            ProcessChannel(*states[j], t, n);
            apply(t, j);
        }
        return;
    }
    // Partial link. When an output is also a source, a channel applied early
    // would change what later channels mix, so every mix is formed first.
    const double share = link / channels;
    const float own = static_cast<float>(((1.0 - link) + share) * g * g);
    const float other = static_cast<float>(share * g * g);
    bool aliased = false;
    for (int32_t j = 0; j < channels && !aliased; ++j)
        for (int32_t i = 0; i < channels; ++i)
            if (o[j] == s[i]) aliased = true;
    auto form = [&](float* t, int32_t j) {
        if (detectorOn_) {
            SimdKernels::VectorF32_20(t, s[j], s[j], n, own);
            for (int32_t i = 0; i < channels; ++i)
                if (i != j) SimdKernels::VectorF32_21(t, s[i], s[i], n, other);
        } else {
            SimdKernels::Scale(t, s[j], n, own);
            for (int32_t i = 0; i < channels; ++i)
                if (i != j) SimdKernels::VectorF32_11(t, s[i], n, other);
        }
    };
    if (!aliased) {
        Scratch scratch(n);
        float* t = scratch.Data();
        for (int32_t j = 0; j < channels; ++j) {
            form(t, j);
            ProcessChannel(*states[j], t, n);
            apply(t, j);
        }
        return;
    }
    Scratch scratch(static_cast<int64_t>(n) * channels);
    for (int32_t j = 0; j < channels; ++j) form(scratch.Data() + static_cast<int64_t>(j) * n, j);
    for (int32_t j = 0; j < channels; ++j) {
        float* t = scratch.Data() + static_cast<int64_t>(j) * n;
        ProcessChannel(*states[j], t, n);
        apply(t, j);
    }
}

void KLevelFollower::ProcessIdle(KFollowerChannelState& c, int32_t n) {
    meterChannels_ = 1;
    if (n <= 0) return;
    if (levelMeterOn_) KVec::Zero(GrowChannelBuffer(c.levelMeter, n), n);
    if (gainMeterOn_) KVec::Set(1.0f, GrowChannelBuffer(c.gainMeter, n), n);
}

void KLevelFollower::SettleChannel(KFollowerChannelState& c, int32_t n) {
    if (n <= 0) return;
    if (detectorOn_) {
        Scratch scratch(n);
        float* t = scratch.Data();
        KVec::Zero(t, n);
        Process(c, t, n);
        if (levelMeterOn_) KVec::Copy(t, GrowChannelBuffer(c.levelMeter, n), n);
    } else {
        c.level = 0.0;
        if (levelMeterOn_) KVec::Zero(GrowChannelBuffer(c.levelMeter, n), n);
    }
    if (gainMeterOn_) KVec::Set(1.0f, GrowChannelBuffer(c.gainMeter, n), n);
}
