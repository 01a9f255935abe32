// Base build of the seven antialiased waveshaper kernels: each output is the
// mean of the curve between the previous and the current input, from the
// curve's closed-form antiderivative. One sample at a time; the channel's
// memory is held locally during the block and written back at its end.
#include "dsp/simd/waveshapers/WaveshaperBuilds.h"
#include "dsp/simd/waveshapers/WaveshaperMath.h"

using namespace waveshaper;

namespace SimdKernels {

namespace {

template <int C>
void AntialiasedBlock(const KShapeParameters* shape, KShapeState* state, const float* in, float* out, int32_t count) {
    double prevInput = state->PreviousInput;
    double prevIntegral = state->PreviousIntegral;
    double prevOutput = state->PreviousOutput;
    const KShapeParameters p = *shape;
    for (int32_t i = 0; i < count; ++i) {
        const float x = in[i];
        const double v = AntialiasedMean<C>(prevInput, prevIntegral, prevOutput, x);
        out[i] = AntialiasedFinish(p, x, v);
    }
    state->PreviousInput = prevInput;
    state->PreviousIntegral = prevIntegral;
    state->PreviousOutput = prevOutput;
}

}  // namespace

#define VEXHOLT_WAVESHAPER_ANTIALIASED(Name)                                                                       \
    void Waveshaper##Name##Antialiased_Sse(const KShapeParameters* p, KShapeState* s, const float* in, float* out, \
                                           int32_t n) {                                                            \
        AntialiasedBlock<Name>(p, s, in, out, n);                                                                  \
    }

VEXHOLT_WAVESHAPER_ANTIALIASED(Sine)
VEXHOLT_WAVESHAPER_ANTIALIASED(Cubic)
VEXHOLT_WAVESHAPER_ANTIALIASED(Parabola)
VEXHOLT_WAVESHAPER_ANTIALIASED(Rational)
VEXHOLT_WAVESHAPER_ANTIALIASED(Tanh)
VEXHOLT_WAVESHAPER_ANTIALIASED(Pade)
VEXHOLT_WAVESHAPER_ANTIALIASED(Atan)

#undef VEXHOLT_WAVESHAPER_ANTIALIASED

}  // namespace SimdKernels
