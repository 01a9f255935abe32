#pragma once
// KBoolValue: the typed value over a one-byte variable (signed 8-bit
// arithmetic) behind on/off settings that are not parameters, such as the A
// and B switches of a plug-in definition. Range, increments and default are
// bytes; texts are the byte in decimal (or by an integer format). A text
// reads as 0 when empty, else 1 unless it starts with "0".
#include <atomic>

#include "plugin/values/base/KRangedValue.h"

class KBoolValue : public KNumericValue {
public:
    // The byte is the value's own unless a variable is given.
    KBoolValue(int8_t initial = 0, int8_t min = 0, int8_t max = 1, int8_t* variable = nullptr);

    KString GetValueText() const override;
    void SetValueText(const KString& text) override;
    bool ResetToDefault() override;
    bool IsDefault() const override { return (Get() != 0) == (default_ != 0); }

    void LoadXML(KXmlNode& node) override;
    const KValueCharacterFilter& GetCharacterFilter() const override { return KValueCharacterFilter::Integer(); }
    KString GetText() const override;
    bool SetText(const KString& text) override;
    void Validate() override;
    bool Step(int32_t count, int32_t shift) override;
    bool StepFine(int32_t count) override;
    double ValueToNormalized(double value) const override;
    double GetNormalized() const override { return ValueToNormalized(Get()); }
    bool SetNormalized(double position) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
    int32_t GetStepCount() const override { return max_ - min_ + 1; }

    void RangeChanged() override;
    double NormalizedToValue(double position) const override;
    void NormalizedToValueBlock(double* values, int32_t count) const override;
    void NormalizedToValueBlockF(float* values, int32_t count) const override;

    // The byte may be one the audio thread reads (the plug-in's bypass
    // switch): it is read and written as an atomic byte, in relaxed order.
    int8_t Get() const { return std::atomic_ref<int8_t>(*value_).load(std::memory_order_relaxed); }
    void Set(int8_t v) {
        std::atomic_ref<int8_t>(*value_).store(v, std::memory_order_relaxed);
        MarkChanged();
    }
    int8_t GetInc() const { return inc_; }
    int8_t GetMaxInc() const { return maxInc_; }
    int8_t GetDefault() const { return default_; }
    void SetFormat(const KString& format) { format_ = format; }

    // The rule of SetValueText: empty 0, else 1 unless the first character is '0'.
    static int8_t ParseFlag(const KString& text);

private:
    bool StoreValidated(int32_t v);
    KString ByteText(int32_t v) const;

    int8_t own_ = 0;
    int8_t* value_ = &own_;
    int8_t min_;
    int8_t max_;
    int8_t inc_ = 1;
    int8_t maxInc_ = 10;
    int8_t default_;
    KString format_;
};
