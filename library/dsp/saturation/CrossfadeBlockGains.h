#pragma once
// Block forms of the crossfade gain pairs: the same values GetCrossfadeGains
// gives for each sample's position, built from whole-buffer operations so a
// moving ratio costs no transcendental call per sample. Neither form
// allocates; the caller owns every buffer. first is the fade-in gain (the
// side chain), last the fade-out gain (the main input). first and last must
// not overlap each other or the positions. A count of 0 or less writes
// nothing.
#include <cstdint>

// first[t], last[t] at x = start + t * step for t < count.
void FillCrossfadeGainsRamp(const uint32_t* type, double start, double step, int32_t count, float* first, float* last);

// first[t], last[t] at x = positions[t]. positions is scratch: the constant
// power curve leaves the angles positions[t] * pi/2 in it.
void FillCrossfadeGains(const uint32_t* type, float* positions, int32_t count, float* first, float* last);
