#pragma once
// The interface's block body, in line for whoever includes it: both of the
// interface's block entries, and an adapter whose own block hands the
// interface tables that need no conforming. As a call of its own, the body
// kept a frame and made again the tests the adapter's block had just made.
#include "core/errors/KGuard.h"
#include "platform/cpu/FloatingPointMode.h"
#include "platform/vector/KVec.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/host/KAudioPluginInterface.h"

#include <algorithm>
#include <cmath>

// In line in both entries: as a call of its own it cost the VST 2 block a
// fifth of what the entry does.
[[gnu::always_inline]] inline void KAudioPluginInterface::RunBlock(float** inputs, float** outputs, int32_t count) {
    const int32_t stride = plugin_->GetChannelStride();
    const int32_t inputBuses = plugin_->GetInputBusCount();
    // A channel that starts beyond the garbage limit is cleared. The usual
    // stereo input is looked at without the loops, whose counters cost more
    // than the two looks.
    const auto clearGarbage = [count](float* in) {
        if (in != nullptr && std::fabs(in[0]) > kGarbageLimit) KVec::Zero(in, count);
    };
    if (inputs != nullptr && inputBuses == 1 && stride == 2 && hostInputs_ >= 2) {
        clearGarbage(inputs[0]);
        clearGarbage(inputs[1]);
    } else if (inputs != nullptr) {
        const int32_t channels = std::min(hostInputs_, stride);
        for (int32_t b = 0; b < inputBuses; ++b) {
            for (int32_t c = 0; c < channels; ++c) { clearGarbage(inputs[b * stride + c]); }
        }
    }
    // Without a reported latency the shift leaves the record as it is: the
    // block takes the host's record itself, without a copy.
    if (reportedLatency_ <= 0) {
        plugin_->ProcessPlugin(inputBuses > 0 ? inputs : nullptr, outputs, count, transport_);
    } else {
        KTransportInfo transport = transport_;
        ShiftTransport(transport);
        plugin_->ProcessPlugin(inputBuses > 0 ? inputs : nullptr, outputs, count, transport);
    }
    // A host without an editor open runs no GUI loop of ours: a latency the
    // block found changed (or a load asked to report) reaches it here.
    if (GetLatencyCheck() != 0) ReportPendingLatency(false);
}

// Both entries' one body, in line in each: flush-to-zero, the tests and the
// guard are made once a block, with the conform where the tables need it.
[[gnu::always_inline]] inline void KAudioPluginInterface::EnterBlock(float** inputs, float** outputs, int32_t count,
                                                                     bool conform) {
    platform::EnableFlushToZeroAndDenormalsAreZero();
    if (outputs == nullptr || outputs[0] == nullptr) return;
    K_GUARD_BEGIN
    if (!plugin_ || count <= 0) return;
    if (conform) ConformTables(inputs, outputs, count);
    RunBlock(inputs, outputs, count);
    K_GUARD_END_VOID("KAudioPluginInterface::ProcessAudio")
}

[[gnu::always_inline]] inline void KAudioPluginInterface::ProcessConformedAudioInLine(float** inputs, float** outputs,
                                                                                      int32_t count) {
    EnterBlock(inputs, outputs, count, false);
}
