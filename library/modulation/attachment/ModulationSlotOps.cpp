#include "modulation/attachment/ModulationSlotOps.h"

#include <algorithm>
#include <memory>

#include "core/locks/KLockGuard.h"
#include "dsp/envelopes/KCurve.h"

namespace kslot {

void EnsureCurve(KModulationSlot& slot) {
    if (slot.sourceList) return;
    KLockGuard hold(slot.lock, true, true);
    auto curve = std::make_unique<KSlotCurve>();
    curve->curve.SetLock(&slot.lock);
    curve->curve.minY = -1.0;
    curve->curve.maxY = 1.0;
    curve->curve.SetLine(0.0, 1.0);
    slot.sourceList = std::move(curve);
    // The evaluator comes with the curve, so the audio thread never creates one.
    slot.buffers = std::make_unique<KSlotCurveEvaluator>();
}

void Reset(KModulationSlot& slot) {
    slot.source = -1;
    SetInvert(slot, false);
    SetCombineType(slot, 0);
    KValueDouble& amount = slot.depth.DoubleValue();
    amount.Set(std::max(std::min(1.0, amount.GetMax()), amount.GetMin()));
    slot.depth.SyncProcessingValue();
    KLockGuard hold(slot.lock, true, true);
    SetTransformEnabled(slot, false);
    slot.buffers.reset();
    slot.sourceList.reset();
}

double ApplyCurve(KModulationSlot& slot, double x) {
    if (Invert(slot)) x = 1.0 - x;
    if (!TransformEnabled(slot)) return x;
    const KTryLockHold hold = KTryLockHold::TryExclusive(&slot.lock);
    if (!hold.Held()) return x;
    KEnvelope* curve = Curve(slot);
    KEnvelopeEvaluator* evaluator = Evaluator(slot);
    if (!TransformEnabled(slot) || curve == nullptr || evaluator == nullptr) return x;
    curve->Evaluate(*evaluator);
    return evaluator->ValueAt(x);
}

void ApplyCurveBlock(KModulationSlot& slot, float* destination, const float* source, int32_t n) {
    if (Invert(slot)) {
        for (int32_t i = 0; i < n; ++i) destination[i] = 1.0f - source[i];
    } else if (destination != source) {
        std::copy_n(source, n, destination);
    }
    if (!TransformEnabled(slot)) return;
    const KTryLockHold hold = KTryLockHold::TryExclusive(&slot.lock);
    if (!hold.Held()) return;
    KEnvelope* curve = Curve(slot);
    KEnvelopeEvaluator* evaluator = Evaluator(slot);
    if (!TransformEnabled(slot) || curve == nullptr || evaluator == nullptr) return;
    curve->Evaluate(*evaluator);
    KCurve::Evaluate(*evaluator, destination, destination, n);
}

}  // namespace kslot
