// KMultiParameter: value propagation in the five modes, banks and the X/Y
// pair, the per-slice ramp and meter steps, refresh and randomizing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KTryLockHold.h"
#include "core/math/KRandom48.h"
#include "modulation/multiparameters/KBusyFlagRelease.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "modulation/sections/KNoWaitScope.h"
#include "modulation/sections/KSectionHost.h"

// The X/Y pad's bank weighting: n weights that sum to 1 for a pad position
// (x, y) in 0..1. Four banks sit in the corners and get the bilinear corner
// weights (1-x)(1-y), x(1-y), (1-x)y, xy; other counts sit evenly on a
// circle around the pad's centre, starting at the top and going clockwise,
// and get inverse distances raised to the exponent (distances limited below
// by 1e-10), normalised. Counts below 1 fill nothing.
void ComputeXYBankWeights(int32_t count, double x, double y, double exponent, double* weights) {
    if (count < 1) return;
    x = std::clamp(x, 0.0, 1.0);
    y = std::clamp(y, 0.0, 1.0);
    if (count == 4) {
        weights[0] = (1.0 - x) * (1.0 - y);
        weights[1] = x * (1.0 - y);
        weights[2] = (1.0 - x) * y;
        weights[3] = x * y;
        return;
    }
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / count;
        const double bx = 0.5 + 0.5 * std::sin(angle);
        const double by = 0.5 - 0.5 * std::cos(angle);
        const double distance = std::max(std::hypot(x - bx, y - by), 1e-10);
        const double w = 1.0 / std::pow(distance, exponent);
        weights[i] = std::isfinite(w) ? w : 1e300;
        sum += weights[i];
    }
    for (int32_t i = 0; i < count; ++i) weights[i] = sum > 0.0 ? weights[i] / sum : 1.0 / count;
}

namespace {

constexpr double kEpsilon = KMultiParameter::kGlideEpsilon;

double ClampPosition(double v) { return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; }  // NaN gives 0

double Random01() { return KRandom48::Next() / 4294967296.0; }

}  // namespace

void KMultiParameter::OnSwitchTimeZeroSet(double x) {
    if (GetSwitchSeconds() <= kEpsilon) {
        switchPosition_.store(x, std::memory_order_relaxed);
        MarkBlockWork();
    }
}

void KMultiParameter::OnValueChanged(double processing) {
    target_.store(processing, std::memory_order_relaxed);
    MarkBlockWork();
    UpdateTargets(false, false);
}

bool KMultiParameter::UpdateTargets(bool notify, bool force) {
    return Propagate(notify, force, LockMode::Wait) == Outcome::Ran;
}

KMultiParameter::Outcome KMultiParameter::Propagate(bool notify, bool force, LockMode lockMode) {
    int32_t expected = 0;
    if (!busy_.compare_exchange_strong(expected, 1, std::memory_order_acquire)) return Outcome::Busy;
    KBusyFlagRelease release(busy_);
    if (mode_ == KMultiParameterMode::Meter) return Outcome::Idle;
    if (!guiFuncDisabled_ && !enabled_.Get()) return Outcome::Idle;
    const bool wait = lockMode == LockMode::Wait;
    // What this propagation reaches (link value parameters of other
    // sections) must not wait either.
    std::optional<KNoWaitScope> noWait;
    if (!wait) noWait.emplace();

    KMultiParameter* previous = GetNeighbour(-1);
    if (previous != nullptr && previous->mode_ == KMultiParameterMode::Banks && previous->bankCount_ >= 3 &&
        previous->xyPad4Banks_) {
        // The second of an X/Y pair: the first one sets the targets of both.
        const Outcome first = previous->Propagate(false, force, lockMode);
        if (first == Outcome::LockTaken || (first == Outcome::Busy && !wait)) return first;
        current_.store(target_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        MarkBlockWork();
    } else {
        double x = 0.0;
        switch (mode_) {
        case KMultiParameterMode::Normal:
        case KMultiParameterMode::Banks: {
            const double target = target_.load(std::memory_order_relaxed);
            double current = current_.load(std::memory_order_relaxed);
            const bool gliding = std::fabs(current - target) >= kEpsilon && GetSpeedSeconds() > kEpsilon;
            if (force || !gliding) current = target;
            current_.store(current, std::memory_order_relaxed);
            MarkBlockWork();
            x = current;
            break;
        }
        case KMultiParameterMode::Trigger: x = switchPosition_.load(std::memory_order_relaxed); break;
        case KMultiParameterMode::Switch:
            x = GetSwitchSeconds() > kEpsilon ? switchPosition_.load(std::memory_order_relaxed)
                                              : value_.DoubleValue().Get();
            break;
        case KMultiParameterMode::Meter: break;
        }
        const int32_t steps = stepCount_.Value().Get();
        if (steps >= 2) x = std::nearbyint(x * (steps - 1)) / (steps - 1);

        const KTryLockHold state(owner_ != nullptr ? owner_->GetStateLock() : nullptr, wait, true);
        if (!state.Held()) return Outcome::LockTaken;
        const KTryLockHold own(&sectionLock_, wait, true);
        if (!own.Held()) return Outcome::LockTaken;
        if (mode_ == KMultiParameterMode::Banks)
            SetBankTargets(x);
        else
            SetTargets(x);
    }
    // A target that could not be reached without waiting: the caller's next
    // slice propagates again.
    if (noWait.has_value() && noWait->Missed()) return Outcome::LockTaken;

    if (notify) value_.Update(false, false, false);
    value_.PostDeferredChange();
    PropagateDependents(lockMode);
    return Outcome::Ran;
}

void KMultiParameter::SetTarget(ParameterLink& link, double v) {
    KParameter* target = link.GetTarget();
    if (target == nullptr) return;
    if (target->SetNormalizedValue(v)) target->NotifyChanged(v);
}

void KMultiParameter::SetTargets(double x) {
    const bool randomizing = IsRandomizingTrigger();
    if (randomizing) {
        const double previous = lastTriggerValue_;
        lastTriggerValue_ = x;
        if (!(previous <= 0.5 && x > 0.5)) return;
        if (owner_ != nullptr && owner_->IsApplyingUndo()) return;
    }
    // Every expression sees the same variables, read before the first target moves.
    for (auto& link : links_)
        if (link->IsEnabled() && link->IsExpressionEnabled()) link->RefreshExpressionVariables(*this);
    const ParameterLink* first = links_.empty() ? nullptr : links_.front().get();
    for (size_t i = 0; i < links_.size(); ++i) {
        ParameterLink& link = *links_[i];
        if (!link.IsEnabled()) continue;
        const double v = link.MapValue(randomizing ? Random01() : x, first, i == 0);
        SetTarget(link, v);
    }
}

void KMultiParameter::SetBankTargets(double x) {
    const int32_t count = bankCount_;
    KMultiParameter* next = GetNeighbour(1);
    if (count >= 3 && xyPad4Banks_ && next != nullptr) {
        std::array<double, kMaxBankCount> weights{};
        ComputeXYBankWeights(count, target_.load(std::memory_order_relaxed),
                             1.0 - next->target_.load(std::memory_order_relaxed), xyRatioPower_, weights.data());
        for (auto& item : links_) {
            if (!item->IsEnabled()) continue;
            auto& link = static_cast<MultiParameterLink&>(*item);
            double w = 0.0;
            for (int32_t i = 0; i < count; ++i) w += link.GetBankValue(i) * weights[static_cast<size_t>(i)];
            if (bankValuePower_ != 1.0) w = std::pow(w, bankValuePower_);
            SetTarget(link, ClampPosition(link.ApplyShape(ClampPosition(w))));
        }
        return;
    }
    for (auto& item : links_)
        if (item->IsEnabled()) {
            auto& link = static_cast<MultiParameterLink&>(*item);
            SetTarget(link, GetBankValueAt(link, x));
        }
}

double KMultiParameter::GetBankValueAt(MultiParameterLink& link, double x) const {
    const int32_t intervals = cyclic_ ? bankCount_ : bankCount_ - 1;
    const double p = ClampPosition(x) * intervals;
    const double lower = std::floor(p);
    return GetBankValue(link, static_cast<int32_t>(lower), p - lower, static_cast<int32_t>(std::nearbyint(p)));
}

double KMultiParameter::GetBankValue(MultiParameterLink& link, int32_t lower, double fraction, int32_t nearest) const {
    const int32_t count = bankCount_;
    const bool interpolate = link.GetInterpolate() && !(guiAllowSteppedContinuous_ && stepCount_.Value().Get() < 2);
    double v;
    if (cyclic_) {
        const int32_t a = ((lower % count) + count) % count;
        v = interpolate ? link.GetBankValue(a) + (link.GetBankValue((a + 1) % count) - link.GetBankValue(a)) * fraction
                        : link.GetBankValue(((nearest % count) + count) % count);
    } else {
        const int32_t a = std::clamp(lower, 0, count - 1);
        // At the top of the range there is no bank above: the last one holds.
        const int32_t b = a + 1 < count ? a + 1 : a;
        v = interpolate ? link.GetBankValue(a) + (link.GetBankValue(b) - link.GetBankValue(a)) * fraction
                        : link.GetBankValue(std::clamp(nearest, 0, count - 1));
    }
    if (bankValuePower_ != 1.0) v = std::pow(v, bankValuePower_);
    return ClampPosition(link.ApplyShape(ClampPosition(v)));
}

void KMultiParameter::PropagateDependents(LockMode lockMode) {
    if (owner_ == nullptr) return;
    if (lockMode == LockMode::Wait)
        dependentsLock_.AcquireShared();
    else if (!dependentsLock_.TryAcquireShared())
        return;
    try {
        for (const int32_t index : dependents_) {
            KMultiParameter* other = owner_->GetMultiParameter(index);
            if (other != nullptr && other != this) other->Propagate(false, false, lockMode);
        }
    } catch (...) {
        dependentsLock_.ReleaseShared();
        throw;
    }
    dependentsLock_.ReleaseShared();
}

bool KMultiParameter::MayRamp() const {
    if (links_.empty()) return false;
    switch (mode_) {
    case KMultiParameterMode::Normal:
    case KMultiParameterMode::Banks: return GetSpeedSeconds() > kEpsilon;
    case KMultiParameterMode::Switch: return GetSwitchSeconds() > kEpsilon;
    default: return true;
    }
}

bool KMultiParameter::NeedsSwitchUpdate() {
    const bool retry = stale_.load(std::memory_order_relaxed);
    const bool switching = switching_.load(std::memory_order_relaxed);
    const bool wanted = target_.load(std::memory_order_relaxed) >= 0.5;
    const bool running = switching ? switchDirection_.load(std::memory_order_relaxed) > 0.0
                                   : switchPosition_.load(std::memory_order_relaxed) >= 0.5;
    if (wanted != running) {
        const bool up = value_.DoubleValue().Get() >= 0.5;
        switchDirection_.store(up ? 1.0 : -1.0, std::memory_order_relaxed);
        value_.SetValueAndProcessing(up ? 1.0 : 0.0);
        switching_.store(true, std::memory_order_relaxed);
        MarkBlockWork();
    }
    return switching_.load(std::memory_order_relaxed) || retry;
}

void KMultiParameter::SettleRamp() {
    const double target = target_.load(std::memory_order_relaxed);
    switch (mode_) {
    case KMultiParameterMode::Normal:
    case KMultiParameterMode::Banks:
        if (std::fabs(current_.load(std::memory_order_relaxed) - target) < kEpsilon) return;
        current_.store(target, std::memory_order_relaxed);
        break;
    case KMultiParameterMode::Switch: {
        const double position = target >= 0.5 ? 1.0 : 0.0;
        if (!switching_.load(std::memory_order_relaxed) && switchPosition_.load(std::memory_order_relaxed) == position)
            return;
        switching_.store(false, std::memory_order_relaxed);
        switchPosition_.store(position, std::memory_order_relaxed);
        break;
    }
    default: return;
    }
    stale_.store(true, std::memory_order_relaxed);
    MarkBlockWork();
}

void KMultiParameter::ProcessRamp(int32_t n) {
    if (mode_ == KMultiParameterMode::Meter) return;
    bool run = stale_.load(std::memory_order_relaxed);
    const double rate = owner_ != nullptr ? owner_->GetSampleRate() : 0.0;
    if (switching_.load(std::memory_order_relaxed)) {
        // Only the switch step is under the section lock; it is released
        // before propagating, which takes the state lock first.
        const KTryLockHold own = KTryLockHold::TryExclusive(&sectionLock_);
        if (!own.Held()) return;
        double position = switchPosition_.load(std::memory_order_relaxed);
        const double direction = switchDirection_.load(std::memory_order_relaxed);
        position += n * direction / std::max(rate * GetSwitchSeconds(), kEpsilon);
        if (position < 0.0) {
            position = 0.0;
            switching_.store(false, std::memory_order_relaxed);
        } else if (position > 1.0) {
            position = 1.0;
            if (mode_ == KMultiParameterMode::Trigger) {
                switchDirection_.store(-1.0, std::memory_order_relaxed);
                value_.SetValueAndProcessing(value_.DoubleValue().GetMin());
            } else {
                switching_.store(false, std::memory_order_relaxed);
            }
        }
        switchPosition_.store(position, std::memory_order_relaxed);
        run = true;
    } else if (mode_ == KMultiParameterMode::Normal || mode_ == KMultiParameterMode::Banks) {
        const double target = target_.load(std::memory_order_relaxed);
        double current = current_.load(std::memory_order_relaxed);
        if (std::fabs(current - target) > kEpsilon) {
            const double speed = GetSpeedSeconds();
            if (speed > kEpsilon && rate > 0.0) {
                const double stepMax = n / (speed * rate);
                current = target > current ? std::min(target, current + stepMax) : std::max(target, current - stepMax);
                current_.store(current, std::memory_order_relaxed);
            }
            run = true;
        }
    }
    if (!run) return;
    const Outcome outcome = Propagate(false, false, LockMode::Try);
    // A slice that could not propagate leaves its value for the next one.
    const bool stale = outcome == Outcome::Busy || outcome == Outcome::LockTaken;
    stale_.store(stale, std::memory_order_relaxed);
    if (stale) MarkBlockWork();
    if (outcome != Outcome::Ran) value_.PostDeferredChange();
}

void KMultiParameter::ProcessMeter() {
    if (mode_ != KMultiParameterMode::Meter) return;
    // The link list may be swapped by a preset load; a slice that finds it
    // being changed skips its meter step.
    const KCriticalSectionTryHold own(sectionLock_);
    if (!own.Held()) return;
    for (auto& link : links_) {
        if (!link->IsEnabled()) continue;
        const double position = link->MeterTargetPosition();
        const double y = link->MapMeterValue(position, *this);
        const KValueDouble& value = value_.DoubleValue();
        // The kind is Meter: the block work mark, which the setter skips for
        // it, is not asked for.
        const bool moved = value_.StoreValueAndProcessing(value.GetMin() + y * (value.GetMax() - value.GetMin()));
        const double glideTarget = target_.load(std::memory_order_relaxed);
        // A meter at rest (silence, a held level) tells no reader anything new.
        if (!moved && current_.load(std::memory_order_relaxed) == glideTarget) return;
        current_.store(glideTarget, std::memory_order_relaxed);
        // Asked here as PostDeferredChange asks first: a meter moves in almost
        // every block, mostly with no editor listening.
        if (value_.OnChangeDeferred().HandlerCountHint() != 0) value_.PostDeferredChange();
        return;
    }
}

bool KMultiParameter::MeterRead() const {
    if (value_.HasFlagA(KParameterBase::kPublic) || value_.IsLinkTarget()) return true;
    if (value_.OnChangeDeferred().HandlerCountHint() != 0 || value_.OnChange().HandlerCountHint() != 0) return true;
    if (!dependentsLock_.TryAcquireShared()) return true;
    const bool dependents = !dependents_.empty();
    dependentsLock_.ReleaseShared();
    return dependents;
}

bool KMultiParameter::RestMeter() {
    // As the meter's step: a load that holds the section keeps it.
    const KCriticalSectionTryHold own(sectionLock_);
    if (!own.Held()) return false;
    const double rest = value_.DoubleValue().GetDefault();
    value_.StoreValueAndProcessing(rest);
    current_.store(target_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return true;
}

void KMultiParameter::Refresh() {
    // Stores and loads may have set the processing value directly.
    const double target = value_.GetProcessingValue();
    target_.store(target, std::memory_order_relaxed);
    current_.store(target, std::memory_order_relaxed);
    switching_.store(false, std::memory_order_relaxed);
    switchPosition_.store(target >= 0.5 ? 1.0 : 0.0, std::memory_order_relaxed);
    MarkBlockWork();
    KValueDouble& value = value_.DoubleValue();
    double step = (value.GetMax() - value.GetMin()) * (guiFineControl_ ? 0.000025 : 0.00025);
    if (!(step > 0.0)) step = 1.0;
    value.SetIncrements(step, 10.0 * step);
    value.SetSteps(stepCount_.Value().Get());
}

void KMultiParameter::Randomize(bool small) {
    if (!guiRandomizable_) return;
    const double r = Random01();
    const double v = small ? ClampPosition(target_.load(std::memory_order_relaxed) + (r * 0.2 - 0.1)) : r;
    value_.SetValueAndProcessing(v);
    Refresh();
    value_.Update(false, false, false);
    UpdateTargets(true, true);
}
