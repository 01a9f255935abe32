#pragma once
// The frame's block in one sub-block with its hooks, shared by the frame's
// short road (KAudioPluginFrame.cpp) and the sub-block scheduler
// (KBlockFrameSubBlocks.cpp): the hooks' block start and slice, the MIDI
// route's step, the sub-block's preparation, DSP and finish. In line in
// both: the root's usual block runs it, and as a call of its own it kept a
// frame on top of the block's.
#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/KBlockSectionHook.h"
#include "plugin/base/KPluginMIDIRoute.h"

#include <cstddef>
#include <cstdint>

[[gnu::always_inline]] inline bool KAudioPlugin::BeginSectionHooks(RunningHooks& running) {
    bool sections = false;
    for (size_t h = 0; h < running.size(); ++h) {
        if (sectionHooks_[h] != nullptr && sectionHooks_[h]->BeginBlock()) running[h] = sectionHooks_[h];
        sections = sections || running[h] != nullptr;
    }
    return sections;
}

[[gnu::always_inline]] inline void KAudioPlugin::SliceHooks(const RunningHooks& running, float* const* inputs,
                                                            int32_t channels, int32_t count) {
    for (KBlockSectionHook* hook : running) {
        if (hook != nullptr) hook->ProcessSliceInput(inputs, channels, count);
    }
}

[[gnu::always_inline]] inline void KAudioPlugin::ProcessWholeSubBlock(float** inputs, float** outputs, int32_t count,
                                                                      const RunningHooks& running, bool sections) {
    TakeDueMIDIEvents(count, false);
    InterpolationProcess(count, count);
    // A nested plug-in's sub-block usually has nothing to prepare or finish:
    // asked here, in line, before the calls.
    if (SubBlockPrepares()) ProcessAudio_Prepare(count);
    if (sections) SliceHooks(running, inputs, usedHostChannels_, count);
    ProcessAudio(inputs, outputs, count);
    // The analysis taps are fed after every sub-block, finished or not.
    analysisTaps_.Feed();
    if (SubBlockFinishes()) ProcessAudio_Finish(count);
    InterpolationFinish();
}

[[gnu::always_inline]] inline void KAudioPlugin::ProcessPlainBlockWithHooks(float** inputs, float** outputs,
                                                                            int32_t count) {
    // The scheduler's steps for a block in one sub-block with nothing
    // queued or scheduled at its start, in its order.
    RunningHooks running{};
    const bool sections = BeginSectionHooks(running);
    frame_.SetSubBlockStart(0);
    // The arpeggiator's notes of this block go out before its first event.
    if (KPluginMIDIRoute* route = GetMIDIRoute()) route->ProcessBlock(count);
    ProcessWholeSubBlock(inputs, outputs, count, running, sections);
}
