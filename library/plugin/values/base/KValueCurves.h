#pragma once
// The curves that the value families share, with their block forms: the
// square-root curve (position = sqrt(fraction)) and the quartic one
// (position = fraction^(1/4)). Block forms work in place; count <= 0 touches
// nothing; no allocation.
#include <cmath>
#include <cstdint>

namespace kvaluecurves {

inline double SquareRoot(double fraction) { return std::sqrt(fraction); }
inline double Square(double position) { return position * position; }
inline double FourthRoot(double fraction) { return std::sqrt(std::sqrt(fraction)); }
inline double FourthPower(double position) {
    const double p2 = position * position;
    return p2 * p2;
}

void SquareBlock(double* values, int32_t count);
void SquareBlock(float* values, int32_t count);
void FourthPowerBlock(double* values, int32_t count);
void FourthPowerBlock(float* values, int32_t count);

}  // namespace kvaluecurves
