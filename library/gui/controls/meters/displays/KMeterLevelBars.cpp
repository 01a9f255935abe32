#include "gui/controls/meters/displays/KMeterLevelBars.h"

namespace {

// Values just below 1 count as 1, which shows as over.
double Shown(double value) { return value + 1e-10 < 1.0 ? value : KMeterLevelBars::kOver; }

// The style colours of the reduction form: index 2 over 1 (and 4 between).
void ReductionColours(KTwoLevelMeterBar& bar) {
    bar.colorIndex[0] = 2;
    bar.colorIndex[1] = 1;
    bar.colorOverride[0] = bar.colorOverride[1] = 0x00000000u;
}

void ReductionColours(KThreeLevelMeterBar& bar) {
    bar.colorIndex[0] = 2;
    bar.colorIndex[1] = 4;
    bar.colorIndex[2] = 1;
    bar.colorOverride[0] = bar.colorOverride[1] = bar.colorOverride[2] = 0x00000000u;
}

void SetIfDifferent(KMeterBarSource& source, double value) {
    if (source.Get() != value) source.Set(value);
}

}  // namespace

KMeterLevelBars::KMeterLevelBars(int32_t channels, bool twoLevel, bool threeLevel) {
    for (int32_t c = 0; c < channels; ++c) {
        if (twoLevel) two_.push_back(std::make_unique<Pair<KTwoLevelMeterBar>>());
        if (threeLevel) three_.push_back(std::make_unique<Pair<KThreeLevelMeterBar>>());
    }
}

KTwoLevelMeterBar* KMeterLevelBars::TwoLevel(int32_t channel, bool peak) const {
    if (channel < 0 || channel >= static_cast<int32_t>(two_.size())) return nullptr;
    return peak ? &two_[channel]->peak : &two_[channel]->level;
}

KThreeLevelMeterBar* KMeterLevelBars::ThreeLevel(int32_t channel, bool peak) const {
    if (channel < 0 || channel >= static_cast<int32_t>(three_.size())) return nullptr;
    return peak ? &three_[channel]->peak : &three_[channel]->level;
}

void KMeterLevelBars::SetThresholds(int32_t channel) {
    for (bool peak : {false, true}) {
        if (KTwoLevelMeterBar* bar = TwoLevel(channel, peak)) bar->threshold[0] = q2;
        if (KThreeLevelMeterBar* bar = ThreeLevel(channel, peak)) {
            bar->threshold[0] = q1;
            bar->threshold[1] = q2;
        }
    }
}

void KMeterLevelBars::SetReductionLevels(int32_t channel, double level, double peak) {
    SetThresholds(channel);
    level = Shown(level);
    peak = Shown(peak);
    const double peakTop = peak + 1e-5;
    if (KTwoLevelMeterBar* bar = TwoLevel(channel, false)) {
        ReductionColours(*bar);
        SetIfDifferent(bar->highSource, kOver);
        bar->lowSource.Set(level);
    }
    if (KThreeLevelMeterBar* bar = ThreeLevel(channel, false)) {
        ReductionColours(*bar);
        bar->highSource.Set(kOver);
        bar->lowSource.Set(level);
    }
    if (KTwoLevelMeterBar* bar = TwoLevel(channel, true)) {
        ReductionColours(*bar);
        bar->lowSource.Set(peak);
        SetIfDifferent(bar->highSource, peakTop);
    }
    if (KThreeLevelMeterBar* bar = ThreeLevel(channel, true)) {
        ReductionColours(*bar);
        bar->lowSource.Set(peak);
        bar->highSource.Set(peakTop);
    }
}

void KMeterLevelBars::SetRisingLevels(int32_t channel, double level, double peak) {
    SetThresholds(channel);
    for (KMeterBar* bar :
         {static_cast<KMeterBar*>(TwoLevel(channel, false)), static_cast<KMeterBar*>(ThreeLevel(channel, false))})
        if (bar != nullptr) bar->highSource.Set(level);
    for (KMeterBar* bar :
         {static_cast<KMeterBar*>(TwoLevel(channel, true)), static_cast<KMeterBar*>(ThreeLevel(channel, true))})
        if (bar != nullptr) {
            bar->lowSource.Set(peak);
            bar->highSource.Set(peak + 1e-5);
        }
}
