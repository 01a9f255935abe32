#pragma once
// The steps every host adapter takes with the interface's transport record
// before a block: the reset to "nothing known" and the bar start taken from a
// host's position in the units of the time signature's denominator. In line:
// every block of every adapter takes both, and as calls of their own they
// cost about what their bodies do.
#include "plugin/host/KTransportInfo.h"

#include <cmath>
#include <cstdint>

// The record's flag bits a host's transport sets (0 to 2); bits 3 to 7 are
// the adapter's own.
constexpr uint8_t kPlaybackTransportBits =
    KTransportInfo::kPlaying | KTransportInfo::kPositionJumped | KTransportInfo::kPlayStateChanged;

// Tempo, positions, bar start and loop points -1, sample position -1, 4/4,
// the transport's flag bits cleared; the adapter's own stay.
inline void ResetPlaybackInfo(KTransportInfo& info) {
    info.tempo = -1.0;
    info.position = -1.0;
    info.barStart = -1.0;
    info.samplePosition = -1;
    info.numerator = 4;
    info.denominator = 4;
    info.loopStart = -1.0;
    info.loopEnd = -1.0;
    info.flags = static_cast<uint8_t>(info.flags & ~kPlaybackTransportBits);
}

// A host's bar start (quarter notes) rounded to the nearest beat of the
// denominator: q = denominator / 4 in whole numbers, at least 1, and the
// result round(barStart x q) / q, ties to even. 6/8 with 3.3 gives 3.5.
inline double QuantizeBarStart(double barStart, int32_t denominator) {
    int32_t q = denominator / 4;
    if (q < 1) q = 1;
    return std::nearbyint(barStart * q) / q;
}
