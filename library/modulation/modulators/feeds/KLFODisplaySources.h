#pragma once
// KLFODisplaySources: the three values a follower's or envelope's meter
// display shows: the detected level, the modulator's output (0..1) and the
// input (the block's largest magnitude of the first analysed channel). The
// audio thread publishes them at each block, the editor side reads them;
// plain values, no history (the editor keeps its own).
#include <atomic>
#include <cstdint>

class KLFODisplaySources {
public:
    void PublishLevel(float value) { level_.store(value, std::memory_order_relaxed); }
    void PublishOutput(float value) { output_.store(value, std::memory_order_relaxed); }
    // The first of channels (count samples; null or 0 channels: 0).
    void PublishInput(const float* const* channels, int32_t count, int32_t channelCount);

    float GetLevel() const { return level_.load(std::memory_order_relaxed); }
    float GetOutput() const { return output_.load(std::memory_order_relaxed); }
    float GetInput() const { return input_.load(std::memory_order_relaxed); }

private:
    std::atomic<float> level_{0.0f};
    std::atomic<float> output_{0.0f};
    std::atomic<float> input_{0.0f};
};
