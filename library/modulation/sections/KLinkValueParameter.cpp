#include "modulation/sections/KLinkValueParameter.h"

#include "core/errors/KGuard.h"
#include "core/locks/KLock.h"
#include "modulation/sections/KFeatureSection.h"
#include "modulation/sections/KNoWaitScope.h"

namespace {

// Takes a busy flag and the lock; releases them in reverse order.
class ForwardHold {
public:
    ForwardHold(std::atomic<int32_t>& busy, KLock* lock) : busy_(busy), lock_(lock) {
        int32_t expected = 0;
        if (!busy_.compare_exchange_strong(expected, 1, std::memory_order_acquire)) return;
        // A thread that must not wait (the audio thread's propagation) only
        // tries the lock and gets the neutral answer when it is busy.
        const bool wait = !KNoWaitScope::Active();
        if (lock_ != nullptr && !lock_->Lock(wait, true, false)) {
            if (!wait) KNoWaitScope::NoteMiss();
            busy_.store(0, std::memory_order_release);
            return;
        }
        held_ = true;
    }
    ~ForwardHold() {
        if (!held_) return;
        if (lock_ != nullptr) lock_->Unlock(true);
        busy_.store(0, std::memory_order_release);
    }
    ForwardHold(const ForwardHold&) = delete;
    ForwardHold& operator=(const ForwardHold&) = delete;
    bool Held() const { return held_; }

private:
    std::atomic<int32_t>& busy_;
    KLock* lock_;
    bool held_ = false;
};

}  // namespace

void KLinkValueParameter::Bind(KFeatureSection* section, KLock* lock, int32_t linkIndex, Kind kind) {
    section_ = section;
    lock_ = lock;
    linkIndex_ = linkIndex;
    kind_ = kind;
}

KParameterBase* KLinkValueParameter::GetTarget() const {
    if (section_ == nullptr || linkIndex_ < 0 || linkIndex_ >= section_->GetLinkCount()) return nullptr;
    ParameterLink& link = section_->LinkAt(linkIndex_);
    switch (kind_) {
    case Kind::Value: return &link.ValueParameter();
    case Kind::MaxValue: return &link.MaxValueParameter();
    case Kind::Range: return &link.RangeParameter();
    }
    return nullptr;
}

template <class Result, class Operation>
Result KLinkValueParameter::Forward(std::atomic<int32_t>& busy, Result neutral, Operation operation) const {
    ForwardHold hold(busy, lock_);
    if (!hold.Held()) return neutral;
    KParameterBase* target = GetTarget();
    return target != nullptr ? operation(*target) : neutral;
}

void KLinkValueParameter::NotifyChanged(double normalized) {
    const bool forwarded = Forward(busy_, false, [&](KParameterBase& t) {
        t.NotifyChanged(normalized);
        return true;
    });
    if (!forwarded) return;
    if (hook_ == nullptr) {
        KParameter::NotifyChanged(normalized);
        return;
    }
    // What the base does, with the hook heard first as OnChange's first
    // handler would be; a handler's failure never stops the ones after it.
    MarkOwnerOfChange();
    KGuardedVoid("KEvent::ExecuteImmediately", [this] { hook_(hookContext_); });
    RunChangeHandlers();
}

bool KLinkValueParameter::SetNormalizedValue(double normalized) {
    const bool changed = Forward(busy_, false, [&](KParameterBase& t) { return t.SetNormalizedValue(normalized); });
    // The base posts this parameter's own deferred change.
    if (changed) KParameter::SetNormalizedValue(normalized);
    return changed;
}

double KLinkValueParameter::GetProcessingNormalized() const {
    // The processing side is read on the audio thread: it never waits, and
    // while the lock is busy it answers the value it read last.
    KNoWaitScope noWait;
    ForwardHold hold(busy_, lock_);
    if (!hold.Held()) return lastProcessing_.load(std::memory_order_relaxed);
    KParameterBase* target = GetTarget();
    const double value = target != nullptr ? target->GetProcessingNormalized() : 0.0;
    lastProcessing_.store(value, std::memory_order_relaxed);
    return value;
}

double KLinkValueParameter::GetNormalizedValue() const {
    return Forward(busy_, 0.0, [](KParameterBase& t) { return t.GetNormalizedValue(); });
}

void KLinkValueParameter::SyncProcessingValue() {
    Forward(busy_, false, [](KParameterBase& t) {
        t.SyncProcessingValue();
        return true;
    });
}

double KLinkValueParameter::GetDefaultNormalized() const {
    return Forward(busy_, 0.0, [](KParameterBase& t) { return t.GetDefaultNormalized(); });
}

void KLinkValueParameter::Validate() {
    Forward(busy_, false, [](KParameterBase& t) {
        t.Validate();
        return true;
    });
}

void KLinkValueParameter::RandomizeGroup() {
    Forward(busy_, false, [](KParameterBase& t) {
        t.RandomizeGroup();
        return true;
    });
}

bool KLinkValueParameter::ApplyGain(double factor) {
    return Forward(busy_, false, [&](KParameterBase& t) { return t.ApplyGain(factor); });
}

KString KLinkValueParameter::GetText() const {
    return Forward(textBusy_, KString(), [](KParameterBase& t) { return t.GetText(); });
}

KString KLinkValueParameter::FormatValue(double normalized) const {
    return Forward(textBusy_, KString(), [&](KParameterBase& t) { return t.FormatValue(normalized); });
}

double KLinkValueParameter::ParseText(const KString& text) const {
    return Forward(textBusy_, 0.0, [&](KParameterBase& t) { return t.ParseText(text); });
}

KString KLinkValueParameter::GetAuxText() const {
    return Forward(textBusy_, KString(), [](KParameterBase& t) { return t.GetAuxText(); });
}
