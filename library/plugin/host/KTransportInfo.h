#pragma once
// The host transport record: tempo, musical and sample position, time
// signature, loop and play flags. The host-facing interface owns one that the
// adapter fills before each block; every plug-in keeps its own working copy.
// -1 marks a value the host does not give.
#include <cstdint>

struct KTransportInfo {
    static constexpr uint8_t kPlaying = 0x01;
    static constexpr uint8_t kPositionJumped = 0x02;
    static constexpr uint8_t kPlayStateChanged = 0x04;

    double tempo = -1.0;          // beats per minute
    double position = -1.0;       // quarter notes
    double barStart = -1.0;       // quarter notes, first beat of the current bar
    int64_t samplePosition = -1;  // samples
    int32_t numerator = 4;
    int32_t denominator = 4;
    double loopStart = -1.0;  // quarter notes
    double loopEnd = -1.0;    // quarter notes
    uint8_t flags = 0;
};
