#pragma once
// The steps every host adapter takes with the interface's transport record
// before a block: the reset to "nothing known" and the bar start taken from a
// host's position in the units of the time signature's denominator.
#include "plugin/host/KTransportInfo.h"

#include <cstdint>

// Tempo, positions, bar start and loop points -1, sample position -1, 4/4,
// flag bits 0 to 2 cleared; bits 3 to 7 are the adapter's own and stay.
void ResetPlaybackInfo(KTransportInfo& info);

// A host's bar start (quarter notes) rounded to the nearest beat of the
// denominator: q = denominator / 4 in whole numbers, at least 1, and the
// result round(barStart x q) / q, ties to even. 6/8 with 3.3 gives 3.5.
double QuantizeBarStart(double barStart, int32_t denominator);
