#pragma once
// The decimal logarithms of the audible range's bounds (20 Hz and 20 kHz),
// the ends of the logarithmic frequency scales (values in log10 hertz).
inline constexpr double kLog10Of20 = 1.3010299956639813;
inline constexpr double kLog10Of20000 = 4.301029995663981;
