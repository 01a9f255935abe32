#pragma once
// Level sources of modulator meters. Beside the plain level source's mean
// square they keep, per channel, the maximum, a mean square that falls by the
// channel's decay over each block unless the block is louder, and a held
// peak that a quieter block replaces only once the hold length has passed.
//   KLinearLevelSource   shows levels as they are (0..1)
//   KDecibelLevelSource  shows -80 dB .. 0 dB as 0..1
#include "gui/controls/meters/sources/KLevelMeterSource.h"

class KHeldLevelMeterSource : public KLevelMeterSource {
public:
    using KLevelMeterSource::KLevelMeterSource;

protected:
    void StoreChannelValue(int32_t i, double value, int32_t count) override;
};

class KLinearLevelSource final : public KHeldLevelMeterSource {
public:
    using KHeldLevelMeterSource::KHeldLevelMeterSource;
};

class KDecibelLevelSource final : public KHeldLevelMeterSource {
public:
    using KHeldLevelMeterSource::KHeldLevelMeterSource;

    // 20 log10(level) / 80 + 1, levels floored at 1e-20 (silence reads -4).
    double ToScale(double level) const override;
};
