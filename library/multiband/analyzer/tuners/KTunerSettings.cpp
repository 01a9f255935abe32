#include "multiband/analyzer/tuners/KTunerSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/containers/KKeywordTable.h"
#include "dsp/support/StoreAttributes.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

namespace {

const char* const kModes[3] = {"Robust", "Spectrum", "Loudest frequency"};

KXmlName TunerKey(const char* key) { return KXmlName(KString::FromLatin1(key)); }

}  // namespace

const KKeywordTable<3>& KTunerSettings::ModeKeywords() {
    static const KKeywordTable<3> table(kModes);
    return table;
}

const char* KTunerSettings::ModeName(int32_t mode) { return kModes[std::clamp(mode, 0, 2)]; }

bool KTunerSettings::SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) {
    if (!KPresetObject::SavePreset(node, count, silent, name)) return false;
    KStoreContext context;
    context.flags = 1;
    Store(node, context);
    return true;
}

bool KTunerSettings::LoadPreset(KXmlNode& node) {
    KStoreContext context;
    context.flags = 0;
    Store(node, context);
    return true;
}

void KTunerSettings::Store(KXmlNode& node, const KStoreContext& context) {
    using kstore::Double;
    using kstore::Flag;
    using kstore::Integer;
    const bool reading = !context.IsStoring();
    Double(node, context, TunerKey("BaseFrequency"), BaseFrequency, 440.0);
    if (reading) {
        // 0, negative or NaN would give infinite or NaN notes and a negative
        // note index; the window offers 400..480 Hz.
        BaseFrequency =
            std::isnan(BaseFrequency) ? 440.0 : std::clamp(BaseFrequency, kMinBaseFrequency, kMaxBaseFrequency);
    }
    // Written only while on; a node without it was stored while off.
    if (context.IsStoring()) {
        if (HighAccuracy) {
            KVariant v;
            v.SetBool(true);
            node.SetAttribute(TunerKey("HighAccuracy"), v);
        }
    } else {
        const KXmlName name = TunerKey("HighAccuracy");
        HighAccuracy = node.HasAttribute(name) && node.GetAttribute().GetBool() != 0;
    }
    Double(node, context, TunerKey("MinFrequency"), MinFrequency, 20.0);
    Double(node, context, TunerKey("MaxFrequency"), MaxFrequency, 1000.0);
    Double(node, context, TunerKey("Stabilization"), Stabilization, 0.1);
    if (context.IsStoring()) {
        KVariant v;
        v.SetText(KString::FromLatin1(ModeName(PitchDetectionMode)));
        node.SetAttribute(TunerKey("PitchDetectionMode"), v);
    } else {
        const KXmlName name = TunerKey("PitchDetectionMode");
        const int32_t index = node.HasAttribute(name) ? ModeKeywords().IndexOf(node.GetAttribute().GetString()) : -1;
        PitchDetectionMode = std::max(index, 0);
    }
    for (int32_t s = 0; s < kStrings; ++s) {
        const std::string key = "Note" + std::to_string(s);
        Integer(node, context, TunerKey(key.c_str()), Notes[static_cast<size_t>(s)],
                kDefaultNotes[static_cast<size_t>(s)]);
    }
    Double(node, context, TunerKey("LevelThreshold"), LevelThreshold, 0.0316227766016838);
    Double(node, context, TunerKey("MinAverageLevel"), MinAverageLevel, 0.01);
    Integer(node, context, TunerKey("HarmonicCount"), HarmonicCount, 4);
    // The detector has room for 12 harmonics and needs at least one.
    if (reading) HarmonicCount = std::clamp(HarmonicCount, 1, kMaxHarmonics);
    Double(node, context, TunerKey("MaxHarmonicDeviation"), MaxHarmonicDeviation, 0.05);
    Flag(node, context, TunerKey("TunerEnabled"), TunerEnabled, true);
    Flag(node, context, TunerKey("PolyTunerEnabled"), PolyTunerEnabled, true);
}
