#pragma once
// The peak of a child's block input as its container measured it just before
// handing the block over (in a chain, the module before's output is the next
// one's input). A child that meters that same input over the same count takes
// the peak from here instead of reading the block again. The container offers
// it for one block and withdraws it when the child returns; the child's frame
// withdraws it too on every road that may hand its DSP other samples.
//
// Threads: the audio thread, inside the container's block; allocates nothing.
#include <cstdint>

class KModuleSlot;

struct KOfferedInputLevel {
    // Set by a plug-in that meters its input: no other is offered anything.
    bool wanted = false;
    float* const* buffers = nullptr;  // null: nothing offered
    int32_t channels = 0;
    int32_t count = 0;
    double peak = 0.0;
    // The natural-log decibels of the peak, when the container took them.
    double decibels = 0.0;
    bool decibelsKnown = false;
    // The slot whose output meters this peak moved over fedCount samples, if
    // any: a child's input meters that stand where those stood come to
    // their new values without working the step out.
    const KModuleSlot* fed = nullptr;
    int32_t fedCount = 0;

    void Offer(float* const* measured, int32_t measuredChannels, int32_t measuredCount, double measuredPeak,
               double measuredDecibels, bool known, const KModuleSlot* fedSlot = nullptr, int32_t fedSamples = 0) {
        buffers = measured;
        channels = measuredChannels;
        count = measuredCount;
        peak = measuredPeak;
        decibels = measuredDecibels;
        decibelsKnown = known;
        fed = fedSlot;
        fedCount = fedSamples;
    }
    void Withdraw() { buffers = nullptr; }
    // True when the offer covers exactly these channels over this count.
    bool Covers(float* const* other, int32_t otherChannels, int32_t otherCount) const {
        if (buffers == nullptr || other == nullptr || otherChannels != channels || otherCount != count) return false;
        for (int32_t c = 0; c < channels; ++c)
            if (buffers[c] != other[c]) return false;
        return true;
    }
};
