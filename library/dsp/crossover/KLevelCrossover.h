#pragma once
// The level band split: band b of N passes a sample whose level track value
// x (dB) lies between its edges and falls off by the slope s (dB per dB)
// beyond them; the edges of a threshold t lie at t -+ 6 / s, so the two
// neighbouring bands overlap around it.
#include <array>
#include <cstdint>

class KLevelCrossover {
public:
    static constexpr int32_t kMaxBands = 8;

    // bands - 1 thresholds in dB, slope s (its magnitude is used).
    void Setup(int32_t bands, const double* thresholds, double slope);
    // The linear gain of band b for a track value x.
    float BandGain(int32_t b, float x) const;
    // out = in x BandGain(b, track[i]), per sample; one band copies.
    void ApplyBandGain(int32_t b, const float* in, float* out, int32_t n, const float* track) const;

    int32_t GetBandCount() const { return bands_; }
    double Lower(int32_t k) const { return lower_[static_cast<std::size_t>(k)]; }
    double Upper(int32_t k) const { return upper_[static_cast<std::size_t>(k)]; }
    double GetSlope() const { return slope_; }

private:
    int32_t bands_ = 0;
    std::array<double, kMaxBands> lower_{};
    std::array<double, kMaxBands> upper_{};
    double slope_ = 0.0;
};
