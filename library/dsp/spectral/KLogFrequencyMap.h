#pragma once
// KLogFrequencyMap: a grid of display points spaced evenly on a logarithmic
// frequency axis, and the fractional FFT bin of every point for an FFT size
// and sample rate. Below the transition index neighbouring points lie within
// one bin of each other (a display reads them by interpolation); from it on
// they are more than one bin apart. The bin limit is how many bins such a
// reader needs.
#include <cstdint>
#include <vector>

class KLogFrequencyMap {
public:
    // points >= 2 and both frequencies > 0 (otherwise the grid is emptied).
    // Nothing changes when all three are as before (within 1e-10).
    void SetGrid(int32_t points, double lowHz, double highHz);
    // SetGrid, then the bin positions for an FFT of fftSize samples at
    // sampleRate (kept when grid, size and rate are as before). Returns the
    // bin limit.
    int32_t Setup(int32_t fftSize, int32_t points, double sampleRate, double lowHz, double highHz);

    int32_t PointCount() const { return static_cast<int32_t>(grid_.size()); }
    const std::vector<float>& Grid() const { return grid_; }
    const std::vector<float>& Positions() const { return positions_; }
    double PointsPerDecade() const { return pointsPerDecade_; }
    double LowHz() const { return lowHz_; }
    double HighHz() const { return highHz_; }
    int32_t TransitionIndex() const { return transition_; }
    int32_t BinLimit() const { return binLimit_; }
    int32_t FftSize() const { return fftSize_; }
    double SampleRate() const { return sampleRate_; }
    // Scratch of FFT size / 2 floats for the reader of the map.
    std::vector<float>& Work() { return work_; }

private:
    std::vector<float> grid_;
    int32_t points_ = 0;
    double lowHz_ = 0.0;
    double highHz_ = 0.0;
    double logLow_ = 0.0;
    double logHigh_ = 0.0;
    double pointsPerDecade_ = 0.0;
    std::vector<float> work_;
    std::vector<float> positions_;
    int32_t transition_ = 0;
    int32_t binLimit_ = 0;
    int32_t fftSize_ = 0;
    double sampleRate_ = 0.0;
    bool gridChanged_ = true;
};
