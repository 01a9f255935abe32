#include "dsp/eq/processing/KEqCompressorProcessing.h"

#include <algorithm>
#include <cstring>

#include "dsp/eq/processing/KEqBlockProcessor.h"

void KEqCompressorProcessing::Setup(int32_t bands, int32_t channels, double rate) {
    const int32_t n = std::max(channels, 1);
    cascade_.Setup(bands, n);
    states_.resize(static_cast<size_t>(n));
    pointers_.resize(static_cast<size_t>(n));
    for (size_t c = 0; c < states_.size(); ++c) {
        if (!states_[c]) states_[c] = std::make_unique<KEqChannelState>();
        states_[c]->Setup(cascade_.Capacity(), KEqCascade::kReservedBiquads, rate);
        cascade_.ResetChannelDynamics(*states_[c]);
        pointers_[c] = states_[c].get();
    }
}

bool KEqCompressorProcessing::Process(const float* const* input, const float* const* sideChain, float* const* output,
                                      int32_t frames, int32_t channels) {
    const int32_t run = std::min(channels, ChannelCount());
    for (int32_t c = run; c < channels; ++c)
        if (input[c] != output[c]) std::memcpy(output[c], input[c], sizeof(float) * static_cast<size_t>(frames));
    if (run <= 0) return false;
    return KEqBlockProcessor::Process(cascade_, pointers_.data(), input, sideChain, output, frames, run);
}

void KEqCompressorProcessing::ResetChannels() {
    for (auto& s : states_) cascade_.ResetChannelDynamics(*s);
}
