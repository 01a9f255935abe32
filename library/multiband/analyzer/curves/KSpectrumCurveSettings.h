#pragma once
// KSpectrumCurveSettings: how a spectrum graph (or the sonogram) processes
// the analyzer's 1024-point curve before painting it: tilt in dB per octave,
// gain, smoothing through the analyzer's bank, and grouping into 30 or 10
// bands. Each member points at a value the analyzer keeps; an unset member
// reads as 0 or false and its step is skipped.
#include <cstdint>

class KSpectrumSmoother;

class KSpectrumCurveSettings {
public:
    static constexpr int32_t kPoints = 1024;

    virtual ~KSpectrumCurveSettings() = default;
    virtual double GetSlope() const { return slope != nullptr ? *slope : 0.0; }
    virtual double GetGain() const { return gain != nullptr ? *gain : 0.0; }
    virtual double GetDeharmonize() const { return deharmonize != nullptr ? *deharmonize : 0.0; }
    virtual bool GetNormalize() const { return normalize != nullptr && *normalize; }

    // Tilt, gain, smoothing and bands on kPoints points in place.
    void Process(float* curve) const;

    const double* slope = nullptr;
    const double* gain = nullptr;
    const double* deharmonize = nullptr;
    KSpectrumSmoother* smoother = nullptr;
    const int32_t* viewType = nullptr;  // 0 continuous, 1 thirty bands, 2 ten bands
    const bool* maximizedSmoothing = nullptr;
    const bool* normalize = nullptr;
    const bool* normalizeAbove0 = nullptr;
    const float* commonPeak = nullptr;
    const bool* useCommonPeak = nullptr;
};

namespace spectrumcurve {

// Amplitudes to dB in place, 1e-10 (-200 dB) at the least.
void AmplitudeToDecibels(float* curve, int32_t count);
// dB to display levels 0..1 against a (negative) floor: 0 dB gives 1, the floor 0.
void DecibelsToLevels(float* curve, int32_t count, double floorDb);

// How a painter reads a level between display points, chosen by the
// points per pixel.
struct Resampler {
    enum Kind : int32_t { Linear = 0, MaxOfTwo = 1, WindowMax = 2 };
    Kind kind = Linear;
    int32_t halfWidth = 0;
};
// E = (xmax - xmin) x 1024 / (right - left + 1): up to 1 (or not a number)
// linear, up to 3 the larger neighbour, beyond the window maximum of half
// width trunc(E) / 2.
Resampler ChooseResampler(double xmin, double xmax, int32_t left, int32_t right);
// The level at x (0..1) of kPoints levels.
float ReadLevel(const float* levels, double x, const Resampler& resampler);

}  // namespace spectrumcurve
