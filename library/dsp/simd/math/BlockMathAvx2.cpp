// The AVX2 build of the BlockMath loops (compiled with -mavx2).
#define BLOCK_MATH_BUILD avx2
#include "dsp/simd/math/BlockMathLoops.h"
