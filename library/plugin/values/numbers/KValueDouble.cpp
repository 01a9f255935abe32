#include "plugin/values/numbers/KValueDouble.h"

#include <algorithm>
#include <cmath>

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/formatting/KStringScanner.h"
#include "dsp/simd/dispatch/SimdKernels.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/numbers/KNumericValueXml.h"

KValueDouble::KValueDouble(double initial, double min, double max) : KNumericValueOf(initial, min, max, "{+0.2} dB") {
    CheckFiniteRange(min, max, KException::InvalidArgument);
    Validate();
    DefaultIncrements();
}

KValueDouble::KValueDouble(double* variable, double min, double max) : KValueDouble(*variable, min, max) {
    value_ = variable;
    Put(own_);
}

KString KValueDouble::GetValueText() const { return KString::FromDouble(Get(), 10); }

void KValueDouble::SetValueText(const KString& text) {
    Set(text.ToDouble());
    Validate();
}

bool KValueDouble::ResetToDefault() {
    const double before = Get();
    Set(default_);
    Validate();
    return before != Get();
}

bool KValueDouble::IsDefault() const { return std::fabs(Get() - default_) < 1e-10; }

void KValueDouble::Store(KXmlNode& node, const KStoreContext& context) {
    KValue::Store(node, context);
    Validate();
}

void KValueDouble::LoadXML(KXmlNode& node) {
    LoadNumberXML(
        node, [](KXmlNode& n) { return n.GetAttribute().GetDouble(); }, &KNumericValue::CheckFiniteRange);
}

KString KValueDouble::GetText() const {
    if (format_.IsEmpty()) return KString::FromDouble(Get(), 4);
    return KStringFormatter::Format(format_, Get());
}

double KValueDouble::ParseNumber(const KString& text, bool& ok) const {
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

bool KValueDouble::StoreValidated(double v) {
    const double before = Get();
    MarkChanged();
    // A position that maps to no number leaves the value as it is.
    if (!std::isnan(v) && v != before) Put(v);
    Validate();
    return Get() != before;
}

bool KValueDouble::SetText(const KString& text) {
    bool ok = false;
    const double v = ParseNumber(text, ok);
    return ok && StoreValidated(v);
}

double KValueDouble::ParseToNormalized(const KString& text) const {
    bool ok = false;
    const double v = ParseNumber(text, ok);
    return ok ? ValueToNormalized(v) : 0.0;
}

void KValueDouble::Validate() {
    double v = Get();
    if (std::isnan(v)) {
        // Not a number has no place in a range: the default stands in.
        v = std::isnan(default_) ? min_ : std::clamp(default_, min_, max_);
        MarkChanged();
    }
    if (v > max_) {
        v = max_;
        MarkChanged();
    }
    if (v < min_) {
        v = min_;
        MarkChanged();
    }
    if (v != Get() || std::isnan(Get())) Put(v);
}

bool KValueDouble::Step(int32_t count, int32_t shift) {
    const double step = std::min(std::ldexp(inc_, std::clamp(shift, -64, 64)), maxInc_);
    return StoreValidated(Get() + count * step);
}

bool KValueDouble::StepFine(int32_t count) { return StoreValidated(Get() + count * inc_); }

bool KValueDouble::StepFineNormalized(int32_t count) {
    const double position = max_ == min_ ? 0.0 : ValueToNormalized(Get());
    const double p = std::clamp(position + count * 2.5e-4, 0.0, 1.0);
    return StoreValidated(NormalizedToValue(p));
}

double KValueDouble::ValueToNormalized(double value) const {
    if (max_ == min_) return 0.0;
    const double f = (value - min_) / (max_ - min_);
    return Curve(std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0));
}

double KValueDouble::GetNormalized() const { return max_ == min_ ? 0.0 : ValueToNormalized(Get()); }

double KValueDouble::GetNormalizedStepped() const { return SteppedPosition(GetNormalized(), stepCount_); }

double KValueDouble::NormalizedToValue(double position) const { return min_ + InverseCurve(position) * (max_ - min_); }

bool KValueDouble::SetNormalized(double position) { return StoreValidated(NormalizedToValue(position)); }

KString KValueDouble::FormatValue(double position) const {
    const double v = NormalizedToValue(position);
    if (format_.IsEmpty()) return KString::FromDouble(v, 4);
    return KStringFormatter::Format(format_, v);
}

void KValueDouble::NormalizedToValueBlock(double* values, int32_t count) const {
    if (count <= 0) return;
    InverseCurveBlock(values, count);
    SimdKernels::VectorF64_04(values, values, count, max_ - min_, min_);
}

void KValueDouble::NormalizedToValueBlockF(float* values, int32_t count) const {
    if (count <= 0) return;
    InverseCurveBlockF(values, count);
    SimdKernels::VectorF32_15(values, values, count, static_cast<float>(max_ - min_), static_cast<float>(min_));
}

void KValueDouble::DefaultIncrements() {
    inc_ = (max_ - min_) * 2.5e-4;
    if (!(inc_ > 0.0)) inc_ = 1.0;
    maxInc_ = 10.0 * inc_;
}

void KValueDouble::RangeChanged() {
    Validate();
    DefaultIncrements();
}

void KValueDouble::SetRange(double min, double max) {
    CheckFiniteRange(min, max, KException::InvalidArgument);
    min_ = min;
    max_ = max;
    RangeChanged();
}
