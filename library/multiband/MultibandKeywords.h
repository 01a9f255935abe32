#pragma once
// The stored words of the multiband base's crossover settings, read back
// without regard to case (-1 for a word that is none of them).
#include "core/containers/KKeywordTable.h"

// The crossover slope, by its list index.
inline constexpr const char* kCrossoverSlopeWords[] = {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct",
                                                       "48dB/oct",  "72dB/oct",  "96dB/oct", "120dB/oct"};
// The crossover mode, by its list index; the last three are reserved.
inline constexpr const char* kCrossoverModeWords[] = {
    "Analog",   "Analog LP", "Linear-phase",    "Hybrid", "Level",      "Panorama",   "Mid/Side",
    "Parallel", "Spectrum",  "Tonal/Transient", "Serial", "Reserved 2", "Reserved 3", "Reserved 4"};

const KKeywordTable<8>& CrossoverSlopeKeywords();
const KKeywordTable<14>& CrossoverModeKeywords();
