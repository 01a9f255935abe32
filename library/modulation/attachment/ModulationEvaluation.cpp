// The per-block evaluation of a modulation attachment on the audio thread:
// the scalar sum (one value for a block), the block sum (one value per
// sample), the drift noise of both forms, and the domain and circular rule
// that moves a normalised position by the sum.
#include <algorithm>
#include <cmath>

#include "dsp/envelopes/KCurve.h"
#include "modulation/attachment/KModulationContext.h"
#include "modulation/attachment/KModulator.h"
#include "modulation/attachment/KModulatorList.h"
#include "modulation/attachment/KParameterModulation.h"
#include "modulation/attachment/ModulationSlotOps.h"
#include "plugin/parameters/kinds/KParameterDouble.h"

namespace {

constexpr double kLogSpan = 6.907755278982137;   // ln 1000
constexpr double kLogFloor = 2.995732273553991;  // ln 20
constexpr double kToPositionScale = 0.14476482730108395;
constexpr double kToPositionOffset = 0.4336766652213271;

// dest[i] joined with b[i] (or the constant b when values is null) by the
// combine type; the switch stays outside the sample loops.
template <typename B>
void CombineLoop(int32_t type, float* dest, B b, float c, int32_t n) {
    switch (type) {
    case 0:
        for (int32_t i = 0; i < n; ++i) dest[i] += c * (b(i) * dest[i] - dest[i]);
        break;
    case 1:
        for (int32_t i = 0; i < n; ++i) dest[i] += c * b(i);
        break;
    case 2:
        for (int32_t i = 0; i < n; ++i) dest[i] -= c * b(i);
        break;
    case 3:
        for (int32_t i = 0; i < n; ++i) dest[i] += c * (std::max(b(i), dest[i]) - dest[i]);
        break;
    case 4:
        for (int32_t i = 0; i < n; ++i) dest[i] += c * (std::min(b(i), dest[i]) - dest[i]);
        break;
    default: break;
    }
}

inline double CombineScalar(int32_t type, double o, double b, double c) {
    switch (type) {
    case 0: return o + c * (b * o - o);
    case 1: return o + c * b;
    case 2: return o - c * b;
    case 3: return o + c * (std::max(b, o) - o);
    case 4: return o + c * (std::min(b, o) - o);
    default: return o;
    }
}

void Grow(std::vector<float>& buffer, int32_t n) {
    if (static_cast<int32_t>(buffer.size()) < n) buffer.resize(static_cast<size_t>(n));
}

}  // namespace

void KParameterModulation::Reserve(int32_t n) {
    Grow(groupBuffer_, n);
    Grow(curveBuffer_, n);
    Grow(sumBuffer_, n);
}

bool KParameterModulation::SourceUsable(const KModulationContext& context, int32_t source) const {
    return source >= 0 && modulators_ != nullptr && source < modulators_->Count() && source < context.GetBlockCount();
}

double KParameterModulation::SlotValue(KModulationContext& context, KModulationSlot& slot, int32_t n) {
    KModulatorBlock& block = context.Block(slot.source);
    KModulator* modulator = modulators_->At(slot.source);
    return modulator->GetValue(context, block.hasState ? block.state : nullptr, target_, n);
}

bool KParameterModulation::IsDriftActive(const KModulationContext& context) const {
    const KModulationEngineSettings& e = context.Engine();
    return e.analogDriftEnabled && !e.sharedProcessing && GetDrift() > 1e-8;
}

bool KParameterModulation::IsStatic(const KModulationContext& context) const {
    if (IsDriftActive(context)) return false;
    for (int32_t g = 0; g < groupCount_; ++g) {
        for (int32_t s = 0; s < slotsPerGroup_[static_cast<size_t>(g)]; ++s) {
            const KModulationSlot& slot = kslot::At(*parameters_, g, s);
            if (slot.source < 0 || modulators_ == nullptr) return false;
            const KModulator* modulator = modulators_->At(slot.source);
            if (modulator == nullptr) return false;
            if (modulator->IsBlockConstant()) continue;
            if (modulator->GetEnabledFlag() == nullptr) return false;
            if (!modulator->IsEnabled()) continue;
            return false;
        }
    }
    return true;
}

double KParameterModulation::ApplyTransformation(double x) {
    const KTryLockHold hold = KTryLockHold::TryExclusive(&lock_);
    if (!hold.Held()) return x;
    transformation_.Evaluate(transformationEvaluator_);
    return transformationEvaluator_.ValueAt(x);
}

void KParameterModulation::ApplyTransformation(float* values, int32_t n) {
    const KTryLockHold hold = KTryLockHold::TryExclusive(&lock_);
    if (!hold.Held()) return;
    transformation_.Evaluate(transformationEvaluator_);
    KCurve::Evaluate(transformationEvaluator_, values, values, n);
}

double KParameterModulation::GetSum(KModulationContext& context, int32_t n) {
    const bool drift = IsDriftActive(context);
    const bool active = enabled_ && groupCount_ > 0;
    if (!drift && !active) return 0.0;
    double sum = 0.0;
    if (active) {
        for (int32_t g = 0; g < groupCount_; ++g) {
            KModulationSlot& first = Slot(g, 0);
            if (!SourceUsable(context, first.source)) return 0.0;
            if (!modulators_->At(first.source)->IsEnabled()) continue;
            double v = kslot::ApplyCurve(first, SlotValue(context, first, n));
            if (IsUpAndDown(g)) v = 2.0 * v - 1.0;
            double o = v * kslot::Amount(first);
            for (int32_t s = 1; s < slotsPerGroup_[static_cast<size_t>(g)]; ++s) {
                KModulationSlot& slot = Slot(g, s);
                if (!SourceUsable(context, slot.source)) return 0.0;
                if (!modulators_->At(slot.source)->IsEnabled()) continue;
                const double b = kslot::ApplyCurve(slot, SlotValue(context, slot, n));
                o = CombineScalar(kslot::CombineType(slot), o, b, kslot::Amount(slot));
            }
            sum += o;
        }
        if (transformationEnabled_) sum = ApplyTransformation(sum);
    }
    double result = sum * GetDepth();
    if (drift) result += 2.0 * GetDrift() * context.Engine().driftAmount * (context.NextUniform() - 0.5);
    return result;
}

void KParameterModulation::RenderSum(KModulationContext& context, float* out, int32_t n) {
    if (n <= 0) return;
    const bool drift = IsDriftActive(context);
    const bool active = enabled_ && groupCount_ > 0;
    if (!active) {
        std::fill(out, out + n, 0.0f);
        if (drift) AddDriftNoise(context, out, n);
        return;
    }
    if (groupCount_ > 1) Grow(groupBuffer_, n);
    for (int32_t g = 0; g < groupCount_; ++g) {
        float* dest = g == 0 ? out : groupBuffer_.data();
        KModulationSlot& first = Slot(g, 0);
        if (!SourceUsable(context, first.source)) {
            // The groups summed so far stay; a first group leaves silence, not stale samples.
            if (g == 0) std::fill(out, out + n, 0.0f);
            return;
        }
        KModulator* modulator = modulators_->At(first.source);
        if (!modulator->IsEnabled()) {
            if (g == 0) std::fill(out, out + n, 0.0f);
            continue;
        }
        const float amount = static_cast<float>(kslot::Amount(first));
        KModulatorBlock& block = context.Block(first.source);
        if (modulator->IsConstant(context, block.hasState ? block.state : nullptr, n)) {
            double v = kslot::ApplyCurve(first, SlotValue(context, first, n));
            if (IsUpAndDown(g)) v = 2.0 * v - 1.0;
            std::fill(dest, dest + n, static_cast<float>(v * amount));
        } else {
            const float* source = modulators_->RenderBlock(context, target_, first.source, n);
            kslot::ApplyCurveBlock(first, dest, source, n);
            if (IsUpAndDown(g)) {
                const float twice = 2.0f * amount;
                for (int32_t i = 0; i < n; ++i) dest[i] = dest[i] * twice - amount;
            } else if (std::fabs(amount - 1.0) >= 1e-10) {
                for (int32_t i = 0; i < n; ++i) dest[i] *= amount;
            }
        }
        for (int32_t s = 1; s < slotsPerGroup_[static_cast<size_t>(g)]; ++s) {
            KModulationSlot& slot = Slot(g, s);
            if (!SourceUsable(context, slot.source)) break;
            KModulator* m = modulators_->At(slot.source);
            if (!m->IsEnabled()) continue;
            const float c = static_cast<float>(kslot::Amount(slot));
            const int32_t type = kslot::CombineType(slot);
            KModulatorBlock& b = context.Block(slot.source);
            if (m->IsConstant(context, b.hasState ? b.state : nullptr, n)) {
                const float value = static_cast<float>(kslot::ApplyCurve(slot, SlotValue(context, slot, n)));
                if (type == 0) {
                    const float factor = value * c + 1.0f - std::fabs(c);
                    for (int32_t i = 0; i < n; ++i) dest[i] *= factor;
                } else {
                    CombineLoop(
                        type, dest, [value](int32_t) { return value; }, c, n);
                }
            } else {
                const float* values = modulators_->RenderBlock(context, target_, slot.source, n);
                if (kslot::Invert(slot) || kslot::TransformEnabled(slot)) {
                    Grow(curveBuffer_, n);
                    kslot::ApplyCurveBlock(slot, curveBuffer_.data(), values, n);
                    values = curveBuffer_.data();
                }
                CombineLoop(
                    type, dest, [values](int32_t i) { return values[i]; }, c, n);
            }
        }
        if (g >= 1) {
            for (int32_t i = 0; i < n; ++i) out[i] += dest[i];
        }
    }
    if (transformationEnabled_) ApplyTransformation(out, n);
    const float depth = static_cast<float>(GetDepth());
    for (int32_t i = 0; i < n; ++i) out[i] *= depth;
    if (drift) AddDriftNoise(context, out, n);
}

void KParameterModulation::AddDriftNoise(KModulationContext& context, float* out, int32_t n) {
    KDriftState& state = context.NextDriftState();
    const KModulationEngineSettings& e = context.Engine();
    const float a = static_cast<float>(2.0 * GetDrift() * e.driftAmount);
    const double increment = std::exp2(4.0 * e.driftRate) / (e.sampleRate > 0.0 ? e.sampleRate : 48000.0);
    double phase = std::clamp(state.phase, 0.0, 1.0);
    float p0 = state.p0, p1 = state.p1, p2 = state.p2, p3 = state.p3;
    for (int32_t i = 0; i < n; ++i) {
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            p0 = p1;
            p1 = p2;
            p2 = p3;
            p3 = static_cast<float>(context.NextUniform());
        }
        const double t = phase;
        const double y = p1 + t * (0.5 * (p2 - p0) +
                                   t * (p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3 + 0.5 * t * (3.0 * (p1 - p2) + p3 - p0)));
        out[i] += static_cast<float>(std::clamp(y, 0.0, 1.0) - 0.5) * a;
        phase += increment;
    }
    state.p0 = p0;
    state.p1 = p1;
    state.p2 = p2;
    state.p3 = p3;
    state.phase = phase;
}

double KParameterModulation::ApplyDomain(KModulationDomain domain, bool circular, double x, double m) {
    double y;
    if (domain == KModulationDomain::LinearFrequency) {
        double f = std::exp(x * kLogSpan + kLogFloor) + m * 10000.0;
        f = std::clamp(f, 20.0, 20000.0);
        y = std::log(f) * kToPositionScale - kToPositionOffset;
    } else {
        y = x + m;
    }
    if (circular) return (y + 10.0) - std::floor(y + 10.0);
    return std::clamp(y, 0.0, 1.0);
}

double KParameterModulation::ModulatePosition(double x, KModulationContext& context, int32_t n) {
    return ApplyDomain(domain_, circular_, x, GetSum(context, n));
}

void KParameterModulation::ModulateBlock(KModulationContext& context, float* buffer, int32_t n) {
    if (!enabled_ || n <= 0) return;
    if (groupCount_ <= 0 && !IsDriftActive(context)) return;
    Grow(sumBuffer_, n);
    float* sum = sumBuffer_.data();
    RenderSum(context, sum, n);
    if (domain_ == KModulationDomain::LinearFrequency) {
        for (int32_t i = 0; i < n; ++i) {
            double f = std::exp(buffer[i] * kLogSpan + kLogFloor) + sum[i] * 10000.0;
            f = std::clamp(f, 20.0, 20000.0);
            buffer[i] = static_cast<float>(std::log(f) * kToPositionScale - kToPositionOffset);
        }
    } else {
        for (int32_t i = 0; i < n; ++i) buffer[i] += sum[i];
    }
    if (circular_) {
        for (int32_t i = 0; i < n; ++i) {
            const float y = buffer[i] + 10.0f;
            buffer[i] = y - std::floor(y);
        }
    } else {
        for (int32_t i = 0; i < n; ++i) buffer[i] = std::clamp(buffer[i], 0.0f, 1.0f);
    }
}

bool KParameterModulation::IsSwitchedOff() const { return !enabled_ || context_ == nullptr; }

int32_t KParameterModulation::GetLinkCount() const {
    int32_t count = 0;
    for (int32_t g = 0; g < groupCount_; ++g) count += slotsPerGroup_[static_cast<size_t>(g)];
    return count;
}

bool KParameterModulation::IsOwnSourceActive() const { return context_ != nullptr && IsDriftActive(*context_); }

bool KParameterModulation::AreAllSourcesIdle() const { return context_ == nullptr || IsStatic(*context_); }

double KParameterModulation::ModulatePosition(double position) {
    if (context_ == nullptr) return position;
    return ModulatePosition(position, *context_, context_->GetBlockLength());
}

void KParameterModulation::ModulatePositions(float* positions, int32_t count) {
    if (context_ != nullptr) ModulateBlock(*context_, positions, count);
}
