#pragma once
// The stored names of the level detector's release time modes and of its
// attack and release step modes, with their case-insensitive lookups.
#include "core/containers/KKeywordTable.h"

// "Manual" ... "Opto", index = KReleaseTimeMode.
const KKeywordTable<6>& ReleaseTimeModeNames();
// "Slowest" ... "Custom (logarithmic)", index = KDetectorStepMode.
const KKeywordTable<8>& DetectorStepModeNames();
