#include "plugin/parameters/modulated/KModulatedBlock.h"

#include <algorithm>
#include <cmath>

#include "platform/vector/KVec.h"
#include "plugin/parameters/kinds/KParameterDouble.h"
#include "plugin/parameters/modulated/KBlockModulation.h"

namespace {

constexpr double kTiny = 1e-10;

}  // namespace

void KModulatedBlock::PrepareAttached(KParameterDouble& parameter, KParameterAttachment& attachment) {
    // An attachment of another kind counts as none.
    modulation_ = dynamic_cast<KBlockModulation*>(&attachment);
    if (modulation_ == nullptr) {
        SetStatic();
        return;
    }
    rampStart_ = parameter.GetRampStart();
    rampEnd_ = parameter.GetProcessingValue();
    parameter.MoveRampStart(rampEnd_);
    moving_ = std::fabs(rampEnd_ - rampStart_) >= kTiny;
    if (modulation_->IsSwitchedOff()) {
        active_ = false;
        idle_ = true;
    } else if (modulation_->GetLinkCount() > 0) {
        active_ = true;
        idle_ = modulation_->AreAllSourcesIdle();
    } else {
        active_ = modulation_->IsOwnSourceActive();
        idle_ = active_ ? modulation_->AreAllSourcesIdle() : true;
    }
    static_ = !moving_ && idle_;
}

double KModulatedBlock::GetBlockStartValue(const KParameterDouble& parameter) const {
    if (modulation_ == nullptr || !active_) return parameter.GetProcessingValue();
    const KValueDouble& value = parameter.DoubleValue();
    const double min = value.GetMin(), max = value.GetMax();
    const double moved = std::clamp(modulation_->ModulatePosition(value.ValueToNormalized(rampStart_)), 0.0, 1.0);
    return min + (max - min) * value.InverseCurve(moved);
}

void KModulatedBlock::RenderRamp(const KParameterDouble& parameter, int32_t count, float* values) const {
    if (count <= 0) return;
    const KValueDouble& value = parameter.DoubleValue();
    const double from = value.ValueToNormalized(rampStart_);
    const double step = (value.ValueToNormalized(rampEnd_) - from) / count;
    if (std::fabs(step) < kTiny || (active_ && !moving_)) {
        std::fill(values, values + count, static_cast<float>(from));
    } else {
        for (int32_t t = 0; t < count; ++t) values[t] = static_cast<float>(from + t * step);
    }
    if (active_ && modulation_ != nullptr) {
        modulation_->ModulatePositions(values, count);
        // As for the block start: a modulated position stays inside the range.
        KVec::ThresholdLTInPlace(0.0f, values, count);
        KVec::ThresholdGTInPlace(1.0f, values, count);
    }
    value.NormalizedToValueBlockF(values, count);
}
