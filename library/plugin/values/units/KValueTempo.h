#pragma once
// KValueTempo: a tempo in beats per minute, shown and typed through its
// format ("{0} bpm"). A tapped period in seconds sets it: 60 / period, with
// periods below one second taken as one second (so a tap never asks for
// more than 60 bpm from a single beat).
#include "plugin/values/numbers/KValueDouble.h"

class KValueTempo : public KValueDouble {
public:
    KValueTempo(double initial, double min, double max);

    // value = 60 / max(seconds, 1), limited to the range; always true (a
    // period that is not a number leaves the value).
    bool SetFromPeriod(double seconds);
};
