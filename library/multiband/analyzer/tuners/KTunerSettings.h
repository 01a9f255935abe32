#pragma once
// KTunerSettings: the one settings record of the tuners: the monophonic
// tuner's reference, frame length, search range, hold time and method, the
// polyphonic tuner's eight string notes and matching thresholds, and both
// enable switches. Stored as attributes of one node, and saved and loaded as
// a preset of type "TunerSettings".
//
// Values read from presets are kept usable by the tuners: "BaseFrequency"
// within the settings window's 400..480 Hz (440 when not a number) and
// "HarmonicCount" within 1..12, the room the polyphonic detector has.
#include <array>
#include <cstdint>

#include "core/events/KEventReceiver.h"
#include "plugin/presets/KPresetObject.h"

class KXmlNode;
struct KStoreContext;
template <int32_t N>
class KKeywordTable;

class KTunerSettings : public KEventReceiver, public KPresetObject {
public:
    static constexpr int32_t kStrings = 8;
    static constexpr int32_t kMaxHarmonics = 12;
    static constexpr double kMinBaseFrequency = 400.0;
    static constexpr double kMaxBaseFrequency = 480.0;
    static constexpr std::array<int32_t, kStrings> kDefaultNotes = {-1, 40, 45, 50, 55, 59, 64, -1};
    static constexpr const char* kPresetType = "TunerSettings";
    // "Robust", "Spectrum", "Loudest frequency".
    static const char* ModeName(int32_t mode);
    static const KKeywordTable<3>& ModeKeywords();

    KTunerSettings() = default;
    ~KTunerSettings() override = default;

    // Saving runs the base's naming first and writes only when it succeeded.
    bool SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) override;
    bool LoadPreset(KXmlNode& node) override;
    // Writes into the node's attributes when the context writes, else reads them.
    virtual void Store(KXmlNode& node, const KStoreContext& context);

    double BaseFrequency = 440.0;
    bool HighAccuracy = true;
    double MinFrequency = 20.0;
    double MaxFrequency = 1000.0;
    double Stabilization = 0.1;
    int32_t PitchDetectionMode = 0;
    std::array<int32_t, kStrings> Notes = kDefaultNotes;
    double LevelThreshold = 0.0316227766016838;
    double MinAverageLevel = 0.01;
    int32_t HarmonicCount = 4;
    double MaxHarmonicDeviation = 0.05;
    bool TunerEnabled = true;
    bool PolyTunerEnabled = true;
};
