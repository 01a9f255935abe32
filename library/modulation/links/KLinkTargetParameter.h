#pragma once
// KLinkTargetParameter: a link's "Value" or "MaxValue", a position 0..1 of the
// link's target shown in the target's own units. Its texts go to the target
// (the host table row at the link's target index) when there is one, and are
// percent otherwise. The conversions hold the lock given by SetLock (the
// owning multiparameter's own lock) and a conversion entered again while one
// runs answers an empty text or 0 (see KLinkPercentValue).
#include <cstdint>

#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/units/KLinkPercentValue.h"

class KLinkTargetHost;

class KLinkTargetParameter : public KParameterDoubleOf<KLinkPercentValue> {
public:
    // targetIndex points at the link's index; both must outlive the parameter.
    KLinkTargetParameter(double initial, KLinkTargetHost* owner, const int32_t* targetIndex);
    ~KLinkTargetParameter() override;
    KLinkTargetParameter(const KLinkTargetParameter&) = delete;
    KLinkTargetParameter& operator=(const KLinkTargetParameter&) = delete;

    void SetOwner(KLinkTargetHost* owner) { owner_ = owner; }
    void SetLock(KLock* lock) { Value().SetLock(lock); }
    // The target's parameter, or nullptr without owner or outside the table.
    KParameter* GetTarget() const;

private:
    // The value's texts, through the target when there is one.
    class Texts : public KLinkPercentValue::Delegate {
    public:
        explicit Texts(KLinkTargetParameter& parameter) : parameter_(parameter) {}
        KString FormatValue(double position) override;
        double ParseText(const KString& text) override;

    private:
        KLinkTargetParameter& parameter_;
    };

    Texts texts_{*this};
    KLinkTargetHost* owner_;
    const int32_t* targetIndex_;
};
