#pragma once
// Keeps a plug-in's output as loud as its input: the mean powers of input and
// output over a sliding 0.4 s window (K-weighted by default) give a gain of
// sqrt(input / output), limited to 0.01 .. 100 and ramped across each block.
// For two seconds after Setup the gain may not exceed 1.
#include "core/containers/KSmallArray.h"
#include "dsp/filters/KDelayLine.h"
#include "dsp/filters/KMovingSum.h"
#include "dsp/simd/filters/KBiquadFilter.h"

#include <cstdint>
#include <vector>

class KAutoGainControl {
public:
    // Two section states of four doubles per channel (high shelf, high-pass).
    struct ChannelStates {
        double State[2][kBiquadStateSize];
    };

    KAutoGainControl();
    KAutoGainControl(const KAutoGainControl&) = delete;
    KAutoGainControl& operator=(const KAutoGainControl&) = delete;

    // Sizes everything for `channels` at `sampleRate`, clears both windows,
    // the filter states and the delay lines, sets the last gain to 0 (the
    // output fades in over the first block) and starts the two-second
    // hold-off. Set Delay before calling it.
    void Setup(int32_t channels, double sampleRate);

    // Feeds the input window from the host's input buffers, delayed by Delay
    // samples. Channels beyond the Setup count are not measured.
    void MeasureInput(const float* const* inputs, int32_t count, int32_t channels);

    // Feeds the output window, then applies the gain to the output buffers in
    // place (ramped from the previous block's gain).
    void ProcessOutput(float* const* outputs, int32_t count, int32_t channels);

    // Fields in record order; users may set Delay, WindowLength and KWeighting
    // before Setup, and a plug-in without inputs writes the input window's
    // sum (0.05) and scale (1) directly.
    KMovingSum InputWindow;
    KMovingSum OutputWindow;
    KBiquadFilter Sections[2];
    int32_t SectionCount = 2;
    KSmallArray<ChannelStates, 2> InputStates;
    KSmallArray<ChannelStates, 2> OutputStates;
    std::vector<KDelayLine> InputDelays;
    int32_t HoldOff = 0;
    double SampleRate = 0.0;
    int32_t ChannelCount = 0;
    double LastGain = 0.0;
    int32_t Delay = 0;
    double WindowLength = 0.4;
    uint8_t KWeighting = 1;

private:
    // Mean power over the channels of one piece into `power`, K-weighted
    // with `states` when on; `work` is scratch of the same length.
    void MeanPower(const float* const* buffers, int32_t offset, int32_t n, int32_t channels, ChannelStates* states,
                   bool delayInput, float* power, float* work);
    void Measure(const float* const* buffers, int32_t count, int32_t channels, ChannelStates* states, bool delayInput,
                 KMovingSum& window);
};
