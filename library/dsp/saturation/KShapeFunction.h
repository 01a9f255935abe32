#pragma once
// A configured saturation curve: Setup derives every constant of the chosen
// curve and installs the matching per-sample operations and block kernel;
// ProcessChannel and Process then shape blocks with a dry/wet mix, an input
// gain and an even-harmonic weight that may glide across the block.
#include "dsp/saturation/SaturationAntialiasing.h"
#include "dsp/simd/waveshapers/KShapeParameters.h"

#include <cmath>
#include <cstdint>

class KShapeFunction {
public:
    using SampleOperation = float (*)(const KShapeFunction& shape, KShapeState* state, float x);
    using BlockOperation = void (*)(const KShapeFunction& shape, KShapeState* state, const float* in, float* out,
                                    int32_t count);

    // Leading fields: the kernels read these (and only these).
    KShapeParameters Parameters;

    // Filled by Setup. ProcessSample: the whole per-sample transfer with sign,
    // even harmonics and mix. CurveValue: the bare curve (antialiased: the
    // mean, advancing the state). ProcessBlock: a scalar block form.
    // ShapeKernel: the block kernel of the selected variant. GlideKernel:
    // its glide kernel (ProcessSample over runs of samples with their own
    // mix and even-harmonic weight), or nullptr where ProcessSample itself
    // runs (antialiased: it carries the channel's memory; pass-through).
    // ChannelsKernel: ShapeKernel over several channels, bit for bit.
    SampleOperation ProcessSample = nullptr;
    SampleOperation CurveValue = nullptr;
    BlockOperation ProcessBlock = nullptr;
    WaveshaperKernel ShapeKernel = nullptr;
    WaveshaperGlideKernel GlideKernel = nullptr;
    WaveshaperChannelsKernel ChannelsKernel = nullptr;

    // Type 0, amount 0, normalising, not antialiased.
    KShapeFunction();

    // type: 0..8 (above 8: pass-through); amount: knee threshold 0..1.
    // Antialiasing takes effect only with antialias set, the process-wide
    // SaturationAntialiasing switch on, amount <= 1e-8 and type < 7.
    // Unchanged settings return at once (inline: engines call it every block).
    void Setup(uint32_t type, double amount, bool normalize, bool antialias) {
        const KShapeParameters& p = Parameters;
        const bool antialiasing = antialias && SaturationAntialiasing.load(std::memory_order_relaxed) != 0 &&
                                  amount <= kNegligibleAmount && static_cast<int32_t>(type) < 7;
        if (type == p.ShapeType && static_cast<uint8_t>(antialiasing) == p.Antialiased &&
            static_cast<uint8_t>(normalize) == p.Normalize &&
            std::fabs(static_cast<double>(p.Amount) - static_cast<double>(static_cast<float>(amount))) <
                kUnchangedAmount)
            return;
        Configure(type, amount, normalize, antialiasing);
    }

    // An amount up to this has no knee; settings closer than kUnchangedAmount
    // to the current ones count as the same.
    static constexpr double kNegligibleAmount = 1e-8;
    static constexpr double kUnchangedAmount = 1e-10;

    // One channel. A mix step below 1e-10 runs the block kernel with the mix
    // fixed; otherwise the mix glides per sample (and Mix keeps the last one).
    void ProcessChannel(KShapeState* state, const float* in, float* out, int32_t count, double mixStart,
                        double mixStep);

    // Several channels (arrays of channel pointers; states one per channel).
    // ramp: mix, gain and even-harmonic weight glide per sample; otherwise the
    // input gain (ramped or constant) is applied to the outputs and the kernel
    // runs on them in place. The result always ends in the outputs. Inline:
    // the engines call it every block, and a shape at rest with no gain only
    // runs the kernel over each channel.
    void Process(KShapeState* states, const float* const* inputs, float* const* outputs, int32_t count,
                 int32_t channels, bool ramp, double mixStart, double mixStep, double gainStart, double gainStep,
                 double evenStart, double evenStep) {
        if (ramp) {
            ProcessGliding(states, inputs, outputs, count, channels, mixStart, mixStep, gainStart, gainStep, evenStart,
                           evenStep);
            return;
        }
        Parameters.Mix = static_cast<float>(mixStart);
        Parameters.EvenHarmonics = static_cast<float>(evenStart);
        // The gain is the same for every channel: decided once.
        if (Gains(gainStart, gainStep)) {
            ProcessGained(states, inputs, outputs, count, channels, gainStart, gainStep);
            return;
        }
        // No gain: the kernel reads the input itself (what a copy and the
        // kernel in place would give), all channels in one call.
        ChannelsKernel(&Parameters, states, inputs, outputs, count, channels);
    }
    // Whether Process with these settings runs the kernel alone (no glide,
    // no input gain), which a caller whose settings rest may note once.
    static bool KernelOnly(bool ramp, double gainStart, double gainStep) {
        return !ramp && !Gains(gainStart, gainStep);
    }
    // Process for settings KernelOnly accepts, when the last Process had the
    // same mix and even-harmonic weight (they stay in Parameters): the
    // kernel alone, without the questions.
    void ProcessKernel(KShapeState* states, const float* const* inputs, float* const* outputs, int32_t count,
                       int32_t channels) {
        ChannelsKernel(&Parameters, states, inputs, outputs, count, channels);
    }

private:
    // An input gain to apply: ramped, or constant away from 1.
    static bool Gains(double gainStart, double gainStep) {
        return std::fabs(gainStep) >= kUnchangedAmount || !(std::fabs(gainStart - 1.0) < kUnchangedAmount);
    }
    // Process's roads that take more than the kernel: the gliding one, and
    // the input gain (ramped when gainStep is not negligible) applied to the
    // outputs before the kernel runs on them in place.
    void ProcessGliding(KShapeState* states, const float* const* inputs, float* const* outputs, int32_t count,
                        int32_t channels, double mixStart, double mixStep, double gainStart, double gainStep,
                        double evenStart, double evenStep);
    void ProcessGained(KShapeState* states, const float* const* inputs, float* const* outputs, int32_t count,
                       int32_t channels, double gainStart, double gainStep);
    // Setup's work when a setting moved (antialiasing as Setup decided it).
    void Configure(uint32_t type, double amount, bool normalize, bool antialiasing);
    // Process's gliding form: one channel sample by sample through
    // ProcessSample, or all channels through the glide kernel in runs (the
    // same values).
    void RampChannel(KShapeState* state, const float* in, float* out, int32_t count, double mixStart, double mixStep,
                     double gainStart, double gainStep, double evenStart, double evenStep);
    void GlideChannels(const float* const* inputs, float* const* outputs, int32_t count, int32_t channels,
                       double mixStart, double mixStep, double gainStart, double gainStep, double evenStart,
                       double evenStep);
};
