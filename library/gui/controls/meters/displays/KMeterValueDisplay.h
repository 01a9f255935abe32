#pragma once
// KMeterValueDisplay: the value display of a meter: the source's value per
// channel shown as level and peak bars (KMeterLevelBars), in the reduction
// form (bars hanging from the top) or the rising form.
#include "gui/controls/meters/displays/KMeterLevelBars.h"
#include "gui/controls/meters/displays/KValueDisplay.h"

class KMeterValueDisplay : public KValueDisplay {
public:
    KMeterValueDisplay(const KString& name, int32_t channels, bool reduction)
        : KValueDisplay(name), bars_(channels, true, false), reduction_(reduction) {}

    void SetChannelLevels(int32_t channel, double level, double peak) {
        if (reduction_)
            bars_.SetReductionLevels(channel, level, peak);
        else
            bars_.SetRisingLevels(channel, level, peak);
    }
    KMeterLevelBars& Bars() { return bars_; }

private:
    KMeterLevelBars bars_;
    bool reduction_;
};
