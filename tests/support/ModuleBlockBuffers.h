#pragma once
// Channel buffers for driving a module directly: buses x stride channel
// tables (input bus b channel c at b x stride + c) filled from per-channel
// signals, and an output bus, so tests can call ProcessBasicPlugin and
// ProcessModule the way the frame and the containers do.
#include <cstdint>
#include <vector>

#include "plugin/base/KAudioPlugin.h"

namespace testsupport {

// Initialises a module for channels channels at 48 kHz.
inline void SetUpModule(KAudioPlugin& module, int32_t channels) {
    module.Initialize();
    // More than two channels take the mode a container gives its children.
    if (channels > 2) module.SetChannelMode(static_cast<int32_t>(KChannelMode::Surround));
    module.SetHostChannelCount(channels);
    module.SetHostSampleRate(48000.0);
    module.Setup();
}

class ModuleBlockBuffers {
public:
    ModuleBlockBuffers(int32_t buses, int32_t stride, int32_t count)
        : count_(count),
          in_(static_cast<size_t>(buses * stride), std::vector<float>(static_cast<size_t>(count))),
          out_(static_cast<size_t>(stride), std::vector<float>(static_cast<size_t>(count))) {
        for (auto& c : in_) inputs_.push_back(c.data());
        for (auto& c : out_) outputs_.push_back(c.data());
    }

    // Input channel (b x stride + c) set to f(t).
    template <class F>
    void Fill(int32_t slot, F f) {
        for (int32_t t = 0; t < count_; ++t) in_[static_cast<size_t>(slot)][static_cast<size_t>(t)] = f(t);
    }
    void Constant(int32_t slot, float v) {
        Fill(slot, [v](int32_t) { return v; });
    }
    // The side chain is the main input: its table entries point at bus 0's.
    void ShareSideChain(int32_t stride, int32_t channels) {
        for (int32_t c = 0; c < channels; ++c)
            inputs_[static_cast<size_t>(stride + c)] = inputs_[static_cast<size_t>(c)];
    }

    float** Inputs() { return inputs_.data(); }
    float** Outputs() { return outputs_.data(); }
    float Out(int32_t channel, int32_t t) const { return out_[static_cast<size_t>(channel)][static_cast<size_t>(t)]; }
    float In(int32_t slot, int32_t t) const { return in_[static_cast<size_t>(slot)][static_cast<size_t>(t)]; }
    int32_t Count() const { return count_; }

private:
    int32_t count_;
    std::vector<std::vector<float>> in_;
    std::vector<std::vector<float>> out_;
    std::vector<float*> inputs_;
    std::vector<float*> outputs_;
};

}  // namespace testsupport
