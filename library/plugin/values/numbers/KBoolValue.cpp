#include "plugin/values/numbers/KBoolValue.h"

#include <algorithm>
#include <cmath>

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/formatting/KStringScanner.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"

namespace {

int8_t ToByte(int32_t v) { return static_cast<int8_t>(std::clamp(v, -128, 127)); }

}  // namespace

KBoolValue::KBoolValue(int8_t initial, int8_t min, int8_t max, int8_t* variable)
    : own_(initial), min_(min), max_(max), default_(initial) {
    if (max < min)
        throw KException("The value range must have its minimum at most its maximum.", KException::InvalidArgument);
    if (variable != nullptr) {
        value_ = variable;
        std::atomic_ref<int8_t>(*value_).store(initial, std::memory_order_relaxed);
    }
    RangeChanged();
}

int8_t KBoolValue::ParseFlag(const KString& text) {
    if (text.IsEmpty()) return 0;
    return text.At(0) == u'0' ? 0 : 1;
}

KString KBoolValue::ByteText(int32_t v) const {
    if (format_.IsEmpty()) return KString::FromInteger(v);
    return KStringFormatter::Format(format_, v);
}

KString KBoolValue::GetValueText() const { return KString::FromInteger(Get()); }

void KBoolValue::SetValueText(const KString& text) {
    Set(ParseFlag(text));
    Validate();
}

bool KBoolValue::ResetToDefault() {
    const int8_t before = Get();
    Set(default_);
    Validate();
    return before != Get();
}

void KBoolValue::LoadXML(KXmlNode& node) {
    LoadId(node);
    int32_t min = min_, max = max_;
    if (node.HasAttribute("min")) min = node.GetAttribute().GetInteger();
    if (node.HasAttribute("max")) max = node.GetAttribute().GetInteger();
    if (ToByte(max) < ToByte(min))
        throw KException("The value range must have its minimum at most its maximum.", KException::InvalidData);
    min_ = ToByte(min);
    max_ = ToByte(max);
    const bool hasDefault = node.HasAttribute("default");
    if (hasDefault) {
        default_ = ToByte(node.GetAttribute().GetInteger());
        Set(default_);
    }
    if (node.HasAttribute("value")) {
        Set(ToByte(node.GetAttribute().GetInteger()));
        if (!hasDefault) default_ = Get();
    }
    if (node.HasAttribute("inc")) inc_ = ToByte(node.GetAttribute().GetInteger());
    if (node.HasAttribute("maxinc"))
        maxInc_ = ToByte(node.GetAttribute().GetInteger());
    else
        maxInc_ = std::max(maxInc_, inc_);
    if (node.HasAttribute("format")) node.GetAttribute().GetText(format_);
    RangeChanged();
}

KString KBoolValue::GetText() const { return ByteText(Get()); }

bool KBoolValue::StoreValidated(int32_t v) {
    const int8_t before = Get();
    Set(ToByte(std::clamp<int32_t>(v, min_, max_)));
    return Get() != before;
}

bool KBoolValue::SetText(const KString& text) {
    if (format_.IsEmpty()) return StoreValidated(ParseFlag(text));
    KStringScanner scanner(format_, text);
    if (scanner.ItemCount() != 1) return false;
    int32_t v = 0;
    scanner.GetInteger(v);
    return StoreValidated(v);
}

double KBoolValue::ParseToNormalized(const KString& text) const {
    if (format_.IsEmpty()) return ValueToNormalized(ParseFlag(text));
    KStringScanner scanner(format_, text);
    if (scanner.ItemCount() != 1) return 0.0;
    int32_t v = 0;
    scanner.GetInteger(v);
    return ValueToNormalized(v);
}

void KBoolValue::Validate() {
    if (Get() > max_) Set(max_);
    if (Get() < min_) Set(min_);
}

bool KBoolValue::Step(int32_t count, int32_t shift) {
    const int32_t step = std::min<int32_t>(inc_ << std::clamp(shift, 0, 8), maxInc_);
    return StoreValidated(Get() + std::clamp(count, -256, 256) * step);
}

bool KBoolValue::StepFine(int32_t count) {
    if (count == 0) return StoreValidated(Get());
    const int32_t magnitude = std::max(std::min(std::abs(count), 1024) / 4, 1);
    return StoreValidated(Get() + (count < 0 ? -magnitude : magnitude) * inc_);
}

double KBoolValue::ValueToNormalized(double value) const {
    if (max_ == min_) return 0.0;
    const double f = (value - min_) / (max_ - min_);
    return Curve(std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0));
}

double KBoolValue::NormalizedToValue(double position) const {
    const double p = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
    return min_ + std::trunc((max_ - min_) * InverseCurve(p) + 0.5);
}

bool KBoolValue::SetNormalized(double position) {
    return StoreValidated(static_cast<int32_t>(NormalizedToValue(position)));
}

KString KBoolValue::FormatValue(double position) const {
    return ByteText(static_cast<int32_t>(NormalizedToValue(position)));
}

void KBoolValue::RangeChanged() {
    Validate();
    const int32_t inc = static_cast<int32_t>((max_ - min_) * 2.5e-4);
    inc_ = static_cast<int8_t>(inc < 2 ? 1 : inc);
    maxInc_ = ToByte(10 * inc_);
}

void KBoolValue::NormalizedToValueBlock(double* values, int32_t count) const {
    for (int32_t i = 0; i < count; ++i) values[i] = InverseCurve(values[i]) * (max_ - min_) + min_;
}

void KBoolValue::NormalizedToValueBlockF(float* values, int32_t count) const {
    for (int32_t i = 0; i < count; ++i) values[i] = static_cast<float>(InverseCurve(values[i]) * (max_ - min_) + min_);
}
