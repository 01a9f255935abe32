#pragma once
// The X/Y pad's bank weighting: n weights that sum to 1 for a pad position
// (x, y) in 0..1. Four banks sit in the corners and get the bilinear corner
// weights (1-x)(1-y), x(1-y), (1-x)y, xy; other counts sit evenly on a
// circle around the pad's centre, starting at the top and going clockwise,
// and get inverse distances raised to the exponent (distances limited below
// by 1e-10), normalised. Counts below 1 fill nothing.
#include <cstdint>

void ComputeXYBankWeights(int32_t count, double x, double y, double exponent, double* weights);
