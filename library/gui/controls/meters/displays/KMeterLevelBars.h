#pragma once
// The bars of a meter value display: per channel a level bar and a peak bar,
// in a set of two-level bars, a set of three-level bars, or both. The
// reduction form hangs the level bar from the top of the range down to the
// level and shows the peak as a thin line; the rising form grows the level
// bar from the range's low end.
#include "gui/controls/meters/KMeterBar.h"

#include <memory>
#include <vector>

class KMeterLevelBars {
public:
    // A value at or above 1 shows as this (over the top).
    static constexpr double kOver = 1.01;

    // channels pairs of bars in the sets asked for.
    KMeterLevelBars(int32_t channels, bool twoLevel, bool threeLevel);

    // Thresholds: q2 splits the two-level bars, q1 and q2 the three-level ones.
    double q1 = 0.25;
    double q2 = 0.5;

    void SetReductionLevels(int32_t channel, double level, double peak);
    void SetRisingLevels(int32_t channel, double level, double peak);

    // Bar pairs of a channel (null where the set is absent or the channel unknown).
    KTwoLevelMeterBar* TwoLevel(int32_t channel, bool peak) const;
    KThreeLevelMeterBar* ThreeLevel(int32_t channel, bool peak) const;

private:
    template <typename Bar>
    struct Pair {
        Bar level;
        Bar peak;
    };
    void SetThresholds(int32_t channel);

    std::vector<std::unique_ptr<Pair<KTwoLevelMeterBar>>> two_;
    std::vector<std::unique_ptr<Pair<KThreeLevelMeterBar>>> three_;
};
