#include "core/text/formatting/KValueText.h"

#include "core/math/KDecibels.h"
#include "core/text/formatting/KStringFormatter.h"

#include <cmath>

namespace {

const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Nearest (ties to even) as a signed 32-bit value, saturating; NaN gives 0.
int32_t RoundToInt32(double v) {
    double r = std::nearbyint(v);
    if (!(r == r)) return 0;
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(r);
}

KString WithUnit(KString number, const KString& unit) {
    number.Append(unit);
    return number;
}

KString Integer(double v) { return KString::FromInteger(RoundToInt32(v)); }

KString NoteName(int32_t index) {
    KString name;
    name.SetLiteral(kNoteNames[((index % 12) + 12) % 12]);
    return name;
}

// Floor division, so that octave numbers stay right outside the MIDI range.
int32_t FloorDiv32(int32_t a, int32_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

struct Pitch {
    bool valid;
    int32_t key;  // note number + 1200
    int32_t cents;
};

Pitch PitchOf(double hz) {
    // 12·log2(hz/440) + 69, plus 1200 so the arithmetic stays non-negative.
    const double p = std::log(hz * 0.0022727272727272726) * 17.31234049066756 + 1269.0;
    if (!(p >= 0.0 || p < 0.0)) return {false, 0, 0};
    const int32_t k = RoundToInt32(p);
    if (k < 0) return {false, 0, 0};
    return {true, k, RoundToInt32((p - static_cast<double>(k)) * 100.0)};
}

KString PercentText(double fraction, bool sign) {
    const bool wide = std::fabs(fraction) >= 0.01;
    const char* format = sign ? (wide ? "{0+.1}%" : "{0+.2}%") : (wide ? "{0.1}%" : "{0.2}%");
    KString f;
    f.SetLiteral(format);
    return KStringFormatter::Format(f, 100.0 * fraction);
}

KString DbNumber(double amplitude, bool& silent) {
    silent = !(amplitude >= 1e-10);
    if (silent) return KString();
    const double d = GainToDecibels(amplitude);
    return KString::FromDouble(d, std::fabs(d) >= 10.0 ? 1 : 2);
}

}  // namespace

KString FormatTimeMs(double seconds) {
    const double a = std::fabs(seconds);
    if (a < 1e-10) return KString("0 ms");
    const double ms = 1000.0 * seconds;
    KString number;
    if (a >= 0.01)
        number = Integer(ms);
    else if (a >= 0.001)
        number = KString::FromDouble(ms, 1);
    else if (a >= 0.0001)
        number = KString::FromDouble(ms, 2);
    else
        number = KString::FromDouble(ms, 3);
    return WithUnit(number, " ms");
}

KString FormatSeconds(int32_t n, bool preferMilliseconds) {
    if (n == 0) return KString("0 s");
    const int32_t r = n % 1000;
    if (preferMilliseconds && r != 0) return WithUnit(KString::FromInteger(n), "ms");
    KString text = KString::FromInteger(n / 1000);
    if (r == 0) return WithUnit(text, " s");
    const int32_t f = r < 0 ? -r : r;
    text.AppendChar(u',');
    text.AppendChar(static_cast<char16_t>(u'0' + f / 100));
    if (f % 100 != 0) text.AppendChar(static_cast<char16_t>(u'0' + (f / 10) % 10));
    if (f % 10 != 0) text.AppendChar(static_cast<char16_t>(u'0' + f % 10));
    return text;
}

KString FormatPercent(double fraction) { return PercentText(fraction, false); }

KString FormatSignedPercent(double fraction) { return PercentText(fraction, true); }

KString FormatAmplitudeDb(double amplitude) {
    bool silent;
    KString number = DbNumber(amplitude, silent);
    if (silent) return KString("silence");
    return WithUnit(number, " dB");
}

KString FormatAmplitudeDbValue(double amplitude) {
    bool silent;
    KString number = DbNumber(amplitude, silent);
    if (silent) return KString("-inf");
    return number;
}

KString FormatFrequency(double hz) {
    const double a = std::fabs(hz);
    if (a < 9.9999e-6) return KString("0 Hz");
    if (a >= 9999.9999999999) return WithUnit(KString::FromDouble(hz * 0.001, 1), " kHz");
    if (a >= 999.9999999999) return WithUnit(Integer(hz), " Hz");
    int decimals = 1;
    if (a < 0.9999999999)
        decimals = 4;
    else if (a < 9.9999999999)
        decimals = 3;
    else if (a < 99.9999999999)
        decimals = 2;
    return WithUnit(KString::FromDouble(hz, decimals), " Hz");
}

double ParseFrequency(const KString& text) {
    double v = text.ToDouble();
    if (text.FindNoCase("kHz") >= 0) v *= 1000.0;
    return v;
}

KString FormatNoteName(int32_t note) {
    KString text = NoteName(note);
    text.Append(KString::FromInteger(FloorDiv32(note, 12) - 1));
    return text;
}

KString FormatFrequencyAsNote(double hz) {
    const Pitch p = PitchOf(hz);
    if (!p.valid) return KString();
    KString text = NoteName(p.key);
    text.Append(KString::FromInteger(p.key / 12 - 101));
    return text;
}

KString FormatFrequencyCents(double hz) {
    const Pitch p = PitchOf(hz);
    if (!p.valid) return KString();
    return KStringFormatter::Format("{0+} cents", p.cents);
}

KString FormatFrequencyAsNoteCents(double hz) {
    const Pitch p = PitchOf(hz);
    if (!p.valid) return KString();
    return KStringFormatter::Format("{0}{1} ({2+} cents)", NoteName(p.key), p.key / 12 - 101, p.cents);
}

KString FormatPan(double pan) {
    if (!(std::fabs(pan) >= 1e-10)) return KString("center");
    if (pan >= 0.0) return WithUnit(Integer(100.0 * pan), "% right");
    return WithUnit(Integer(-100.0 * pan), "% left");
}

KString FormatPhase(double cycles) {
    const KString degree("\xB0");  // U+00B0 as Latin-1 text
    if (std::fabs(cycles) >= 1e-10) {
        KStringFormatter f("{0}{1} ({2.1}%)");
        f.AddInteger(RoundToInt32(360.0 * cycles)).AddString(degree).AddDouble(100.0 * cycles);
        return f.Result();
    }
    KStringFormatter f("0{0} (0%)");
    f.AddString(degree);
    return f.Result();
}

namespace {
const char* const kKindNames[10] = {"",      "percents",  "volume", "panorama", "time",
                                    "phase", "frequency", "note",   "cents",    "noteandcents"};
}

KValueKind ValueKindFromName(const KString& name) {
    for (int k = 1; k < 10; ++k) {
        KString candidate;
        candidate.SetLiteral(kKindNames[k]);
        if (candidate.Length() == name.Length() && name.FindNoCase(candidate) == 0) {
            return static_cast<KValueKind>(k);
        }
    }
    return KValueKind::Plain;
}

KString ValueKindName(KValueKind kind) {
    const int k = static_cast<int>(kind);
    KString name;
    name.SetLiteral(k >= 0 && k < 10 ? kKindNames[k] : "");
    return name;
}

KString FormatValueOfKind(KValueKind kind, double value, int decimals) {
    const double atLeastOne = value >= 1.0 ? value : 1.0;
    switch (kind) {
    case KValueKind::Percents: return FormatPercent(value);
    case KValueKind::Volume: return FormatAmplitudeDb(value);
    case KValueKind::Panorama: return FormatPan(value);
    case KValueKind::Time: return FormatTimeMs(value);
    case KValueKind::Phase: return FormatPhase(value);
    case KValueKind::Frequency: return FormatFrequency(value);
    case KValueKind::Note: return FormatFrequencyAsNote(atLeastOne);
    case KValueKind::Cents: return FormatFrequencyCents(atLeastOne);
    case KValueKind::NoteAndCents: return FormatFrequencyAsNoteCents(atLeastOne);
    case KValueKind::Plain:
    default: return KString::FromDouble(value, decimals);
    }
}
