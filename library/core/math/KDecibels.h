#pragma once
// Decibels, nepers and gains. A gain g is 20 log10 g decibels and ln g nepers,
// so a level in decibels times kNeperPerDecibel is its natural logarithm.
// The conversions are exactly these products (no other rounding), so a loop
// that writes them out by hand and one that calls them give the same bits.
#include <cmath>

inline constexpr double kNeperPerDecibel = 0.11512925464970228;  // ln 10 / 20
inline constexpr double kDecibelsPerNeper = 8.685889638065037;   // 20 / ln 10
// The floats nearest ln 10 / 20 and 20 / ln 10, for float loops.
inline constexpr float kNeperPerDecibelF = 0.115129254758358f;
inline constexpr float kDecibelsPerNeperF = 8.68588924407959f;

// exp(decibels * ln 10 / 20).
inline double DecibelsToGain(double decibels) { return std::exp(decibels * kNeperPerDecibel); }
// ln(gain) * 20 / ln 10; gain must be positive (0 gives -inf).
inline double GainToDecibels(double gain) { return std::log(gain) * kDecibelsPerNeper; }
