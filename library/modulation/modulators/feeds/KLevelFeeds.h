#pragma once
// The level feeds of a modulator's meters: the paired feed with a level
// source that holds its peaks and lets its levels fall, on a decibel or a
// linear scale, and the plain channel meter as its first display (the
// paired feed turns its first display into a meter of its own). Everything
// else, the menu through the first display included, is the paired feed's.
#include "plugin/meters/KDualMeterFeed.h"

class KHeldLevelFeed : public KDualMeterFeed {
public:
    KHeldLevelFeed(KMeterFactory& factory, KLevelSourceScale scale) : KDualMeterFeed(factory), scale_(scale) {}

    void Create(const KString& name, const KString& sourceName) override;

private:
    KLevelSourceScale scale_;
};

// -80 dB .. 0 dB over the meter.
class KDecibelLevelFeed final : public KHeldLevelFeed {
public:
    explicit KDecibelLevelFeed(KMeterFactory& factory) : KHeldLevelFeed(factory, KLevelSourceScale::Decibels) {}
};

// Levels as they are.
class KLinearLevelFeed final : public KHeldLevelFeed {
public:
    explicit KLinearLevelFeed(KMeterFactory& factory) : KHeldLevelFeed(factory, KLevelSourceScale::Linear) {}
};
