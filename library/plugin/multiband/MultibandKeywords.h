#pragma once
// The stored words of the multiband base's crossover settings, read back
// without regard to case (-1 for a word that is none of them).
#include "core/containers/KKeywordTable.h"

// "6dB/oct A", "6dB/oct B", "12dB/oct" ... "120dB/oct": the crossover slope.
const KKeywordTable<8>& CrossoverSlopeKeywords();
// "Analog", "Analog LP", "Linear-phase", "Hybrid", "Level", "Panorama",
// "Mid/Side", "Parallel", "Spectrum", "Tonal/Transient", "Serial" and three
// reserved words: the crossover mode.
const KKeywordTable<14>& CrossoverModeKeywords();
