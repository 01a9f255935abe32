#pragma once
// The continuous parameters named by their unit, as the building-block
// modules declare them. Decibel and volume parameters turn their value into a
// gain for the block helpers (10^(v/20) and v squared); the others have no
// gain of their own.
#include "plugin/parameters/kinds/KGainParameterOf.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/curves/KValuePercentOrText.h"
#include "plugin/values/units/KValueAmplitude.h"
#include "plugin/values/units/KValuePercent.h"

using KParameterDecibel = KGainParameterOf<KValueDouble>;
// 0..1 whose square is the gain; typed decibels.
using KParameterVolume = KGainParameterOf<KValueAmplitude>;
using KParameterPanorama = KParameterDoubleOf<KValuePanorama>;
using KParameterPercent = KParameterDoubleOf<KValuePercent>;
using KParameterPercentOrText = KParameterDoubleOf<KValuePercentOrText>;
