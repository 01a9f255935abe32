#pragma once
#include <cstdint>

// Re-spreads the first `from` samples of data over the first `to` places, in
// place, by linear interpolation: the first and the last sample stay at the
// two ends. data must have room for max(from, to) floats. Nothing happens
// when to < 2, from == to or from <= 0.
void ResampleLinear(float* data, int32_t from, int32_t to);
