#pragma once
// KEqBandMember<P>: one member of an EQ band's parameter set: the standard
// kind P that also tells the owning band EQ about each change (after
// NotifyChanged, and after SetNormalizedValue whether or not the value
// changed) and snaps the EQ's bands after SyncProcessingValue. The owner is
// not owned; it is null until the definer sets it.
#include <utility>

#include "plugin/parameters/eq/KEqBandNotification.h"

class KEqShapeProcessor;

template <class P>
class KEqBandMember : public P {
public:
    template <class... Args>
    explicit KEqBandMember(Args&&... args) : P(std::forward<Args>(args)...) {}

    void NotifyChanged(double normalized) override {
        P::NotifyChanged(normalized);
        NotifyEqOwner(owner_, this);
    }
    bool SetNormalizedValue(double normalized) override {
        const bool changed = P::SetNormalizedValue(normalized);
        NotifyEqOwner(owner_, this);
        return changed;
    }
    void SyncProcessingValue() override {
        P::SyncProcessingValue();
        SnapEqBands(owner_);
    }

    KEqShapeProcessor* GetEqOwner() const { return owner_; }
    void SetEqOwner(KEqShapeProcessor* owner) { owner_ = owner; }

private:
    KEqShapeProcessor* owner_ = nullptr;
};
