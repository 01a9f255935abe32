#pragma once
// KMultiParameterValue: the "Value" parameter of a multiparameter, the one
// the host automates. Setting it moves the switch position when Switch time
// is 0; its change notification records the new target for glides and runs
// the multiparameter's propagation on the calling thread. Its texts are the
// multiparameter's value texts.
#include "modulation/multiparameters/KValueMultiParameter.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"

class KMultiParameter;

class KMultiParameterValue : public KParameterDoubleOf<KValueMultiParameter> {
public:
    explicit KMultiParameterValue(KMultiParameter& owner)
        : KParameterDoubleOf<KValueMultiParameter>(owner, 0.5, 0.0, 1.0), owner_(owner) {}

    // Within 1e-8 of the current position: nothing changes, false.
    bool SetNormalizedValue(double x) override;
    void NotifyChanged(double normalized) override;
    // Stepped to GetStepCount() - 1 intervals when that is 3 or more.
    double GetNormalizedValue() const override;
    int32_t GetStepCount() const override;
    // Also makes the value the target of glides.
    void SyncProcessingValue() override;

    // Value and processing value at once (trigger fall-back, meters,
    // randomizing), clamped into the range; no propagation. False, storing
    // nothing, when value, processing value and glide target all hold it
    // already. In line (KMultiParameter.h), for the meters' step of every
    // block.
    inline bool SetValueAndProcessing(double v);
    // The same without marking the owner's block work: the meter's step,
    // which runs only for the Meter kind, whose block test that never moves.
    inline bool StoreValueAndProcessing(double v);

    // A named multiparameter shows its name to the host; its row keeps the
    // numbered host name that states and links refer to.
    bool HasCustomHostName() const override;
    KString GetCustomHostName(bool full) const override;

private:
    KMultiParameter& owner_;
};
