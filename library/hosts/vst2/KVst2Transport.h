#pragma once
// The host's VST 2 time record turned into the interface's transport record,
// once per block: reset to "nothing known", then every field the host marks
// valid. Offline renders that start at 0 report no position (some hosts
// give 0 there while they pre-roll), and an offline render always counts as
// playing.
#include "platform/vst2/Vst2TimeInfo.h"
#include "plugin/host/KTransportInfo.h"

#include <cstdint>

// What the adapter asks the host for: transport changed, playing, cycle
// active, automation writing and reading, quarter-note position, tempo,
// bars, cycle positions and time signature.
inline constexpr int32_t kVst2TimeInfoRequest = 0x3EC7;

// time may be null (the host gave no record): the reset values stay, not
// playing. A sample position that is not a finite number is left unknown.
void FillPlaybackInfo(KTransportInfo& info, const vst2::VstTimeInfo* time, bool offline);
