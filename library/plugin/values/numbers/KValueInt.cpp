#include "plugin/values/numbers/KValueInt.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/formatting/KStringScanner.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/numbers/KNumericValueXml.h"

namespace {

void CheckRange(int32_t min, int32_t max, int32_t code) {
    if (max < min) throw KException("The value range must have its minimum at most its maximum.", code);
}

int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

KValueInt::KValueInt(int32_t initial, int32_t min, int32_t max) : KNumericValueOf(initial, min, max) {
    CheckRange(min, max, KException::InvalidArgument);
    RangeChanged();
}

int32_t KValueInt::ParseLeadingInteger(const KString& text) {
    int32_t i = 0;
    bool negative = false;
    if (text.At(0) == u'-') {
        negative = true;
        i = 1;
    }
    int64_t v = 0;
    for (; i < text.Length(); ++i) {
        const char16_t ch = text.At(i);
        if (ch < u'0' || ch > u'9') break;
        v = std::min<int64_t>(v * 10 + (ch - u'0'), int64_t{1} << 40);
    }
    return Saturate(negative ? -v : v);
}

KString KValueInt::IntegerText(int64_t value) const {
    if (format_.IsEmpty()) return KString::FromInteger(value);
    return KStringFormatter::Format(format_, value);
}

KString KValueInt::GetValueText() const { return KString::FromInteger(Get()); }

void KValueInt::SetValueText(const KString& text) {
    Set(ParseLeadingInteger(text));
    Validate();
}

bool KValueInt::ResetToDefault() {
    const int32_t before = Get();
    Set(default_);
    Validate();
    return before != Get();
}

void KValueInt::Store(KXmlNode& node, const KStoreContext& context) {
    KValue::Store(node, context);
    Validate();
}

void KValueInt::LoadXML(KXmlNode& node) {
    LoadNumberXML(
        node, [](KXmlNode& n) { return n.GetAttribute().GetInteger(); }, &CheckRange);
}

KString KValueInt::GetText() const { return IntegerText(Get()); }

int32_t KValueInt::ParseNumber(const KString& text, bool& ok) const {
    ok = true;
    if (format_.IsEmpty()) return ParseLeadingInteger(text);
    KStringScanner scanner(format_, text);
    // A text whose number place holds no number does not fit the format.
    if (scanner.ItemCount() != 1 || !scanner.ItemStartsWithNumber(0)) {
        ok = false;
        return 0;
    }
    // A signed format ("{+0}") shows a '+' that a typed text may repeat.
    const KString& item = scanner.Item(0);
    if (item.At(0) == u'+') return ParseLeadingInteger(item.Mid(1));
    int32_t v = 0;
    scanner.GetInteger(v);
    return v;
}

bool KValueInt::StoreValidated(int64_t v) {
    const int32_t before = Get();
    MarkChanged();
    Put(static_cast<int32_t>(std::clamp<int64_t>(v, min_, max_)));
    return Get() != before;
}

bool KValueInt::SetText(const KString& text) {
    bool ok = false;
    const int32_t v = ParseNumber(text, ok);
    return ok && StoreValidated(v);
}

double KValueInt::ParseToNormalized(const KString& text) const {
    bool ok = false;
    const int32_t v = ParseNumber(text, ok);
    return ok ? ValueToNormalized(v) : 0.0;
}

void KValueInt::Validate() {
    if (Get() > max_) {
        Put(max_);
        MarkChanged();
    }
    if (Get() < min_) {
        Put(min_);
        MarkChanged();
    }
}

bool KValueInt::Step(int32_t count, int32_t shift) {
    const int64_t scaled = static_cast<int64_t>(inc_) << std::clamp(shift, 0, 31);
    const int64_t d = std::min<int64_t>(scaled, maxInc_) * count;
    return StoreValidated(static_cast<int64_t>(Get()) + d);
}

bool KValueInt::StepFine(int32_t count) {
    if (count == 0) return StoreValidated(Get());
    const int64_t magnitude = std::max<int64_t>(std::abs(static_cast<int64_t>(count)) / 4, 1);
    const int64_t d = (count < 0 ? -magnitude : magnitude) * inc_;
    return StoreValidated(static_cast<int64_t>(Get()) + d);
}

double KValueInt::ValueToNormalized(double value) const {
    if (max_ == min_) return 0.0;
    const double f = (value - min_) / (static_cast<double>(max_) - min_);
    return Curve(std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0));
}

double KValueInt::GetNormalized() const { return max_ == min_ ? 0.0 : ValueToNormalized(Get()); }

double KValueInt::NormalizedToValue(double position) const {
    const double p = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
    const double span = static_cast<double>(max_) - min_;
    return min_ + std::trunc(span * InverseCurve(p) + 0.5);
}

bool KValueInt::SetNormalized(double position) {
    return StoreValidated(static_cast<int64_t>(NormalizedToValue(position)));
}

KString KValueInt::FormatValue(double position) const {
    return IntegerText(static_cast<int64_t>(NormalizedToValue(position)));
}

int32_t KValueInt::GetStepCount() const { return Saturate(static_cast<int64_t>(max_) - min_ + 1); }

void KValueInt::NormalizedToValueBlock(double* values, int32_t count) const {
    for (int32_t i = 0; i < count; ++i) values[i] = NormalizedToValue(values[i]);
}

void KValueInt::NormalizedToValueBlockF(float* values, int32_t count) const {
    for (int32_t i = 0; i < count; ++i) values[i] = static_cast<float>(NormalizedToValue(values[i]));
}

void KValueInt::RangeChanged() {
    Validate();
    const double span = static_cast<double>(max_) - min_;
    inc_ = std::max<int32_t>(static_cast<int32_t>(std::min(span * 2.5e-4, 2.0e8)), 1);
    maxInc_ = 10 * inc_;
}

void KValueInt::SetRange(int32_t min, int32_t max) {
    CheckRange(min, max, KException::InvalidArgument);
    min_ = min;
    max_ = max;
    RangeChanged();
}
