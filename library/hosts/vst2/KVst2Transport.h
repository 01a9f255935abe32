#pragma once
// The host's VST 2 time record turned into the interface's transport record,
// once per block: each field as the host marks it valid, else as "nothing
// known" leaves it. Offline renders that start at 0 report no position (some hosts
// give 0 there while they pre-roll), and an offline render always counts as
// playing.
#include "hosts/shared/KPlaybackFill.h"
#include "platform/vst2/Vst2TimeInfo.h"
#include "plugin/host/KTransportInfo.h"

#include <emmintrin.h>
#include <cmath>
#include <cstdint>

// What the adapter asks the host for: transport changed, playing, cycle
// active, automation writing and reading, quarter-note position, tempo,
// bars, cycle positions and time signature.
inline constexpr int32_t kVst2TimeInfoRequest = 0x3EC7;

// time may be null (the host gave no record): the reset values stay, not
// playing. A sample position that is not a finite number is left unknown.
// In line in the adapter's block: as a call it kept a frame of its own.
[[gnu::always_inline]] inline void FillPlaybackInfo(KTransportInfo& info, const vst2::VstTimeInfo* time, bool offline) {
    if (time == nullptr) {
        ResetPlaybackInfo(info);
        return;
    }
    // Each field stored once, as the host gives it or as the reset leaves it
    // (-1, 4/4): the reset first and the host's fields over it wrote most
    // of them twice in every block.
    constexpr double kTiny = 1e-10;
    const int32_t flags = time->flags;
    // llrint's own conversion, in line: the library's function is this one
    // instruction (the current rounding, the integer indefinite beyond the
    // range), reached through a call every block.
    info.samplePosition = std::isfinite(time->samplePos) && !(offline && time->samplePos <= kTiny)
                              ? _mm_cvtsd_si64(_mm_set_sd(time->samplePos))
                              : -1;
    info.tempo = (flags & vst2::kVstTempoValid) != 0 && time->tempo > 1.0 ? time->tempo : -1.0;
    info.position = (flags & vst2::kVstPpqPosValid) != 0 && !(offline && time->ppqPos <= kTiny) ? time->ppqPos : -1.0;
    if ((flags & vst2::kVstTimeSigValid) != 0 && time->timeSigNumerator != 0) {
        info.numerator = time->timeSigNumerator;
        info.denominator = time->timeSigDenominator;
    } else {
        info.numerator = 4;
        info.denominator = 4;
    }
    info.barStart = (flags & vst2::kVstBarsValid) != 0 ? QuantizeBarStart(time->barStartPos, info.denominator) : -1.0;
    if (time->cycleEndPos - kTiny > time->cycleStartPos) {
        info.loopStart = time->cycleStartPos;
        info.loopEnd = time->cycleEndPos;
    } else {
        info.loopStart = -1.0;
        info.loopEnd = -1.0;
    }
    const bool playing = offline || (flags & vst2::kVstTransportPlaying) != 0;
    info.flags =
        static_cast<uint8_t>((info.flags & ~kPlaybackTransportBits) | (playing ? KTransportInfo::kPlaying : 0));
}
