#include "plugin/values/numbers/KValueFloat.h"

#include <algorithm>

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/formatting/KStringScanner.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/numbers/KNumericValueXml.h"

KValueFloat::KValueFloat(float initial, float min, float max) : KNumericValueOf(initial, min, max) {
    CheckFiniteRange(min, max, KException::InvalidArgument);
    RangeChanged();
}

void KValueFloat::SetValueText(const KString& text) {
    Set(static_cast<float>(text.ToDouble()));
    Validate();
}

bool KValueFloat::ResetToDefault() {
    const float before = Get();
    Set(default_);
    Validate();
    return before != Get();
}

void KValueFloat::LoadXML(KXmlNode& node) {
    LoadNumberXML(
        node, [](KXmlNode& n) { return static_cast<float>(n.GetAttribute().GetDouble()); },
        [](float min, float max, int32_t code) { CheckFiniteRange(min, max, code); });
}

KString KValueFloat::GetText() const {
    if (format_.IsEmpty()) return KString::FromDouble(Get(), 4);
    return KStringFormatter::Format(format_, static_cast<double>(Get()));
}

double KValueFloat::ParseNumber(const KString& text, bool& ok) const {
    ok = true;
    if (format_.IsEmpty()) return text.ToDouble();
    KStringScanner scanner(format_, text);
    // A text whose number place holds no number does not fit the format.
    if (scanner.ItemCount() != 1 || !scanner.ItemStartsWithNumber(0)) {
        ok = false;
        return 0.0;
    }
    double v = 0.0;
    scanner.GetDouble(v);
    return v;
}

bool KValueFloat::StoreValidated(double v) {
    const float before = Get();
    MarkChanged();
    if (!std::isnan(v)) Put(static_cast<float>(std::clamp<double>(v, min_, max_)));
    Validate();
    return Get() != before;
}

bool KValueFloat::SetText(const KString& text) {
    bool ok = false;
    const double v = ParseNumber(text, ok);
    return ok && StoreValidated(v);
}

void KValueFloat::Validate() {
    float v = Get();
    if (std::isnan(v)) v = std::isnan(default_) ? min_ : std::clamp(default_, min_, max_);
    v = std::clamp(v, min_, max_);
    if (v != Get() || std::isnan(Get())) Set(v);
}

bool KValueFloat::Step(int32_t count, int32_t shift) {
    const double step =
        std::min(std::ldexp(static_cast<double>(inc_), std::clamp(shift, -64, 64)), static_cast<double>(maxInc_));
    return StoreValidated(Get() + count * step);
}

bool KValueFloat::StepFine(int32_t count) { return StoreValidated(Get() + count * static_cast<double>(inc_)); }

double KValueFloat::ValueToNormalized(double value) const {
    if (max_ == min_) return 0.0;
    const double f = (value - min_) / (static_cast<double>(max_) - min_);
    return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
}

bool KValueFloat::SetNormalized(double position) { return StoreValidated(NormalizedToValue(position)); }

double KValueFloat::GetNormalizedStepped() const { return SteppedPosition(GetNormalized(), stepCount_); }

KString KValueFloat::FormatValue(double position) const {
    const double v = NormalizedToValue(position);
    if (format_.IsEmpty()) return KString::FromDouble(v, 4);
    return KStringFormatter::Format(format_, v);
}

double KValueFloat::ParseToNormalized(const KString& text) const {
    bool ok = false;
    const double v = ParseNumber(text, ok);
    return ok ? ValueToNormalized(v) : 0.0;
}

void KValueFloat::RangeChanged() {
    Validate();
    inc_ = static_cast<float>((static_cast<double>(max_) - min_) * 2.5e-4);
    if (!(inc_ > 0.0f)) inc_ = 1.0f;
    maxInc_ = 10.0f * inc_;
}

void KValueFloat::NormalizedToValueBlock(double* values, int32_t count) const {
    for (int32_t i = 0; i < count; ++i) values[i] = NormalizedToValue(values[i]);
}

void KValueFloat::NormalizedToValueBlockF(float* values, int32_t count) const {
    const float span = max_ - min_;
    for (int32_t i = 0; i < count; ++i) values[i] = min_ + values[i] * span;
}
