#pragma once
// KEnvelopePointParameter: one host parameter of an editable curve's points
// (four per point: key / 4 is the point, key mod 4 the component: 0 x, 1 y,
// 2 curvature, 3 a fourth value). It holds no value: every value, text and
// notification request goes to its provider, the envelope's parameter
// section, with its key. The provider takes the envelope's lock; the
// parameter adds none of its own.
#include "plugin/parameters/base/KParameter.h"

class KEnvelopePointProvider {
public:
    virtual int32_t GetItemType(int32_t key) = 0;
    virtual void ApplyChangedValue(int32_t key, double value, int32_t flag) = 0;
    virtual bool SetNormalizedValue(int32_t key, double value, int32_t flag) = 0;
    virtual double GetNormalizedValue(int32_t key) = 0;
    virtual double GetNormalizedCurrentValue(int32_t key) = 0;
    virtual void Refresh(int32_t key) = 0;
    virtual void Remember(int32_t key) = 0;
    virtual KString GetNameText(int32_t key) = 0;
    virtual KString GetValueText(int32_t key) = 0;
    virtual KString FormatValue(int32_t key, double value) = 0;
    virtual double ParseValue(int32_t key, const KString& text) = 0;

protected:
    ~KEnvelopePointProvider() = default;
};

class KEnvelopePointParameter : public KParameter {
public:
    KEnvelopePointParameter(KEnvelopePointProvider* provider, int32_t key) : provider_(provider), key_(key) {}

    int32_t GetType() const override { return provider_->GetItemType(key_); }
    // The provider applies the value; then the owner's changed mark and OnChange.
    void NotifyChanged(double normalized) override;
    // The provider sets the value; then one deferred change (none while pending).
    bool SetNormalizedValue(double normalized) override;
    double GetNormalizedValue() const override { return provider_->GetNormalizedValue(key_); }
    double GetProcessingNormalized() const override { return provider_->GetNormalizedCurrentValue(key_); }
    void SyncProcessingValue() override { provider_->Refresh(key_); }
    void ResetRamp() override { provider_->Remember(key_); }
    KString GetName(bool) const override { return provider_->GetNameText(key_); }
    KString GetText() const override { return provider_->GetValueText(key_); }
    KString FormatValue(double normalized) const override { return provider_->FormatValue(key_, normalized); }
    double ParseText(const KString& text) const override { return provider_->ParseValue(key_, text); }

    int32_t GetKey() const { return key_; }

private:
    KEnvelopePointProvider* provider_;
    int32_t key_;
};
