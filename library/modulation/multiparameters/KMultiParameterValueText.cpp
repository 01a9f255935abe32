// The value texts of KMultiParameter: the text of a value by the value mode,
// and the value of a typed text.
#include <algorithm>
#include <cmath>

#include "core/text/formatting/KValueText.h"
#include "modulation/multiparameters/KBusyFlagRelease.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "modulation/sections/KSectionHost.h"
#include "modulation/valuetext/BankNameMatchScore.h"
#include "modulation/valuetext/InvertCurve.h"
#include "modulation/valuetext/KValueTextFormatter.h"

namespace {

constexpr double kValueTolerance = 1e-10;

enum ValueMode : int32_t {
    kPercents = 0,
    kSignedPercents = 1,
    kByFirstParameter = 2,
    kByBankName = 3,
    kByBankNamesWithPercents = 4,
    kInterpolated = 5,
    kInterpolatedLog = 6,
    kByBankNumber = 7,
    kByBankNumberAndName = 8,
    kExpression = 9,
};

// Clears the busy flag it was given when it goes.
bool TakeBusy(std::atomic<int32_t>& flag) {
    int32_t expected = 0;
    return flag.compare_exchange_strong(expected, 1, std::memory_order_acquire);
}

bool StartsNumeric(const KString& s) {
    if (s.IsEmpty()) return false;
    const char16_t c = s.At(0);
    return (c >= '0' && c <= '9') || c == '-' || c == '+';
}

// What follows the leading run of digits, signs and points.
KString UnitOf(const KString& s) {
    int32_t i = 0;
    while (i < s.Length() && ((s.At(i) >= '0' && s.At(i) <= '9') || s.At(i) == '+' || s.At(i) == '-' || s.At(i) == '.'))
        ++i;
    return s.Mid(i);
}

}  // namespace

const KString& KMultiParameter::BankName(int64_t i) const {
    const int64_t n = static_cast<int64_t>(bankNames_.size());
    static const KString kEmpty;
    if (n == 0) return kEmpty;
    return bankNames_[static_cast<size_t>(((i % n) + n) % n)];
}

KString KMultiParameter::GetValueText(double x) {
    const KMultiParameterSettings& s = settings_;
    if (s.minIsOff && x <= kValueTolerance) return KString("Off");
    if (s.maxIsOff && x + kValueTolerance >= 1.0) return KString("Off");
    if (s.originIsOff && std::fabs(value_.DoubleValue().GetCentre() - x) < kValueTolerance) return KString("Off");
    if (!TakeBusy(textBusy_)) return FormatPercent(x);
    KBusyFlagRelease release(textBusy_);

    bool stepped = false;
    const bool continuous = guiAllowSteppedContinuous_ && owner_ != nullptr && owner_->IsContinuousSteppingOn();
    if (!continuous) {
        const int32_t steps = stepCount_.Value().Get();
        if (steps >= 2) {
            x = std::nearbyint(x * (steps - 1)) / (steps - 1);
            stepped = true;
        }
    }
    const int32_t mode = valueMode_;
    if (mode_ == KMultiParameterMode::Banks && mode >= kByBankName && mode <= kByBankNumberAndName)
        return GetBankValueText(mode, x, stepped);
    switch (mode) {
    case kExpression:
        if (formatter_ == nullptr) formatter_ = std::make_unique<KValueTextFormatter>();
        return formatter_->Format(settings_.vmExpression, x, owner_ != nullptr ? owner_->GetSampleRate() : 0.0);
    case kByFirstParameter: return GetFirstParameterText(x);
    case kSignedPercents: return FormatSignedPercent(2.0 * x - 1.0);
    default: return FormatPercent(x);
    }
}

KString KMultiParameter::GetFirstParameterText(double x) {
    if (GetLinkCount() == 0) return FormatPercent(x);
    MultiParameterLink& link = GetMultiLink(0);
    const double h = mode_ == KMultiParameterMode::Banks ? GetBankValueAt(link, x) : GetFirstLinkValue(x);
    KParameter* target = link.GetTarget();
    return target != nullptr ? target->FormatValue(h) : KString();
}

KString KMultiParameter::GetBankValueText(int32_t mode, double x, bool stepped) {
    const double span = BankSpan();
    const double p = x * span;
    switch (mode) {
    case kByBankNamesWithPercents: {
        int64_t i = static_cast<int64_t>(p);
        double f = p - static_cast<double>(i);
        if (f > 0.999) {
            ++i;
            f = 0.0;
        }
        const KString a = i < 0 ? KString() : BankName(i);
        if (f < 0.001) return a;
        const KString b = i < -1 ? KString() : BankName(i + 1);
        KString text = KString::FromInteger(static_cast<int64_t>(std::nearbyint(100.0 - 100.0 * f)));
        text += KString("% ") + a + KString(", ");
        text += KString::FromInteger(static_cast<int64_t>(std::nearbyint(100.0 * f)));
        return text + KString("% ") + b;
    }
    case kInterpolated:
    case kInterpolatedLog: {
        const bool continuous = owner_ != nullptr && owner_->IsContinuousSteppingOn();
        if (!(guiAllowSteppedContinuous_ && !continuous && !stepped)) return GetInterpolatedText(mode, x);
        break;
    }
    case kByBankNumber: return KString::FromDouble(p + 1.0, 2);
    case kByBankNumberAndName: {
        const int64_t i = std::max<int64_t>(static_cast<int64_t>(std::nearbyint(p)), 0);
        return KString::FromDouble(p + 1.0, 2) + KString(" ") + BankName(i);
    }
    default: break;
    }
    return BankName(std::max<int64_t>(static_cast<int64_t>(std::nearbyint(p)), 0));
}

KString KMultiParameter::GetInterpolatedText(int32_t mode, double x) {
    const int32_t n = bankCount_;
    const double p = x * BankSpan();
    const int64_t i = std::clamp<int64_t>(static_cast<int64_t>(p), 0, n - 1);
    const KString& a = BankName(i);
    const KString& b = BankName(i + 1);
    if (!StartsNumeric(a) || !StartsNumeric(b))
        return BankName(std::max<int64_t>(static_cast<int64_t>(std::nearbyint(p)), 0));
    const double av = a.ToDouble();
    const double bv = b.ToDouble();
    const double t = p - static_cast<double>(i);
    double v;
    if (mode == kInterpolated) {
        v = av + (bv - av) * t;
    } else {
        const double a1 = std::max(av, 1e-10);
        v = a1 * std::pow(std::max(bv, 1e-10) / a1, t);
    }
    KString text;
    if (std::fabs(v) >= 1000.0 && std::fabs(v) < 9.2e18)
        text = KString::FromInteger(static_cast<int64_t>(std::nearbyint(v)));
    else
        text = KString::FromDouble(v, std::fabs(v) >= 100.0 ? 1 : 2);
    if (v > 1e-4 && (a.At(0) == '+' || b.At(0) == '+')) text = KString("+") + text;
    const KString unit = UnitOf(a);
    if (!unit.IsEmpty()) text += unit;
    return text;
}

int32_t KMultiParameter::BestBank(const KString& text) const {
    int32_t best = 0;
    int32_t bestScore = 0;
    for (int32_t i = 0; i < bankCount_; ++i) {
        const int32_t score = BankNameMatchScore(BankName(i), text);
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

bool KMultiParameter::ParseBankText(int32_t mode, const KString& text, double& result) {
    const double span = BankSpan();
    const int32_t n = bankCount_;
    auto limited = [&](double position) { return span > 0.0 ? std::clamp(position / span, 0.0, 1.0) : 0.0; };
    switch (mode) {
    case kByFirstParameter: {
        if (GetLinkCount() == 0 || n < 2) return false;
        MultiParameterLink& link = GetMultiLink(0);
        KParameter* target = link.GetTarget();
        double h = target != nullptr ? target->ParseText(text) : 0.0;
        // The bank values are the link's positions before its shape.
        if (link.IsShapeEnabled())
            h = InvertCurve(
                h, 0.0, 1.0, [&link](double y) { return link.ApplyShape(y); }, kValueTolerance, kValueTolerance);
        for (int32_t i = 0; i + 1 < n; ++i) {
            const double v0 = link.GetBankValue(i);
            const double v1 = link.GetBankValue(i + 1);
            if (h + kValueTolerance >= std::min(v0, v1) && std::max(v0, v1) + kValueTolerance >= h) {
                const double t = std::fabs(v1 - v0) >= kValueTolerance ? (h - v0) / (v1 - v0) : 0.0;
                result = limited(i + t);
                return true;
            }
        }
        return false;
    }
    case kByBankName: result = span > 0.0 ? BestBank(text) / span : 0.0; return true;
    case kByBankNamesWithPercents:
    case kByBankNumber:
    case kByBankNumberAndName: result = limited(text.ToDouble() - 1.0); return true;
    case kInterpolated:
    case kInterpolatedLog: {
        const double v = text.ToDouble();
        for (int32_t i = 0; i + 1 < n; ++i) {
            const double a = BankName(i).ToDouble();
            const double b = BankName(i + 1).ToDouble();
            double t;
            if (mode == kInterpolated) {
                t = std::fabs(b - a) < 1e-8 ? 0.0 : (v - a) / (b - a);
            } else {
                const double a1 = std::max(a, 1e-10);
                t = std::log(std::max(v, 1e-10) / a1) / std::log(std::max(b, 1e-10) / a1);
            }
            if (t + kValueTolerance >= 0.0 && t <= 1.0000000001) {
                result = limited(i + t);
                return true;
            }
        }
        // No pair of banks holds the number: the general forms read it.
        return false;
    }
    default: return false;
    }
}

double KMultiParameter::GetFirstLinkValue(double x) {
    if (GetLinkCount() == 0) return x;
    if (mode_ == KMultiParameterMode::Banks) return x;
    // The text shows what the link's shape and range make of x; an
    // expression reads other values and stays out of it.
    return std::clamp(GetMultiLink(0).MapShapeAndRange(x), 0.0, 1.0);
}

double KMultiParameter::ParseFirstParameterText(const KString& text) {
    MultiParameterLink& link = GetMultiLink(0);
    KParameter* target = link.GetTarget();
    const double h = target != nullptr ? target->ParseText(text) : 0.0;
    const bool banks = mode_ == KMultiParameterMode::Banks;
    auto m = [&](double y) { return banks ? y : GetFirstLinkValue(y); };
    double a = 0.0;
    double w = 1.0;
    double fa = m(0.0);
    while (std::fabs(fa - h) > kValueTolerance && a < w - kValueTolerance) {
        const double y = (a + w) / 2.0;
        const double fy = m(y);
        if ((h < fy) != (h <= fa)) {
            w = y;
        } else {
            a = y;
            fa = fy;
        }
    }
    return a;
}

double KMultiParameter::ParseValueText(const KString& text) {
    if (!TakeBusy(parseBusy_)) return 0.0;
    KBusyFlagRelease release(parseBusy_);
    const int32_t mode = valueMode_;
    double result = 0.0;
    if (mode_ == KMultiParameterMode::Banks && mode >= kByFirstParameter && mode <= kByBankNumberAndName &&
        ParseBankText(mode, text, result))
        return result;
    if (mode == kExpression) {
        if (formatter_ == nullptr) formatter_ = std::make_unique<KValueTextFormatter>();
        return formatter_->Parse(settings_.vmExpressionToValue, text,
                                 owner_ != nullptr ? owner_->GetSampleRate() : 0.0);
    }
    if (mode == kByFirstParameter && GetLinkCount() > 0) return ParseFirstParameterText(text);
    if (mode == kSignedPercents) return text.ToDouble() * 0.005 + 0.5;
    return text.ToDouble() * 0.01;
}
