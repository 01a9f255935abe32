#pragma once
// KParameterInt: the integer kind (kind 2) over a KValueInt. A position x
// maps to min + (max - min) x, clamped and rounded to the nearest integer
// (halves to even); Randomize draws from the shared generator when the value
// is Randomizable; the store writes a 32-bit integer.
#include "plugin/parameters/base/KParameter.h"
#include "plugin/values/numbers/KValueInt.h"

class KParameterInt : public KParameter {
public:
    KParameterInt(int32_t initial, int32_t min, int32_t max) : value_(std::make_unique<KValueInt>(initial, min, max)) {}

    // The core definition; the stepped (Discrete) bit is set, the default and
    // the value become defaultValue, clamped into the range.
    void Define(KParameterOwner* owner, const KString& name, const KString& identifier, const KString& help,
                int32_t defaultValue);

    int32_t GetType() const override { return kInteger; }
    KRangedValue* GetValueObject() override { return value_.get(); }
    bool SetNormalizedValue(double x) override;
    double GetNormalizedValue() const override;
    double GetDefaultNormalized() const override;
    int32_t GetStepCount() const override { return value_->GetStepCount(); }
    void Validate() override { value_->Validate(); }
    void Randomize() override;
    KString GetText() const override { return value_->GetText(); }
    KString FormatValue(double x) const override { return value_->FormatValue(x); }
    double ParseText(const KString& text) const override { return value_->ParseToNormalized(text); }
    void Store(KXmlNode& node, const KStoreContext& context, bool force) override;

    // Under a key and against a default of the caller's choosing: written
    // when the value differs from the default; read back clamped into the
    // range (the default when missing).
    void StoreAs(KXmlNode& node, const KStoreContext& context, const KString& name, int32_t defaultValue);

    KValueInt& Value() { return *value_; }
    const KValueInt& Value() const { return *value_; }

protected:
    // A kind with a value object of its own (never null).
    explicit KParameterInt(std::unique_ptr<KValueInt> value) : value_(std::move(value)) {}

private:
    double Position(int32_t v) const;

    std::unique_ptr<KValueInt> value_;
};
