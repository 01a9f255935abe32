#include "hosts/vst2/KVst2Transport.h"

#include "hosts/shared/KPlaybackFill.h"

#include <emmintrin.h>
#include <cmath>

void FillPlaybackInfo(KTransportInfo& info, const vst2::VstTimeInfo* time, bool offline) {
    ResetPlaybackInfo(info);
    if (time == nullptr) return;
    constexpr double kTiny = 1e-10;
    if (std::isfinite(time->samplePos) && !(offline && time->samplePos <= kTiny)) {
        // llrint's own conversion, in line: the library's function is this
        // one instruction (the current rounding, the integer indefinite
        // beyond the range), reached through a call every block.
        info.samplePosition = _mm_cvtsd_si64(_mm_set_sd(time->samplePos));
    }
    if ((time->flags & vst2::kVstTempoValid) != 0 && time->tempo > 1.0) info.tempo = time->tempo;
    if ((time->flags & vst2::kVstPpqPosValid) != 0 && !(offline && time->ppqPos <= kTiny)) {
        info.position = time->ppqPos;
    }
    if ((time->flags & vst2::kVstTimeSigValid) != 0 && time->timeSigNumerator != 0) {
        info.numerator = time->timeSigNumerator;
        info.denominator = time->timeSigDenominator;
    }
    if ((time->flags & vst2::kVstBarsValid) != 0) info.barStart = QuantizeBarStart(time->barStartPos, info.denominator);
    if (time->cycleEndPos - kTiny > time->cycleStartPos) {
        info.loopStart = time->cycleStartPos;
        info.loopEnd = time->cycleEndPos;
    }
    if (offline || (time->flags & vst2::kVstTransportPlaying) != 0) info.flags |= KTransportInfo::kPlaying;
}
