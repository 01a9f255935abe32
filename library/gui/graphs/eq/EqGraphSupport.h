#pragma once
// Small routines of the EQ graphs: the band texts of the drag hint.
#include "core/text/strings/KString.h"
#include "gui/drawing/geometry/KRect.h"

#include <cmath>
#include <cstdint>

struct KEqBand;

// "Q " and the band's Q with two decimals: the default width gives "Q 0.71",
// width 0 "Q 20.00", width 1 "Q 0.05".
KString FormatBandQ(const KEqBand& band);
// "Dynamic gain +1.50 dB" for the band's dynamic gain (0 without dynamics).
KString FormatDynamicGain(const KEqBand& band);

// The nearest integer, halves to even.
inline int32_t EqNint(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
