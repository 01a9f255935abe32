#pragma once
// A host block of its own for a plug-in: bus-major channel pointer tables
// with the plug-in's stride, over zeroed sample storage.
#include "plugin/base/KAudioPlugin.h"

#include <algorithm>
#include <vector>

namespace testsupport {

class HostBlock {
public:
    HostBlock(const KAudioPlugin& plugin, int32_t length) : length_(length) {
        const int32_t stride = plugin.GetChannelStride();
        const int32_t ins = stride * std::max(plugin.GetInputBusCount(), 1);
        const int32_t outs = stride * std::max(plugin.GetOutputBusCount(), 1);
        in_.assign(static_cast<std::size_t>(ins * length), 0.0f);
        out_.assign(static_cast<std::size_t>(outs * length), 0.0f);
        for (int32_t i = 0; i < ins; ++i) inPtr_.push_back(in_.data() + i * length);
        for (int32_t i = 0; i < outs; ++i) outPtr_.push_back(out_.data() + i * length);
    }
    float* In(int32_t channel) { return inPtr_[static_cast<std::size_t>(channel)]; }
    float* Out(int32_t channel) { return outPtr_[static_cast<std::size_t>(channel)]; }
    float** Ins() { return inPtr_.data(); }
    float** Outs() { return outPtr_.data(); }
    int32_t Length() const { return length_; }
    void FillIn(int32_t channel, float value) { std::fill(In(channel), In(channel) + length_, value); }

private:
    int32_t length_;
    std::vector<float> in_, out_;
    std::vector<float*> inPtr_, outPtr_;
};

}  // namespace testsupport
