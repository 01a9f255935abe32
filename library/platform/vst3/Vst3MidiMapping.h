#pragma once
// VST 3 MIDI controller mapping: which parameter a MIDI controller drives.
#include "platform/vst3/Vst3Base.h"

namespace vst3 {

// Controller numbers beyond the 128 MIDI controllers.
inline constexpr CtrlNumber kAfterTouch = 128;
inline constexpr CtrlNumber kPitchBend = 129;

class IMidiMapping : public FUnknown {
public:
    virtual tresult getMidiControllerAssignment(int32_t busIndex, int16_t channel, CtrlNumber midiControllerNumber,
                                                ParamID& id) = 0;

    static constexpr Uid iid = MakeUid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

protected:
    ~IMidiMapping() = default;
};

}  // namespace vst3
