#pragma once
// KLFOTriggerGate: the audio trigger of an envelope modulator. Its levels
// (linear amplitude, one per sample) open a closed gate at the first sample
// above "Threshold on" and close an open one at the first sample below
// "Threshold off" (both strictly); one change per scan, so the envelope
// sees at most one start or release per block. No heap call.
#include <cstdint>

class KLFOTriggerGate {
public:
    // Thresholds in dB (non-finite ones leave the gate as it was).
    void SetThresholds(double onDb, double offDb);
    // True when levels[0..count) change the gate from open (or closed).
    bool Scan(const float* levels, int32_t count, bool open) const;

    double GetOnLevel() const { return on_; }
    double GetOffLevel() const { return off_; }

private:
    double on_ = 0.01;
    double off_ = 0.001;
};
