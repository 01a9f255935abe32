#include "dsp/dynamics/KAutoGainControl.h"

#include "core/memory/KPooledBuffer.h"
#include "dsp/dynamics/AutoGainVectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kAgcStackSamples = 1024;
// Longer blocks are measured in pieces of this many samples through one
// pooled block, which keeps the scratch request bounded.
constexpr int32_t kAgcPooledSamples = 16384;
// Unweighted power sums of up to this many channels run in one kernel call.
constexpr int32_t kPowerSumChannels = 32;
// Feed-forward correction of the K-weighting high-pass.
constexpr double kHighPassCorrection = 1.0049859725991726;

}  // namespace

KAutoGainControl::KAutoGainControl() {
    InputWindow.SetLength(1.0);
    OutputWindow.SetLength(1.0);
}

void KAutoGainControl::Setup(int32_t channels, double sampleRate) {
    SampleRate = sampleRate;
    ChannelCount = std::max(channels, 0);
    InputWindow.SetLength(WindowLength * sampleRate);
    OutputWindow.SetLength(WindowLength * sampleRate);
    InputWindow.Clear();
    OutputWindow.Clear();
    if (KWeighting) {
        Sections[0].Design(3, 4.0, 1501.5, sampleRate, 0.7072);  // high shelf
        Sections[1].Design(5, 0.0, 38.05, sampleRate, 0.5);      // high-pass
        Sections[1].c[0] *= kHighPassCorrection;
        Sections[1].c[2] *= kHighPassCorrection;
        Sections[1].c[4] *= kHighPassCorrection;
        Sections[1].changed = 1;
        InputStates.Resize(ChannelCount);
        OutputStates.Resize(ChannelCount);
        if (ChannelCount > 0) {
            std::memset(static_cast<void*>(InputStates.Data()), 0, sizeof(ChannelStates) * ChannelCount);
            std::memset(static_cast<void*>(OutputStates.Data()), 0, sizeof(ChannelStates) * ChannelCount);
        }
    }
    if (Delay > 0) {
        InputDelays.resize(static_cast<size_t>(ChannelCount));
        for (KDelayLine& line : InputDelays) {
            line.SetLength(Delay);
            agcops::Zero(line.samples.data, line.length);
        }
    }
    LastGain = 0.0;
    // A rate that is no rate (negative, NaN, absurdly high) starts no hold-off
    // rather than converting out of range.
    const double holdOff = 2.0 * sampleRate;
    HoldOff = holdOff > 0.0 && holdOff < 2147483647.0 ? static_cast<int32_t>(holdOff) : 0;
}

void KAutoGainControl::MeanPower(const float* const* buffers, int32_t offset, int32_t n, int32_t channels,
                                 ChannelStates* states, bool delayInput, float* power, float* work) {
    const float meanFactor = static_cast<float>(1.0 / channels);
    if (!KWeighting && !delayInput && channels <= kPowerSumChannels) {
        const float* piece[kPowerSumChannels];
        for (int32_t c = 0; c < channels; ++c) piece[c] = buffers[c] + offset;
        agcops::PowerSum(power, piece, channels, n, meanFactor);
        return;
    }
    for (int32_t c = 0; c < channels; ++c) {
        const float* v = buffers[c] + offset;
        if (delayInput) {
            InputDelays[static_cast<size_t>(c)].Process(v, work, n);
            v = work;
        }
        if (KWeighting) {
            agcops::Cascade(Sections, states[c].State[0], SectionCount, v, work, n);
            v = work;
        }
        if (c == 0)
            agcops::Square(v, power, n);
        else
            agcops::AddSquare(v, power, n);
    }
    agcops::Scale(power, n, meanFactor);
}

void KAutoGainControl::Measure(const float* const* buffers, int32_t count, int32_t channels, ChannelStates* states,
                               bool delayInput, KMovingSum& window) {
    if (count <= kAgcStackSamples) {
        float power[kAgcStackSamples], work[kAgcStackSamples];
        MeanPower(buffers, 0, count, channels, states, delayInput, power, work);
        window.Push(power, count);
        return;
    }
    const int32_t piece = std::min(count, kAgcPooledSamples);
    KPooledBufferHolder block(static_cast<int32_t>(2 * piece * sizeof(float)));
    float* power = block.As<float>();
    float* work = power + piece;
    for (int32_t done = 0; done < count; done += piece) {
        const int32_t n = std::min(piece, count - done);
        MeanPower(buffers, done, n, channels, states, delayInput, power, work);
        window.Push(power, n);
    }
}

void KAutoGainControl::MeasureInput(const float* const* inputs, int32_t count, int32_t channels) {
    // Only channels that Setup made states and delay lines for are measured.
    int32_t measured = std::min(channels, ChannelCount);
    if (KWeighting) measured = std::min(measured, InputStates.Capacity());
    if (count <= 0 || measured <= 0) return;
    const bool delayInput = Delay >= 1 && static_cast<int32_t>(InputDelays.size()) >= measured;
    Measure(inputs, count, measured, InputStates.Data(), delayInput, InputWindow);
}

void KAutoGainControl::ProcessOutput(float* const* outputs, int32_t count, int32_t channels) {
    if (count <= 0 || channels <= 0) return;
    const int32_t measured = KWeighting ? std::min({channels, ChannelCount, OutputStates.Capacity()}) : channels;
    if (measured > 0) Measure(outputs, count, measured, OutputStates.Data(), false, OutputWindow);

    const double pin = std::max(InputWindow.sum * InputWindow.scale, 0.0);
    const double pout = std::max(OutputWindow.sum * OutputWindow.scale, 0.0);
    double g = pout < 1e-10 ? 1.0 : std::sqrt(pin / pout);
    g = std::min(g, 100.0);
    g = std::max(g, 0.01);
    if (HoldOff > 0) {
        g = std::min(g, 1.0);
        HoldOff -= count;
    }
    const float step = static_cast<float>((g - LastGain) / count);
    const float f = static_cast<float>(LastGain);
    for (int32_t c = 0; c < channels; ++c) {
        if (std::fabs(step) >= 1e-10f)
            agcops::MultiplyRamp(outputs[c], count, f, step);
        else if (std::fabs(f - 1.0f) >= 1e-10f)
            agcops::MultiplyConstant(outputs[c], count, f);
    }
    LastGain = g;
}
