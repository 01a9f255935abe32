#include "hosts/shared/KPlaybackFill.h"

#include <cmath>

void ResetPlaybackInfo(KTransportInfo& info) {
    info.tempo = -1.0;
    info.position = -1.0;
    info.barStart = -1.0;
    info.samplePosition = -1;
    info.numerator = 4;
    info.denominator = 4;
    info.loopStart = -1.0;
    info.loopEnd = -1.0;
    constexpr uint8_t kTransportBits =
        KTransportInfo::kPlaying | KTransportInfo::kPositionJumped | KTransportInfo::kPlayStateChanged;
    info.flags = static_cast<uint8_t>(info.flags & ~kTransportBits);
}

double QuantizeBarStart(double barStart, int32_t denominator) {
    int32_t q = denominator / 4;
    if (q < 1) q = 1;
    return std::nearbyint(barStart * q) / q;
}
