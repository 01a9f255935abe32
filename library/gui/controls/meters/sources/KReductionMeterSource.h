#pragma once
// KReductionMeterSource: a meter of gain reduction. It is fed gains (at most
// 1) and keeps reduction factors (1 / gain, at least 1; a gain of 0 counts
// as 1e-5); its getters answer gains again, 1 meaning no reduction. A
// block's value is its smallest gain, the combined value the channel that
// reduces most.
#include "gui/controls/meters/sources/KChannelMeterSource.h"

class KReductionMeterSource : public KChannelMeterSource {
public:
    using KChannelMeterSource::KChannelMeterSource;

    double ToScale(double x) const override;
    // (D - 20 log10 x) / D with D the owner's decibel range.
    double ToHistory(double x) const override;
    double GetRms() const override;
    double GetPeak() const override;
    double GetMaximum() const override;
    double GetChannelRms(int32_t i) const override;
    double GetChannelPeak(int32_t i) const override;
    double GetChannelMaximum(int32_t i) const override;
    double SetValue(double gain) override;

protected:
    double MeasureChannel(int32_t i, const float* samples, int32_t count) const override;
    void StoreChannelValue(int32_t i, double gain, int32_t count) override;
    bool CombinedPrefers(double a, double b) const override { return b < a; }
};
