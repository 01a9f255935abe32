#pragma once
// The Q text of a band width w (0..1): q = 20 - 19.95 sqrt(sqrt(w)) with two
// decimals ("{0;.2}"): 0.8746... gives "0.71", 0 "20.00", 1 "0.05". Used by
// the band graph's width readout and the band parameters' Q display.
#include "core/text/strings/KString.h"

// Sets text and returns it.
KString& FormatValue2(KString& text, double width);
