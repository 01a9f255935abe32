#pragma once
// The VST 2 transport record the host returns for kAudioMasterGetTime, and
// the flag bits that both ask for fields (the request mask) and mark which
// fields are valid (VstTimeInfo::flags).
#include <cstdint>

namespace vst2 {

struct VstTimeInfo {
    double samplePos;            // samples since the song start; always valid
    double sampleRate;           // always valid
    double nanoSeconds;          // system time, kVstNanosValid
    double ppqPos;               // quarter notes since the song start, kVstPpqPosValid
    double tempo;                // beats per minute, kVstTempoValid
    double barStartPos;          // quarter-note position of the current bar start, kVstBarsValid
    double cycleStartPos;        // loop start in quarter notes, kVstCyclePosValid
    double cycleEndPos;          // loop end in quarter notes, kVstCyclePosValid
    int32_t timeSigNumerator;    // kVstTimeSigValid
    int32_t timeSigDenominator;  // kVstTimeSigValid
    int32_t smpteOffset;         // kVstSmpteValid
    int32_t smpteFrameRate;      // kVstSmpteValid
    int32_t samplesToNextClock;  // kVstClockValid
    int32_t flags;               // kVst... bits below
};

// clang-format off
inline constexpr int32_t kVstTransportChanged     = 1 << 0;
inline constexpr int32_t kVstTransportPlaying     = 1 << 1;
inline constexpr int32_t kVstTransportCycleActive = 1 << 2;
inline constexpr int32_t kVstTransportRecording   = 1 << 3;
inline constexpr int32_t kVstAutomationWriting    = 1 << 6;
inline constexpr int32_t kVstAutomationReading    = 1 << 7;
inline constexpr int32_t kVstNanosValid           = 1 << 8;
inline constexpr int32_t kVstPpqPosValid          = 1 << 9;
inline constexpr int32_t kVstTempoValid           = 1 << 10;
inline constexpr int32_t kVstBarsValid            = 1 << 11;
inline constexpr int32_t kVstCyclePosValid        = 1 << 12;
inline constexpr int32_t kVstTimeSigValid         = 1 << 13;
inline constexpr int32_t kVstSmpteValid           = 1 << 14;
inline constexpr int32_t kVstClockValid           = 1 << 15;
// clang-format on

}  // namespace vst2
