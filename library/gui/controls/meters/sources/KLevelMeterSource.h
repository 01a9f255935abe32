#pragma once
// KLevelMeterSource: a meter of levels; a block's value is its largest sample,
// the combined value the largest channel's.
#include "gui/controls/meters/sources/KChannelMeterSource.h"

class KLevelMeterSource : public KChannelMeterSource {
public:
    using KChannelMeterSource::KChannelMeterSource;

    double GetPeak() const override;
    double GetChannelRms(int32_t i) const override;
    double GetChannelPeak(int32_t i) const override;
    double GetChannelMaximum(int32_t i) const override;

protected:
    double MeasureChannel(int32_t i, const float* samples, int32_t count) const override;
    void StoreChannelValue(int32_t i, double value, int32_t count) override;
    bool CombinedPrefers(double a, double b) const override { return b > a; }
};
