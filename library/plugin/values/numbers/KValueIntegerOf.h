#pragma once
// KValueIntegerOf<T>: an integer value of another width than KValueInt's 32
// bits, for descriptions that name one (KValueInt64, KValueInt16). The same
// rules as KValueInt: a range [min, max] (an inverted one refused with a
// KException), a default, the increments Inc and MaxInc, a linear curve,
// texts read as an optional '-' and decimal digits up to the first other
// character, numbers beyond T's range saturated. Positions are mapped through
// long double, so a 64-bit range as wide as T's whole range keeps its ends.
#include "core/errors/KException.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/numbers/KNumericValueOf.h"
#include "plugin/values/numbers/KNumericValueXml.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

template <typename T>
class KValueIntegerOf : public KNumericValueOf<T> {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>, "a signed integer value");
    using Base = KNumericValueOf<T>;

public:
    KValueIntegerOf(T initial, T min, T max) : Base(initial, min, max) {
        CheckRange(min, max, KException::InvalidArgument);
        RangeChanged();
    }

    // The optional '-' and decimal digits at the start of text (0 when none),
    // saturated to T's range.
    static T ParseLeading(const KString& text) {
        int32_t i = text.At(0) == u'-' ? 1 : 0;
        const bool negative = i == 1;
        // Kept one digit past T's reach, then saturated.
        constexpr long double kCap = static_cast<long double>(std::numeric_limits<T>::max()) * 10.0L;
        long double v = 0;
        for (; i < text.Length(); ++i) {
            const char16_t ch = text.At(i);
            if (ch < u'0' || ch > u'9') break;
            v = std::min(v * 10 + (ch - u'0'), kCap);
        }
        return Saturate(negative ? -v : v);
    }

    KString GetValueText() const override { return KString::FromInteger(Base::Get()); }
    void SetValueText(const KString& text) override {
        Base::Set(ParseLeading(text));
        Validate();
    }
    bool ResetToDefault() override {
        const T before = Base::Get();
        Base::Set(this->default_);
        Validate();
        return before != Base::Get();
    }
    bool IsDefault() const override { return Base::Get() == this->default_; }
    void LoadXML(KXmlNode& node) override { this->LoadNumberXML(node, &Read, &CheckRange, true); }
    const KValueCharacterFilter& GetCharacterFilter() const override { return KValueCharacterFilter::Integer(); }
    KString GetText() const override { return KString::FromInteger(Base::Get()); }
    bool SetText(const KString& text) override { return StoreValidated(ParseLeading(text)); }
    void Validate() override {
        const T v = Base::Get();
        if (v > this->max_) Base::Set(this->max_);
        if (v < this->min_) Base::Set(this->min_);
    }
    bool Step(int32_t count, int32_t shift) override {
        const long double scaled = std::ldexp(static_cast<long double>(this->inc_), std::clamp(shift, 0, 62));
        const long double d = std::min<long double>(scaled, this->maxInc_) * count;
        return StoreValidated(Saturate(static_cast<long double>(Base::Get()) + d));
    }
    bool StepFine(int32_t count) override {
        if (count == 0) return StoreValidated(Base::Get());
        const long double magnitude = std::max(std::abs(count) / 4, 1);
        const long double d = (count < 0 ? -magnitude : magnitude) * this->inc_;
        return StoreValidated(Saturate(static_cast<long double>(Base::Get()) + d));
    }
    double ValueToNormalized(double value) const override {
        if (this->max_ == this->min_) return 0.0;
        const double f = (value - static_cast<double>(this->min_)) / Span();
        return this->Curve(std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0));
    }
    double GetNormalized() const override {
        if (this->max_ == this->min_) return 0.0;
        const long double f = (static_cast<long double>(Base::Get()) - this->min_) / SpanL();
        return this->Curve(static_cast<double>(std::clamp(f, 0.0L, 1.0L)));
    }
    bool SetNormalized(double position) override { return StoreValidated(ValueAt(position)); }
    KString FormatValue(double position) const override { return KString::FromInteger(ValueAt(position)); }
    double ParseToNormalized(const KString& text) const override {
        return ValueToNormalized(static_cast<double>(ParseLeading(text)));
    }
    int32_t GetStepCount() const override {
        return static_cast<int32_t>(std::min<long double>(SpanL() + 1, std::numeric_limits<int32_t>::max()));
    }
    void RangeChanged() override {
        Validate();
        this->inc_ = std::max<T>(Saturate(std::trunc(SpanL() * 2.5e-4L)), 1);
        this->maxInc_ = Saturate(10.0L * this->inc_);
    }
    double NormalizedToValue(double position) const override { return static_cast<double>(ValueAt(position)); }
    void NormalizedToValueBlock(double* values, int32_t count) const override {
        for (int32_t i = 0; i < count; ++i) values[i] = NormalizedToValue(values[i]);
    }
    void NormalizedToValueBlockF(float* values, int32_t count) const override {
        for (int32_t i = 0; i < count; ++i) values[i] = static_cast<float>(NormalizedToValue(values[i]));
    }

private:
    static void CheckRange(T min, T max, int32_t code) {
        if (max < min) throw KException("The value range must have its minimum at most its maximum.", code);
    }
    static T Saturate(long double v) {
        if (std::isnan(v)) return 0;
        constexpr auto lo = static_cast<long double>(std::numeric_limits<T>::min());
        constexpr auto hi = static_cast<long double>(std::numeric_limits<T>::max());
        return v <= lo ? std::numeric_limits<T>::min() : v >= hi ? std::numeric_limits<T>::max() : static_cast<T>(v);
    }
    // An attribute read at the value's width: the text form keeps 64 bits.
    static T Read(KXmlNode& node) { return ParseLeading(node.GetAttribute().GetString()); }
    long double SpanL() const { return static_cast<long double>(this->max_) - this->min_; }
    double Span() const { return static_cast<double>(SpanL()); }
    // min + the integer part of (span x InverseCurve(p) + 0.5), p clamped to 0..1.
    T ValueAt(double position) const {
        const double p = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
        return Saturate(this->min_ + std::trunc(SpanL() * this->InverseCurve(p) + 0.5L));
    }
    bool StoreValidated(T v) {
        const T before = Base::Get();
        this->MarkChanged();
        Base::Put(std::clamp(v, this->min_, this->max_));
        return Base::Get() != before;
    }
};

using KValueInt64 = KValueIntegerOf<int64_t>;
using KValueInt16 = KValueIntegerOf<int16_t>;
