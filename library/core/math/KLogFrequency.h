#pragma once
// The decimal logarithms of the audible range's bounds (20 Hz and 20 kHz),
// used by logarithmic frequency scales.
inline constexpr double LogFrequencyMin = 1.3010299956639813;
inline constexpr double LogFrequencyMax = 4.301029995663981;
