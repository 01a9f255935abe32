// Base build of the seven antialiased waveshaper kernels: each output is the
// mean of the curve between the previous and the current input, from the
// curve's closed-form antiderivative. One sample at a time.
#include "dsp/simd/waveshapers/WaveshaperBuilds.h"
#include "dsp/simd/waveshapers/WaveshaperMath.h"

using namespace waveshaper;

namespace SimdKernels {

namespace {

// The closed forms and the output blend as the one-sample operations have them.
struct BaseForms {
    template <int C>
    static double Antiderivative(double x, double u) {
        return waveshaper::Antiderivative<C>(x, u);
    }
    static float Finish(const KShapeParameters& p, float x, double mean) { return AntialiasedFinish(p, x, mean); }
};

}  // namespace

#define VEXHOLT_WAVESHAPER_ANTIALIASED(Name)                                                                       \
    void Waveshaper##Name##Antialiased_Sse(const KShapeParameters* p, KShapeState* s, const float* in, float* out, \
                                           int32_t n) {                                                            \
        AntialiasedRun<BaseForms, Name>(p, s, in, out, n);                                                         \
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
