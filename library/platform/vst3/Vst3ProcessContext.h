#pragma once
// The VST 3 transport record handed with each processed block.
#include "platform/vst3/Vst3Base.h"

namespace vst3 {

struct Chord {
    uint8_t keyNote;
    uint8_t rootNote;
    int16_t chordMask;
};

struct FrameRate {
    uint32_t framesPerSecond;
    uint32_t flags;
};

struct ProcessContext {
    uint32_t state;  // k... bits below
    double sampleRate;
    TSamples projectTimeSamples;     // always valid
    int64_t systemTime;              // nanoseconds, kSystemTimeValid
    TSamples continousTimeSamples;   // kContTimeValid
    TQuarterNotes projectTimeMusic;  // kProjectTimeMusicValid
    TQuarterNotes barPositionMusic;  // kBarPositionValid
    TQuarterNotes cycleStartMusic;   // kCycleValid
    TQuarterNotes cycleEndMusic;     // kCycleValid
    double tempo;                    // kTempoValid
    int32_t timeSigNumerator;        // kTimeSigValid
    int32_t timeSigDenominator;      // kTimeSigValid
    Chord chord;                     // kChordValid
    int32_t smpteOffsetSubframes;    // kSmpteValid
    FrameRate frameRate;             // kSmpteValid
    int32_t samplesToNextClock;      // kClockValid
};

// clang-format off
// ProcessContext::state
inline constexpr uint32_t kPlaying               = 1 << 1;
inline constexpr uint32_t kCycleActive           = 1 << 2;
inline constexpr uint32_t kRecording             = 1 << 3;
inline constexpr uint32_t kSystemTimeValid       = 1 << 8;
inline constexpr uint32_t kProjectTimeMusicValid = 1 << 9;
inline constexpr uint32_t kTempoValid            = 1 << 10;
inline constexpr uint32_t kBarPositionValid      = 1 << 11;
inline constexpr uint32_t kCycleValid            = 1 << 12;
inline constexpr uint32_t kTimeSigValid          = 1 << 13;
inline constexpr uint32_t kSmpteValid            = 1 << 14;
inline constexpr uint32_t kClockValid            = 1 << 15;
inline constexpr uint32_t kContTimeValid         = 1 << 17;
inline constexpr uint32_t kChordValid            = 1 << 18;
// clang-format on

}  // namespace vst3
