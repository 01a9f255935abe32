#pragma once
// The 39 note lengths of the tempo picker: 13 base lengths from 1/128 to 32
// bars, each as triplet, straight and dotted form ("1/4 T", "1/4", "1/4 D";
// index mod 3 is 0, 1, 2), and their durations at a tempo.
#include <cstdint>

namespace knotelengths {

inline constexpr int32_t kCount = 39;
// "1/4", the length a picker starts with.
inline constexpr int32_t kQuarter = 16;

// The text of length i, for 0 <= i < kCount.
const char* Text(int32_t index);
// The table of texts (kCount entries).
const char* const* Texts();
// Milliseconds of length i at tempo beats per minute: 240000 / (d x tempo)
// with d the base length's denominator, times 1.5 for a triplet and 2/3 for
// a dotted length. Negative (no duration) for an index outside the table or
// a tempo that is not above 0.
double DurationMs(int32_t index, double tempo);

}  // namespace knotelengths
