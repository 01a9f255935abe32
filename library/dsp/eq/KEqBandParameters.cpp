#include "dsp/eq/KEqBandParameters.h"

#include <algorithm>

#include "dsp/eq/KEqShapeProcessor.h"

namespace {

constexpr double kLog20 = 1.3010299956639813;
constexpr double kLog20000 = 4.301029995663981;

const char* const kTypeItems[10] = {"Peak",     "PeakAnalog", "LowShelf",  "HighShelf", "LowPass",
                                    "HighPass", "LowPass6",   "HighPass6", "BandPass",  "Notch"};

KString Text(const char* s) { return KString::FromLatin1(s); }

void Finish(KParameter& p, const KEqBandParameterSet& set, const char* shortName, int32_t mode) {
    p.shortName = Text(shortName);
    p.tag = set.tag;
    p.flags = static_cast<uint8_t>((p.flags & ~0x13) | (mode & 3) | ((set.flags & 1) << 4));
    p.eq = set.eq;
}

}  // namespace

void KParameter::DefineBase(const void* newParent, const KString& newName, const KString& newIdentifier,
                            const KString& newHelp) {
    parent = newParent;
    name = newName;
    identifier = newIdentifier;
    help = newHelp;
}

void KParameterBool::Define(KParameterBool& p, const void* parent, const KString& name, const KString& identifier,
                            const KString& help, bool defaultValue, int32_t mode, int32_t) {
    p.DefineBase(parent, name, identifier, help);
    p.defaultValue = defaultValue ? 1 : 0;
    p.flags = static_cast<uint8_t>((p.flags & ~3) | (mode & 3));
    p.Set(defaultValue);
}

void KParameterBool::Set(bool v) {
    value = v ? 1 : 0;
    if (target) *target = value;
}

void KParameterDouble::Define(KParameterDouble& p, const void* parent, const KString& name, const KString& identifier,
                              const KString& help) {
    p.DefineBase(parent, name, identifier, help);
}

void KParameterDouble::SetRange(double newMin, double newMax) {
    minimum = newMin;
    maximum = newMax;
    value = std::clamp(value, minimum, maximum);
}

void KParameterDouble::Set(double v) {
    value = std::clamp(v, minimum, maximum);
    if (target) *target = value;
}

void KParameterList::Define(KParameterList& p, const void* parent, const KString& name, const KString& identifier,
                            const KString& help, int32_t defaultItem) {
    p.DefineBase(parent, name, identifier, help);
    p.defaultValue = defaultItem;
    p.Set(defaultItem);
}

void KParameterList::Set(int32_t item) {
    value = item < 0 ? 0 : (item >= itemCount && itemCount > 0 ? itemCount - 1 : item);
    if (target) *target = value;
}

void DefineEqBandParameters(KEqBandParameterSet& set, KEqShapeProcessor& eq, const KString& namePrefix) {
    set.eq = &eq;
    if (namePrefix.Length() > 0) set.namePrefix = namePrefix;
    const KString id = Text("~");
    const KString noHelp;
    const int32_t count = eq.BandCount();
    for (int32_t n = 1; n <= count; ++n) {
        KString suffix = Text(" ");
        suffix.Append(KString::FromInteger(n));
        auto named = [&](const char* base) {
            KString s = Text(base);
            s.Append(suffix);
            return s;
        };
        set.bands.push_back(std::make_unique<KEqBandParameter>());
        KEqBandParameter& b = *set.bands.back();
        KParameterBool::Define(b.enable, &b, named("Enable"), id, noHelp, true, 0, 0);
        Finish(b.enable, set, "Enable", 0);

        KParameterDouble::Define(b.frequency, &b, named("Frequency"), id, noHelp);
        b.frequency.SetRange(std::min(kLog20, kLog20000), std::max(kLog20, kLog20000));
        b.frequency.defaultValue = kLog20 + n * (kLog20000 - kLog20) / (count + 1);
        b.frequency.Set(b.frequency.defaultValue);
        Finish(b.frequency, set, "Frequency", 1);

        KParameterDouble::Define(b.gain, &b, named("Gain"), id, noHelp);
        b.gain.SetRange(-24.0, 24.0);
        b.gain.defaultValue = 0.0;
        b.gain.Set(0.0);
        Finish(b.gain, set, "Gain", 1);

        KParameterDouble::Define(b.q, &b, named("Q"), id, noHelp);
        b.q.SetRange(0.0, 1.0);
        b.q.defaultValue = 0.8746168546108438;
        b.q.Set(b.q.defaultValue);
        Finish(b.q, set, "Q", 1);

        b.type.items = kTypeItems;
        b.type.itemCount = 10;
        KParameterList::Define(b.type, &b, named("Type"), id, noHelp, 0);
        Finish(b.type, set, "Type", b.type.flags & 3);

        KParameterDouble::Define(b.harmonics, &b, named("Harmonics"), id, noHelp);
        b.harmonics.SetRange(-1.0, 1.0);
        b.harmonics.defaultValue = 0.0;
        b.harmonics.Set(0.0);
        Finish(b.harmonics, set, "Harmonics", 2);

        KParameterDouble::Define(b.semitones, &b, named("Harmonics semitones"), id, noHelp);
        b.semitones.SetRange(1.0, 48.0);
        b.semitones.defaultValue = 12.0;
        b.semitones.Set(12.0);
        Finish(b.semitones, set, "Semitones", 2);
    }
}

void BindEqBandParameters(KEqBandParameterSet& set) {
    if (set.eq == nullptr) return;
    KEqShapeProcessor& eq = *set.eq;
    const int32_t n = std::min(static_cast<int32_t>(set.bands.size()), eq.BandPointCount());
    for (int32_t i = 0; i < n; ++i) {
        KEqBandParameter& p = *set.bands[static_cast<size_t>(i)];
        KEqBand& band = eq.Band(i);
        p.enable.target = &band.on;
        p.frequency.target = &band.x;
        p.frequency.smoothed = &band.smoothedX;
        p.gain.target = &band.y;
        p.gain.smoothed = &band.smoothedGain;
        p.q.target = &band.q;
        p.q.smoothed = &band.smoothedQ;
        p.type.target = &band.type;
        p.harmonics.target = &band.harmonicsDepth;
        p.semitones.target = &band.harmonicsSemitones;
        p.enable.value = band.on;
        p.frequency.value = band.x;
        p.gain.value = band.y;
        p.q.value = band.q;
        p.type.value = band.type;
        p.harmonics.value = band.harmonicsDepth;
        p.semitones.value = band.harmonicsSemitones;
    }
}
