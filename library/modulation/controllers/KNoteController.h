#pragma once
// KNoteController: maps incoming notes (their key, their pitch as a
// frequency, their on/off state or their velocity) onto one target row of
// the plug-in's host table, between Value and MaxValue. Parameters named
// after its number ("3 Shift"), kept out of the generic storage.
#include <cstdint>

#include "core/text/strings/KString.h"
#include "modulation/controllers/KTargetTextParameter.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterInt.h"

class KAudioPluginBase;
class KXmlNode;
struct KStoreContext;

enum class KNoteControllerMode : int32_t {
    Key = 0,
    KeyInOctave = 1,
    Linear = 2,
    Logarithmic = 3,
    OnOff = 4,
    OnOffAllOctaves = 5,
    Switch = 6,
    SwitchAllOctaves = 7,
    Velocity = 8,
    VelocityOn = 9,
    VelocityOff = 10,
};

class KNoteController {
public:
    static constexpr int32_t kModeCount = 11;
    static constexpr int32_t kDefaultMode = 3;
    static constexpr int32_t kDefaultNote = 48;

    // index 0 is note controller number 1.
    KNoteController(KAudioPluginBase& owner, int32_t index);

    void Reset();
    void Store(KXmlNode& node, const KStoreContext& context);

    // The pitch-mode position of key k with a pitch bend in semitones
    // (-1 .. 1) as a target value; false for a key outside the note range
    // (unless FONR). Never NaN: an empty frequency range uses the rule of an
    // empty key range (MaxValue from the range's key up, Value below).
    bool MapNote(int32_t key, double bend, double& value) const;
    bool IsPitchMode() const { return mode >= 0 && mode <= 3; }

    // The name of a mode ("Key (in octave)"), empty outside the list.
    static const char* ModeName(int32_t mode);

    KParameterBool& Enabled() { return enabled_; }
    KTargetTextParameter& Value() { return value_; }
    KTargetTextParameter& MaxValue() { return maxValue_; }
    KParameterInt& Shift() { return shift_; }

    int32_t GetTarget() const { return target_; }
    void SetTarget(int32_t row, const KString& hostName) {
        target_ = row;
        parameterName_ = hostName;
    }
    const KString& GetParameterName() const { return parameterName_; }

    int32_t mode = kDefaultMode;
    int32_t channel = 0;
    int32_t note = kDefaultNote;
    int32_t noteMin = 0;
    int32_t noteMax = 127;
    bool fonr = false;

private:
    KAudioPluginBase& owner_;
    KParameterBool enabled_;
    KTargetTextParameter value_;
    KTargetTextParameter maxValue_;
    KParameterInt shift_{0, -48, 48};
    int32_t target_ = -1;
    KString parameterName_;
};
