#include "gui/controls/meters/sources/KChannelMeterSource.h"

void KChannelMeterSource::SetChannels(int32_t count, double responseLength) {
    KMeterSource::SetChannels(count, responseLength);
    states_.resize(static_cast<std::size_t>(channels_));
    for (KMeterChannelState& state : states_) {
        state.attack = combined_.attack;
        state.decay = combined_.decay;
        state.holdLength = combined_.holdLength;
        if (state.history.Position() > 0) state.history.Free();
    }
}

void KChannelMeterSource::Reset() {
    KMeterSource::Reset();
    for (KMeterChannelState& state : states_) {
        state.maximum = defaultValue_;
        state.meanSquare = 0.0;
        state.peak = 0.0;
        state.holdCounter = 0;
    }
}

void KChannelMeterSource::ClearHistory() {
    KMeterSource::ClearHistory();
    for (KMeterChannelState& state : states_) state.history.Fill(defaultValue_);
}

void KChannelMeterSource::RebaseHistory(int32_t position) {
    KMeterSource::RebaseHistory(position);
    for (KMeterChannelState& state : states_) {
        state.pending = false;
        state.history.Rebase(position);
    }
}

void KChannelMeterSource::EvaluateBlock(const float* const* pointers, int32_t count, int32_t channels) {
    if (channels < 1) return;
    double combined = 0.0;
    for (int32_t i = 0; i < channels; ++i) {
        const double value = MeasureChannel(i, pointers != nullptr ? pointers[i] : nullptr, count);
        StoreChannelValue(i, value, count);
        if (i == 0 || CombinedPrefers(combined, value)) combined = value;
    }
    SetValue(combined);
}
