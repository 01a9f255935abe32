#pragma once
// The value objects of the tuner settings, bound to a display's settings
// record, and what a change of each one sets off in the tuners.
#include <array>
#include <memory>

#include "plugin/values/numbers/KValueDouble.h"
#include "plugin/values/numbers/KValueInt.h"
#include "plugin/values/numbers/KValueList.h"

class KTuner;
class KPolyTuner;
class KTunerSettings;

// A string note: "Off" for -1, else the number and its note name ("40 (E2)").
class KTunerNoteValue : public KValueInt {
public:
    KTunerNoteValue() : KValueInt(-1, -1, 127) {}

protected:
    KString IntegerText(int64_t value) const override;
};

class KTunerSettingsValues {
public:
    // Binds the values to the record; a value outside its range is clamped.
    KTunerSettingsValues(KTunerSettings& settings, KTuner* tuner, KPolyTuner* polyTuner);

    // After a preset was loaded into the record: the tuner's range,
    // stabilization and mode, its frame size, the string targets.
    void OnPresetLoaded();
    // After the detection mode changed.
    void OnModeChanged();
    // After "HighAccuracy" changed: the tuner's frame size.
    void OnAccuracyChanged();
    // After a note changed: the string targets.
    void OnNoteChanged();

    KValueDouble baseFrequency;
    // "Robust", "Spectrum", "Loudest frequency".
    KValueList mode;
    std::array<KTunerNoteValue, 8> notes;

private:
    void ApplyTunerSettings();

    KTunerSettings& settings_;
    KTuner* tuner_;
    KPolyTuner* polyTuner_;
};
