#pragma once
// The modulation code's reading of a KModulationSlot (whose record lives in
// the parameter model): flag = invert (the source value v is used as 1 - v),
// reserved = combine type (0 "Mul", 1 "Add", 2 "Sub", 3 "Max", 4 "Min"),
// secondFlag = transformation enabled (v passes the slot's curve), depth =
// the slot's amount, sourceList = the slot's curve, buffers = its evaluator.
// Of the set: groupFlags = the up-and-down flag of each group (v used as
// 2v - 1), amount = Depth, plain = Analog drift.
//
// The curve and its evaluator are created, replaced and deleted only under
// the slot's lock, which the audio thread holds while it evaluates them. The
// audio thread only tries the lock: while a store is replacing the curve, the
// value passes unchanged for that block instead of the thread waiting.
#include <cstdint>

#include "core/locks/KTryLockHold.h"
#include "dsp/envelopes/KEnvelope.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "plugin/parameters/base/KParameterSlotObject.h"
#include "plugin/parameters/generator/KModulationSlot.h"

// The owned objects a slot's two object pointers hold.
struct KSlotCurve : KParameterSlotObject {
    KEnvelope curve;
};
struct KSlotCurveEvaluator : KParameterSlotObject {
    KEnvelopeEvaluator evaluator;
};

namespace kslot {

constexpr int32_t kGroups = 4;
constexpr int32_t kSlotsPerGroup = 4;

inline KModulationSlot& At(KModulationSlotSet& set, int32_t group, int32_t slot) {
    return set.slots[static_cast<size_t>(group * kSlotsPerGroup + slot)];
}
inline bool Invert(const KModulationSlot& s) { return s.flag != 0; }
inline void SetInvert(KModulationSlot& s, bool on) { s.flag = on ? 1 : 0; }
inline int32_t CombineType(const KModulationSlot& s) { return s.reserved; }
inline void SetCombineType(KModulationSlot& s, int32_t type) { s.reserved = type; }
inline bool TransformEnabled(const KModulationSlot& s) { return s.secondFlag != 0; }
inline void SetTransformEnabled(KModulationSlot& s, bool on) { s.secondFlag = on ? 1 : 0; }
inline KEnvelope* Curve(const KModulationSlot& s) {
    return s.sourceList ? &static_cast<KSlotCurve*>(s.sourceList.get())->curve : nullptr;
}
inline KEnvelopeEvaluator* Evaluator(const KModulationSlot& s) {
    return s.buffers ? &static_cast<KSlotCurveEvaluator*>(s.buffers.get())->evaluator : nullptr;
}
inline double Amount(const KModulationSlot& s) { return s.depth.GetProcessingValue(); }

// Gives the slot a curve (Y range -1..1, the line from 0 to 1) and its
// evaluator when it has none; under the slot's lock.
void EnsureCurve(KModulationSlot& slot);
// Source -1, no invert, combine type 0, amount 1 (limited to its range), no
// transformation, no curve.
void Reset(KModulationSlot& slot);
// The slot's transfer of one source value: invert, then the curve when the
// transformation is on and a curve exists.
double ApplyCurve(KModulationSlot& slot, double x);
// The same for n values from source into destination (which may be source).
void ApplyCurveBlock(KModulationSlot& slot, float* destination, const float* source, int32_t n);

}  // namespace kslot
