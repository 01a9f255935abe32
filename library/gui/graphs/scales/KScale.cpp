// Scale builders: the step rule for integer ranges and the label sets of
// percent, number, cell, unit, time, decibel, frequency and beat axes.
#include "gui/graphs/scales/KScale.h"

#include "core/locks/KLockGuard.h"
#include "core/math/KDecibels.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/formatting/KValueText.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Ranges beyond this many units are not labelled: their integer arithmetic
// would overflow and no axis shows that many labels.
constexpr double kLargestUnitValue = 1e9;

int32_t FirstListedDivisor(int32_t value) {
    static constexpr std::array<int32_t, 8> kDivisors{5, 10, 6, 8, 4, 9, 3, 2};
    for (int32_t d : kDivisors)
        if (value % d == 0) return d;
    return 0;
}

bool IsWholeMilliseconds(double seconds) {
    const double ms = seconds * 1000.0;
    return std::fabs(ms - std::nearbyint(ms)) <= kScaleTolerance;
}

KString IntegerText(int64_t value) { return KString::FromInteger(value); }

}  // namespace

KScaleSteps ChooseScaleSteps(int32_t n) {
    if (n < 10) return {1, 1, 1};
    switch (n) {
    case 10:
    case 12: return {2, 1, 1};
    case 20:
    case 25: return {5, 1, 1};
    case 50: return {10, 2, 1};
    case 60:
    case 100: return {20, 5, 1};
    case 180: return {60, 10, 2};
    default: break;
    }
    const int32_t dA = FirstListedDivisor(n);
    if (dA == 0) return {n, n, n};
    const int32_t a = n / dA;
    const int32_t dB = FirstListedDivisor(a);
    if (dB == 0) return {a, a, a};
    const int32_t b = a / dB;
    const int32_t dC = FirstListedDivisor(b);
    return {a, b, dC == 0 ? b : b / dC};
}

uint8_t ScaleLevelOf(int32_t value, int32_t period, const KScaleSteps& steps) {
    if (period != 0 && value % period == 0) return 0;
    if (steps.major != 0 && value % steps.major == 0) return 1;
    if (steps.middle != 0 && value % steps.middle == 0) return 2;
    return 3;
}

KScale::KScale(double minimum, double maximum, int32_t period, const KString& unit) {
    BuildUnitLabels(minimum, maximum, period, unit);
}

void KScale::Append(double position, const KString& text, uint8_t level) {
    labels_.AddOwned(new KScaleLabel(position, KTextLabel(text, kScaleLabelLayoutFlags), level));
}

void KScale::Empty() {
    KLockGuard hold(lock_);
    labels_.DeleteAll();
}

void KScale::BuildIntegerRun(int32_t first, int32_t last, int32_t period, bool percent) {
    Empty();
    // A one-point range has no positions to give its labels.
    if (first == last) return;
    const KScaleSteps steps = ChooseScaleSteps(period);
    const double span = static_cast<double>(last) - first;
    for (int64_t v = first; v <= last; v += steps.label) {
        KString text = IntegerText(v);
        if (percent) text += KString(u"%");
        Append((static_cast<double>(v) - first) / span, text, ScaleLevelOf(static_cast<int32_t>(v), period, steps));
    }
}

void KScale::BuildIntegerLabels(int32_t first, int32_t last, int32_t period) {
    BuildIntegerRun(first, last, period, true);
}

void KScale::BuildCountLabels(int32_t first, int32_t last, int32_t period) {
    BuildIntegerRun(first, last, period, false);
}

void KScale::BuildCellLabels(int32_t first, int32_t end, int32_t period) {
    Empty();
    const KScaleSteps steps = ChooseScaleSteps(period);
    const double span = static_cast<double>(end) - first;
    for (int64_t v = first; v < end; v += steps.label)
        Append((static_cast<double>(v) - first) / span, IntegerText(v),
               ScaleLevelOf(static_cast<int32_t>(v), period, steps));
    Append(1.0, KString(), 0);
}

void KScale::BuildUnitLabels(double minimum, double maximum, int32_t period, const KString& unit) {
    KLockGuard hold(lock_);
    labels_.DeleteAll();
    if (!(minimum < maximum - kScaleTolerance)) return;
    // A period of 0 has no multiples to start from; out-of-range ends would
    // overflow the integer walk.
    if (period == 0 || !(std::fabs(minimum) <= kLargestUnitValue) || !(std::fabs(maximum) <= kLargestUnitValue)) return;
    KString suffix;
    if (!unit.IsEmpty()) suffix = KString(u" ") + unit;
    int64_t v = static_cast<int64_t>(std::nearbyint(minimum));
    const int64_t top = static_cast<int64_t>(std::nearbyint(maximum));
    if (v < 0 && top >= 0) v -= v % period;
    const KScaleSteps steps = ChooseScaleSteps(period);
    for (; v <= top; v += steps.label)
        Append((static_cast<double>(v) - minimum) / (maximum - minimum), IntegerText(v) + suffix,
               ScaleLevelOf(static_cast<int32_t>(v), period, steps));
}

void KScale::BuildTimeLabels(double start, double end, double period, double axisEnd) {
    Empty();
    if (!(start < end)) return;
    // A period that does not advance would never reach the end.
    if (!(period > 0.0) || !std::isfinite(start) || !std::isfinite(end)) return;
    if (IsWholeMilliseconds(end) && IsWholeMilliseconds(start) && IsWholeMilliseconds(period) &&
        end * 1000.0 <= kLargestUnitValue) {
        const auto p = static_cast<int32_t>(std::nearbyint(period * 1000.0));
        const KScaleSteps steps = ChooseScaleSteps(p);
        const bool preferMs = std::nearbyint(end * 1000.0) < 10001.0;
        const double topSeconds = axisEnd == kNoAxisEnd ? end : axisEnd;
        if (!(std::fabs(topSeconds) * 1000.0 <= kLargestUnitValue)) return;
        const double startMs = std::nearbyint(start * 1000.0);
        const double topMs = topSeconds * 1000.0;
        if (!(topMs > startMs)) return;
        const auto last = static_cast<int64_t>(std::nearbyint(topMs));
        for (auto h = static_cast<int64_t>(startMs); h <= last; h += steps.label)
            Append((static_cast<double>(h) - startMs) / (topMs - startMs),
                   FormatSeconds(static_cast<int32_t>(h), preferMs), ScaleLevelOf(static_cast<int32_t>(h), p, steps));
        return;
    }
    if ((end - start) / period > kLargestUnitValue) return;
    for (int64_t k = 0;; ++k) {
        const double t = start + static_cast<double>(k) * period;
        if (!(t <= end)) break;
        Append((t - start) / (end - start), FormatSeconds(static_cast<int32_t>(std::nearbyint(t * 1000.0)), true), 0);
    }
}

KDecibelScale::KDecibelScale(int32_t top) {
    static constexpr std::array<uint8_t, 6> kLevels{0, 2, 2, 1, 2, 2};
    Append(0.0, KString(u"silence"), 0);
    for (int32_t i = -120; i <= top; ++i) {
        const double position = std::sqrt(std::exp(static_cast<double>(i - top) * kNeperPerDecibel));
        Append(position, KStringFormatter::Format(KString(u"{0} dB"), i), kLevels[std::abs(i) % 6]);
    }
}

namespace {

struct KFrequencyRow {
    double hz;
    uint8_t level;
    KString text;
};

// Eighteen rows per decade from 1 Hz (m = 1, 1.5 .. 9.5; 1, 2 and 5 major,
// the other whole numbers middle, the half steps minor), then the top of
// the audio band.
const std::array<KFrequencyRow, 77>& FrequencyTable() {
    static const std::array<KFrequencyRow, 77> table = [] {
        std::array<KFrequencyRow, 77> rows{};
        int32_t n = 0;
        auto text = [](double hz) {
            if (hz >= 1000.0) {
                const double k = hz / 1000.0;
                return (k == std::floor(k) ? KString::FromInteger(static_cast<int64_t>(k))
                                           : KString::FromDouble(k, 1)) +
                       KString(u"k");
            }
            return hz == std::floor(hz) ? KString::FromInteger(static_cast<int64_t>(hz)) : KString::FromDouble(hz, 1);
        };
        for (double decade : {1.0, 10.0, 100.0, 1000.0}) {
            for (int32_t half = 2; half <= 19; ++half) {
                const double m = half / 2.0;
                uint8_t level = 2;
                if (half % 2 == 0) level = (half == 2 || half == 4 || half == 10) ? 0 : 1;
                rows[n++] = {decade * m, level, text(decade * m)};
            }
        }
        for (auto [hz, level] : {std::pair{10000.0, 0}, {12000.0, 2}, {15000.0, 2}, {18000.0, 2}, {20000.0, 0}})
            rows[n++] = {hz, static_cast<uint8_t>(level), text(hz)};
        return rows;
    }();
    return table;
}

}  // namespace

KFrequencyScale::KFrequencyScale(int32_t low, int32_t high) {
    // Logarithmic positions need a positive, non-empty range.
    if (low <= 0 || high <= low) return;
    const double lnLow = std::log(static_cast<double>(low));
    const double lnSpan = std::log(static_cast<double>(high)) - lnLow;
    bool started = false;
    for (const KFrequencyRow& row : FrequencyTable()) {
        const double rounded = std::nearbyint(row.hz);
        if (!started && rounded < low) continue;
        started = true;
        if (rounded > high) break;
        Append((std::log(row.hz) - lnLow) / lnSpan, row.text, row.level);
    }
}

KBeatScale::KBeatScale() {
    for (int32_t bar = 1; bar <= 4; ++bar) {
        Append((bar - 1) * 4 / 16.0, IntegerText(bar), 0);
        for (int32_t beat = 2; beat <= 4; ++beat)
            Append(((bar - 1) * 4 + beat - 1) / 16.0, IntegerText(bar) + KString(u".") + IntegerText(beat), 1);
    }
    Append(1.0, KString(), 0);
}
