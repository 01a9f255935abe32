#pragma once
// The panorama and mid/side band split: band b takes the left (or mid)
// channel times a first weight and the right (or side) channel times a
// second weight; each weight set sums to 1 (0.5 for mid/side, whose bands are
// turned back into left = mid + side and right = mid - side), so the bands add
// up to the input. A set-up with an unchanged band count fades each band from
// its old weights to the new ones over its next block.
#include <array>
#include <cstdint>

class KPanoramaCrossover {
public:
    static constexpr int32_t kMaxBands = 8;

    // positions: bands - 1 values, band boundaries from left (0) to right (1).
    void Setup(int32_t bands, const double* positions, bool midSide);
    // Forget the recorded band count and any pending fade.
    void Reset();
    // Band b of one block; in place allowed.
    void ProcessBand(int32_t b, const float* inL, const float* inR, float* outL, float* outR, int32_t n);

    int32_t GetBandCount() const { return bands_; }
    bool IsMidSide() const { return midSide_; }
    double FirstWeight(int32_t b) const { return first_[static_cast<std::size_t>(b)]; }
    double SecondWeight(int32_t b) const { return second_[static_cast<std::size_t>(b)]; }
    bool IsFading(int32_t b) const { return fade_[static_cast<std::size_t>(b)] != 0; }

private:
    int32_t bands_ = 0;
    bool midSide_ = false;
    std::array<uint8_t, kMaxBands> fade_{};
    std::array<double, kMaxBands> first_{};
    std::array<double, kMaxBands> second_{};
    std::array<double, kMaxBands> previousFirst_{};
    std::array<double, kMaxBands> previousSecond_{};
};
