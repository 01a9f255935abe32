// The AVX-512 build of the BlockMath loops (compiled with the AVX-512 F, DQ,
// CD, BW and VL groups).
#define BLOCK_MATH_BUILD avx512
#include "dsp/simd/math/BlockMathLoops.h"
