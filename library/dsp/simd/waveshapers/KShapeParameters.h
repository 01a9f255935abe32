#pragma once
// The parameter block that every waveshaper kernel reads, and the per-channel
// memory of the antialiased kernels. KShapeFunction (dsp) starts with a
// KShapeParameters, so a kernel can be handed the shape's parameters directly.
#include <cstdint>

struct KShapeParameters {
    float Mix = 1.0f;            // wet share: 1 = fully shaped, 0 = dry
    float Amount = 0.0f;         // knee threshold a (knee variants)
    float EvenHarmonics = 0.0f;  // weight E of the even-harmonic term
    uint32_t ShapeType = 0xFFFFFFFFu;
    uint8_t Antialiased = 1;
    uint8_t Normalize = 1;
    float CurveHeight = 0.0f;      // OutputScale * c(InputScale * (1 - a))
    float Gain = 0.0f;             // output gain G
    float SaturationLevel = 0.0f;  // output magnitude L at |x| >= 1
    float InputScale = 0.0f;       // k0 = K / (1 - a)
    float OutputScale = 0.0f;      // k1 = S * (1 - a)
    float InverseSpan = 0.0f;      // 1 / (1 - a), capped at 100000
};

// One channel's memory of the antialiased kernels; zero at a stream start.
struct KShapeState {
    double PreviousInput = 0.0;     // scaled input b of the previous sample
    double PreviousIntegral = 0.0;  // antiderivative F(b) of the previous sample
    double PreviousOutput = 0.0;    // previous mean value
};

// A waveshaper block kernel: (parameters, channel state, in, out, count).
// In and out may be the same array; count <= 0 does nothing.
using WaveshaperKernel = void (*)(const KShapeParameters* shape, KShapeState* state, const float* in, float* out,
                                  int32_t count);

// A waveshaper glide kernel: (parameters, in, mix, even, out, count). Sample
// i is shaped with the wet share mix[i] and the even-harmonic weight even[i]
// in place of the parameters' Mix and EvenHarmonics, the even-harmonic term
// always taken (as the one-sample operation takes it, whatever its weight).
// In and out may be the same array; count <= 0 does nothing.
using WaveshaperGlideKernel = void (*)(const KShapeParameters* shape, const float* in, const float* mix,
                                       const float* even, float* out, int32_t count);

// A waveshaper kernel over several channels: (parameters, channel states one
// per channel, inputs, outputs, count, channels), each channel exactly as the
// one-channel kernel it was selected beside would shape it. A channel's input
// and output may be the same array; channels must not share arrays otherwise.
// count <= 0 or channels <= 0 does nothing.
using WaveshaperChannelsKernel = void (*)(const KShapeParameters* shape, KShapeState* states, const float* const* in,
                                          float* const* out, int32_t count, int32_t channels);
