#pragma once
// KMIDIController: one MIDI controller of a plug-in. It listens to one source
// (a control change, aftertouch, pitch bend, a note property or one of the
// sixteen "Main" controllers) and moves one target row of the plug-in's host
// table within a range around a base value. Its parameters are named after
// its number ("1 Enabled") and kept out of the generic parameter storage; the
// record stores itself.
#include <cstdint>

#include "core/text/strings/KString.h"
#include "modulation/controllers/KTargetTextParameter.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterList.h"

class KAudioPluginBase;
class KXmlNode;
struct KStoreContext;

class KMIDIController {
public:
    static constexpr int32_t kDefaultFullRange = 4;

    // index 0 is controller number 1.
    KMIDIController(KAudioPluginBase& owner, int32_t index);

    void Reset();
    // One record into or out of its element; an empty "ParameterName" resets
    // the record and ends the read.
    void Store(KXmlNode& node, const KStoreContext& context);

    // The source with "Main" entries replaced by the main table's numbers.
    int32_t ResolvedSource(const int32_t (&mainTable)[16]) const;

    KParameterBool& Enabled() { return enabled_; }
    KParameterBool& Invert() { return invert_; }
    KTargetTextParameter& Value() { return value_; }
    KTargetTextParameter& MaxValue() { return maxValue_; }
    KParameterDoubleOf<KValueDouble>& Range() { return range_; }
    KParameterList& Controller() { return controller_; }

    int32_t GetTarget() const { return target_; }
    void SetTarget(int32_t row, const KString& hostName) {
        target_ = row;
        parameterName_ = hostName;
    }
    const KString& GetParameterName() const { return parameterName_; }
    // Resolves the target row again from the stored name (-1 for none).
    void ResolveTarget();

    int32_t fullRange = kDefaultFullRange;
    bool interpolated = true;
    bool trigger = false;
    bool toggle = false;
    bool lastSwitch = false;
    // 0 any channel, 1 .. 16 that channel only
    int32_t channel = 0;

private:
    KAudioPluginBase& owner_;
    KParameterBool enabled_;
    KParameterBool invert_;
    KTargetTextParameter value_;
    KTargetTextParameter maxValue_;
    KParameterDoubleOf<KValueDouble> range_{1.0, 0.0, 1.0};
    int32_t target_ = -1;
    KString parameterName_;
    KParameterList controller_;
};
