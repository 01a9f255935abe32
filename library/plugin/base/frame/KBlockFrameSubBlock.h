#pragma once
// The frame's block in one sub-block with its hooks, shared by the frame's
// short road (KBlockFrameProcess.cpp) and the sub-block scheduler
// (KBlockFrameSubBlocks.cpp): the hooks' block start and slice, the MIDI
// route's step, the sub-block's preparation, DSP and finish. In line in
// both: the root's usual block runs it, and as a call of its own it kept a
// frame on top of the block's.
#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/KBlockSectionHook.h"
#include "plugin/base/KPluginMIDIRoute.h"

#include <cstddef>
#include <cstdint>

// Both written out for the two slots: as loops, every block paid for their
// counters and for a flag the compiler kept in memory across the hooks' calls.
static_assert(kBlockHookSlotCount == 2, "the hooks' steps below are written out for two slots");

[[gnu::always_inline]] inline bool KBlockFrame::BeginSectionHooks(RunningHooks& running) {
    // In slot order: the sections' block start before the modulators'.
    if (KBlockSectionHook* const hook = sectionHooks_[0]; hook != nullptr && hook->BeginBlock()) running[0] = hook;
    if (KBlockSectionHook* const hook = sectionHooks_[1]; hook != nullptr && hook->BeginBlock()) running[1] = hook;
    return running[0] != nullptr || running[1] != nullptr;
}

[[gnu::always_inline]] inline void KBlockFrame::SliceHooks(const RunningHooks& running, float* const* inputs,
                                                           int32_t channels, int32_t count) {
    if (running[0] != nullptr) running[0]->ProcessSliceInput(inputs, channels, count);
    if (running[1] != nullptr) running[1]->ProcessSliceInput(inputs, channels, count);
}

[[gnu::always_inline]] inline void KBlockFrame::ProcessWholeSubBlock(KAudioPlugin& p, float** inputs, float** outputs,
                                                                     int32_t count, const RunningHooks& running,
                                                                     bool sections) {
    TakeDueMIDIEvents(p, count, false);
    p.InterpolationProcess(count, count);
    // A nested plug-in's sub-block usually has nothing to prepare or finish:
    // asked here, in line, before the calls.
    if (SubBlockPrepares(p)) ProcessAudio_Prepare(p, count);
    if (sections) SliceHooks(running, inputs, p.usedHostChannels_, count);
    p.ProcessAudio(inputs, outputs, count);
    // The analysis taps are fed after every sub-block, finished or not.
    analysisTaps_.Feed();
    if (SubBlockFinishes(p)) ProcessAudio_Finish(p, count);
    p.InterpolationFinish();
}

[[gnu::always_inline]] inline void KBlockFrame::ProcessPlainBlockWithHooks(KAudioPlugin& p, float** inputs,
                                                                           float** outputs, int32_t count) {
    // The scheduler's steps for a block in one sub-block with nothing
    // queued or scheduled at its start, in its order.
    RunningHooks running{};
    const bool sections = BeginSectionHooks(running);
    SetSubBlockStart(0);
    // The arpeggiator's notes of this block go out before its first event.
    if (KPluginMIDIRoute* route = p.GetMIDIRoute()) route->ProcessBlock(count);
    ProcessWholeSubBlock(p, inputs, outputs, count, running, sections);
}
