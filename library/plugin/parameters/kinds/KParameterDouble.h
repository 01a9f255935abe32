#pragma once
// KParameterDouble: the common base of the continuous kinds (kind 1). Beside
// the value (in its value object, a KValueDouble or a member of its family,
// see KParameterDoubleOf) a continuous parameter keeps the processing value
// that DSP code reads every block (the value itself, or as modulation moved
// it), a processing-changed mark that DSP code clears after reading, and the
// ramp start from which GetRamp ramps. The processing value lives in the
// parameter unless the owner points it at a variable of its DSP state
// (BindProcessing).
//
// The processing value, its mark and the ramp start are written by
// NotifyChanged, ApplyGain, GetRamp, Store and SyncProcessingValue and read
// on the audio thread without a lock; none of these allocates. Each write
// bumps the owner's change stamp after it (KParameterOwner.h). A variable
// bound with BindProcessing that its holder writes directly bumps nothing.
//
// Values read from a stored tree are outside input: a number that is not
// finite or lies outside the range loads as the clamped value, or the default
// for NaN; never NaN.
#include <memory>

#include "plugin/parameters/base/KParameter.h"
#include "plugin/parameters/base/KParameterAttachment.h"
#include "plugin/values/numbers/KValueDouble.h"

class KParameterDouble : public KParameter {
public:
    KParameterDouble() = default;

    // The core definition; clears Discrete and the three low bits of the
    // continuous flags; ramp start and processing value become the default.
    void Define(KParameterOwner* owner, const KString& name, const KString& identifier, const KString& help);

    virtual KValueDouble& DoubleValue() = 0;
    virtual const KValueDouble& DoubleValue() const = 0;

    // A start gain and a per-sample increment over count samples; the base
    // does not ramp (start 0, step 0, false). An answer without a ramp (step
    // 0, false) must depend only on the processing value and scale, never on
    // count or other state: KRestingGain reuses it while those two rest.
    virtual bool GetRamp(int32_t count, double& start, double& step, double scale);
    // The stored form of a value and back; the identity unless logarithmic.
    virtual double ToStored(double value) const { return value; }
    virtual double FromStored(double stored) const { return stored; }

    int32_t GetType() const override { return kContinuous; }
    KRangedValue* GetValueObject() override { return &DoubleValue(); }
    void NotifyChanged(double normalized) override;
    bool SetNormalizedValue(double normalized) override;
    double GetProcessingNormalized() const override;
    double GetNormalizedValue() const override;
    void SyncProcessingValue() override;
    // No ramp: the next GetRamp starts at the processing value.
    void ResetRamp() override {
        rampStart_ = *processing_;
        StampOwner();
    }
    double GetDefaultNormalized() const override;
    void Validate() override { DoubleValue().Validate(); }
    KParameterAttachment* GetAttachment() const override { return attachment_.get(); }
    KString GetText() const override { return DoubleValue().GetText(); }
    KString FormatValue(double normalized) const override { return DoubleValue().FormatValue(normalized); }
    double ParseText(const KString& text) const override { return DoubleValue().ParseToNormalized(text); }
    void Store(KXmlNode& node, const KStoreContext& context, bool force) override;
    double GetMarkerValue() const override { return marker_; }

    // Under a key and against a default of the caller's choosing: written
    // (ToStored) when the value is 1e-10 or more from the default; read back
    // through FromStored and clamped into the range, or the default clamped.
    // Fires no notification.
    void StoreAs(KXmlNode& node, const KStoreContext& context, const KString& name, double defaultValue);

    // Makes the parameter own its modulation settings and sets HasModulator.
    void SetAttachment(std::unique_ptr<KParameterAttachment> attachment);

    double GetProcessingValue() const { return *processing_; }
    void BindProcessing(double* variable) {
        processing_ = variable != nullptr ? variable : &processingOwn_;
        StampOwner();
    }
    const double* ProcessingPointer() const { return processing_; }
    bool IsProcessingChanged() const { return processingChanged_ != 0; }
    void ClearProcessingChanged() { processingChanged_ = 0; }
    double GetRampStart() const { return rampStart_; }
    // The block helpers move the ramp start to the processing value when they begin a ramp.
    void MoveRampStart(double value) {
        rampStart_ = value;
        StampOwner();
    }
    uint8_t GetContinuousFlags() const { return continuousFlags_; }
    void SetContinuousFlags(uint8_t flags) { continuousFlags_ = flags; }

protected:
    void SetProcessing(double value) {
        *processing_ = value;
        processingChanged_ = 1;
        StampOwner();
    }
    void SetRampStart(double value) {
        rampStart_ = value;
        StampOwner();
    }
    // x clamped into the range; NaN gives the default (itself clamped).
    double ClampLoaded(double x) const;

private:
    double marker_ = kNoValue;
    std::unique_ptr<KParameterAttachment> attachment_;
    double rampStart_ = 0.0;
    double processingOwn_ = 0.0;
    double* processing_ = &processingOwn_;
    uint8_t processingChanged_ = 0;
    uint8_t continuousFlags_ = 0;
};
