#pragma once
// KChannelMeterSource: a meter source that also keeps a value state per
// channel; the level and reduction kinds derive from it. A block is measured
// channel by channel (MeasureChannel), stored per channel
// (StoreChannelValue), and the channels' combined value goes to SetValue.
#include "gui/controls/meters/sources/KMeterSource.h"

class KChannelMeterSource : public KMeterSource {
public:
    using KMeterSource::KMeterSource;

    void SetChannels(int32_t count, double responseLength) override;
    void Reset() override;
    void ClearHistory() override;
    void RebaseHistory(int32_t position) override;

    const KMeterChannelState* ChannelState(int32_t i) const {
        return i >= 0 && i < static_cast<int32_t>(states_.size()) ? &states_[i] : nullptr;
    }

protected:
    // The value of channel i over the block (samples null: none given).
    virtual double MeasureChannel(int32_t i, const float* samples, int32_t count) const = 0;
    virtual void StoreChannelValue(int32_t i, double value, int32_t count) = 0;
    // Which of two channel values stands for the block: true when b replaces a.
    virtual bool CombinedPrefers(double a, double b) const = 0;
    void EvaluateBlock(const float* const* pointers, int32_t count, int32_t channels) override;

    std::vector<KMeterChannelState> states_;
};
