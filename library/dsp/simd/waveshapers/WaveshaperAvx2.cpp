// AVX2 build of the waveshaper selector, compiled with the AVX2 flags: every
// curve's block kernels run eight samples at a time, then four, the last 0 to
// 3 through the base build's kernel; the polynomial curves (Cubic, Parabola)
// bit for bit as the base build, the others with fused quotients and inline
// approximations of sin, tanh and atan. The antialiased kernels run one
// sample at a time with fused multiply-adds; the AVX-512 build hands out this
// build's Sine and Rational ones.
#include "dsp/simd/waveshapers/WaveshaperBuilds.h"
#include "dsp/simd/waveshapers/WaveshaperLanesAvx2.h"
#include "dsp/simd/waveshapers/WaveshaperWideBody.h"

namespace SimdKernels {

namespace {
using Lanes = Lanes8;
}  // namespace

#define VEXHOLT_WAVESHAPER_LANES Lanes8, Lanes4
VEXHOLT_WAVESHAPER_WIDE_BUILD(Avx2, WaveshaperSineAntialiased_Avx2, WaveshaperRationalAntialiased_Avx2)
VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED(Sine, Avx2)
VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED(Rational, Avx2)
#undef VEXHOLT_WAVESHAPER_LANES

}  // namespace SimdKernels
