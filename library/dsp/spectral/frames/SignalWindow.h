#pragma once
// One tapering window of N float samples with the two sums its users
// normalise by. Nine shapes, selected by a type code:
//   0 Rectangular, 1 Hamming, 2 Hann, 3 Blackman, 4 Cosine, 5 Lanczos,
//   6 Bartlett, 7 Gauss, 8 Kaiser.
// The window is regenerated only when asked (Generate) or when its type or
// size changes (Update); readers use the samples and sums directly.
#include "dsp/support/KFloatArray.h"

#include <cstdint>

// Modified Bessel function of the first kind, order 0 (series, at most 26 terms).
double BesselI0(double x);

class SignalWindow {
public:
    enum Type : std::uint32_t {
        kRectangular = 0,
        kHamming = 1,
        kHann = 2,
        kBlackman = 3,
        kCosine = 4,
        kLanczos = 5,
        kBartlett = 6,
        kGauss = 7,
        kKaiser = 8,
    };
    static constexpr std::uint32_t kTypeCount = 9;
    static constexpr double kDefaultKaiserAttenuation = 170.0;

    // No samples, type Hann, size 0, sums 0, Kaiser attenuation 170 dB.
    SignalWindow() = default;
    SignalWindow(const SignalWindow&) = delete;
    SignalWindow& operator=(const SignalWindow&) = delete;

    // Regenerates the window unconditionally. A type above 8 (a negative code
    // passed as unsigned included) throws KException "Unknown signal window
    // type." (code 0) before anything changes. A size below 1 leaves an empty
    // window with both sums 0. With `complementary`, the first floor(N/2)
    // samples become 1 minus the samples half a window later, so the halves
    // sum to exactly 1 at an overlap of one half.
    void Generate(int size, std::uint32_t type, bool complementary);

    // Generate, but only when the type or the size differs from the stored
    // ones. The Kaiser attenuation or the complementary flag alone does not
    // regenerate.
    void Update(int size, std::uint32_t type, bool complementary);

    // Frees the samples; the window is empty (size 0, sums 0).
    void Free();

    const float* Samples() const { return samples_.Data(); }
    float* Samples() { return samples_.Data(); }
    std::uint32_t GetType() const { return type_; }
    std::uint32_t GetSize() const { return size_; }
    int Count() const { return samples_.Count(); }
    int Capacity() const { return samples_.Capacity(); }
    float GetSum() const { return sum_; }
    float GetSumOfSquares() const { return sumOfSquares_; }

    // Display name of a type code ("Rectangular" ... "Kaiser"), or nullptr
    // for an unknown code.
    static const char* TypeName(std::uint32_t type);

    // Stop-band attenuation in dB from which the Kaiser shape derives beta.
    double GetKaiserAttenuation() const { return kaiserAttenuation_; }
    void SetKaiserAttenuation(double decibels) { kaiserAttenuation_ = decibels; }
    // Beta of the Kaiser shape for an attenuation: 0 below 20 dB, else
    // 0.1102 (A - 8.7).
    static double KaiserBeta(double attenuation);

private:
    KFloatArray samples_;  // count = size
    std::uint32_t type_ = kHann;
    std::uint32_t size_ = 0;
    float sum_ = 0.0f;
    float sumOfSquares_ = 0.0f;
    double kaiserAttenuation_ = kDefaultKaiserAttenuation;
};
