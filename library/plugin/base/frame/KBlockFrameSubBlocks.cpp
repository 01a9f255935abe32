// The sub-block scheduler of the frame: the channel mode (which channels the
// DSP sees, in which form), the split of a block at MIDI events, at the points
// of the host's scheduled parameter changes (their interpolation runs before
// each sub-block) and at the maximum sub-block length, the transport between
// sub-blocks, the surround channel mask and gains, and "AuditionDifference".
#include "core/errors/KGuard.h"
#include "core/locks/KTryLockHold.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "platform/vector/KVec.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/frame/KBlockFrameLimits.h"
#include "plugin/base/frame/KFrameRoom.h"
#include "plugin/base/frame/KFrameShared.h"
#include "plugin/base/frame/KFrameSubBlock.h"
#include "plugin/host/KHostLink.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <utility>

namespace {

using Mode = KChannelMode;

bool Is(int32_t mode, Mode m) { return mode == static_cast<int32_t>(m); }

// Modes whose DSP sees the two channels of a bus in swapped slots.
bool SwapsChannels(int32_t mode) {
    return Is(mode, Mode::Right) || Is(mode, Mode::Stereo) || Is(mode, Mode::RightZeroLeft) ||
           Is(mode, Mode::StereoZeroMono);
}

// Modes that code left and right as mid and side.
bool CodesMidSide(int32_t mode) {
    return Is(mode, Mode::Mono) || Is(mode, Mode::Stereo) || Is(mode, Mode::MonoStereo) ||
           Is(mode, Mode::MonoZeroStereo) || Is(mode, Mode::StereoZeroMono);
}

// Modes whose second slot passes the input through, and those that silence it.
bool PassesSecondSlot(int32_t mode) {
    return Is(mode, Mode::Left) || Is(mode, Mode::Right) || Is(mode, Mode::Mono) || Is(mode, Mode::Stereo) ||
           Is(mode, Mode::LeftZeroRight) || Is(mode, Mode::RightZeroLeft);
}

bool ZeroesSecondSlot(int32_t mode) { return Is(mode, Mode::MonoZeroStereo) || Is(mode, Mode::StereoZeroMono); }

void TransformInput(float*& left, float*& right, int32_t mode, int32_t count) {
    if (left == nullptr || right == nullptr) return;
    if (CodesMidSide(mode)) SimdKernels::VectorF32_30(left, right, left, right, count);
    if (Is(mode, Mode::LeftRightNegated)) SimdKernels::VectorF32_02(right, count);
    if (Is(mode, Mode::LeftZeroRight)) KVec::Zero(right, count);
    if (SwapsChannels(mode)) std::swap(left, right);
    // After the swap the second slot holds the left channel.
    if (Is(mode, Mode::RightZeroLeft)) KVec::Zero(right, count);
}

}  // namespace

double KAudioPlugin::GetLastTempo() { return blockframe::g_blockTempo.load(std::memory_order_relaxed); }

void KAudioPlugin::ScheduleMIDIEvent(int32_t offset, const uint8_t* message) {
    frame_.midiQueue_.Push(offset * std::max(factorInUse_, 1) + halfDelay_, message);
}

void KAudioPlugin::SendMIDIEvent(int32_t offset, const uint8_t* message) {
    // Offsets inside the block count processing samples; the host counts its
    // own, which an oversampled block has fewer of.
    const int32_t factor = std::max(factorInUse_, 1);
    if (KHostLink* link = GetHostLink()) link->GenerateMIDIEvent((offset + frame_.SubBlockStart()) / factor, message);
}

int32_t KAudioPlugin::DeliverDueMIDIEvents(int32_t count, bool limitByAutomation) {
    int32_t delivered = 0;
    const int32_t queued = frame_.midiQueue_.Count();
    // The processor times each event from its copy of the transport, which
    // is brought up to the block's (and the sub-block's) here, where it is read.
    if (queued > 0 && frame_.midiQueue_[0].offset <= 0) midi_->Transport() = frame_.transport_;
    while (delivered < queued && frame_.midiQueue_[delivered].offset <= 0) {
        const KMIDIQueueEntry entry = frame_.midiQueue_[delivered++];
        midi_->ProcessMIDIEvent(0, entry.message.data());
    }
    if (delivered < queued) count = std::min(count, frame_.midiQueue_[delivered].offset);
    if (delivered > 0 && limitByAutomation) count = std::min(count, AutomationEvents().NextBoundary());
    count = std::max(count, 1);
    frame_.midiQueue_.Consume(delivered, count);
    return count;
}

void KAudioPlugin::ProcessAsleep(int32_t count) {
    KGuardedVoid("KAudioPlugin::ProcessAsleep", [&] {
        // First the meters, so that meter multiparameters read them fallen.
        FeedMetersAsleep(count);
        KBlockSectionHook* sections = frame_.sectionHooks_[static_cast<size_t>(KBlockHookSlot::Sections)];
        if (sections != nullptr && sections->BeginBlock()) sections->ProcessSlice(count);
        if (KPluginMIDIRoute* route = GetMIDIRoute()) route->ProcessBlock(count);
    });
}

void KAudioPlugin::ResetSyncGroups() {
    KPluginTopContext& shared = TopContext();
    if (!shared.syncGroupsTouched) return;
    for (KSyncGroup& group : shared.syncGroups) ResetSyncGroup(group);
    shared.syncGroupsTouched = false;
}

void KAudioPlugin::ProcessAudio_Prepare(int32_t count) {
    // A nested plug-in's sub-block usually has nothing to prepare: looked at
    // here, where it costs a few loads, instead of inside the guarded call.
    // The groups need a reset only after a turn in them (see
    // KPluginTopContext::syncGroupsTouched), which most trees never take.
    const bool resets = SyncGroupsToReset();
    if (!options_.analyzerBuffers && !resets) return;
    KGuardedVoid("KAudioPlugin::ProcessAudio_Prepare", [&] {
        if (options_.analyzerBuffers) SizeAnalyzerBuffers(count);
        // The modulators of one tree share the groups; the plug-in that
        // owns the tree's context starts them afresh for every sub-block.
        if (resets) ResetSyncGroups();
    });
}

void KAudioPlugin::ProcessAudio_Finish(int32_t count) {
    if (!options_.syncReset && (parent_ == nullptr || !options_.analyzerBuffers)) return;
    KGuardedVoid("KAudioPlugin::ProcessAudio_Finish", [&] {
        if (options_.syncReset) ResetSyncGroups();
        if (parent_ == nullptr || !options_.analyzerBuffers) return;
        const KTryLockHold editorLink = KTryLockHold::TryExclusive(&EditorLinkLock());
        if (!editorLink.Held()) return;
        KGuardedVoid("KAudioPlugin::PrepareAnalyzerInput",
                     [&] { PrepareAnalyzerInput(std::min(options_.analyzerChannels, processedChannels_), count); });
    });
}

void KAudioPlugin::SizeAnalyzerBuffers(int32_t count) {
    const int32_t channels = std::clamp(std::min(options_.analyzerChannels, processedChannels_), 0,
                                        static_cast<int32_t>(frame_.analyzerBuffers_.size()));
    for (int32_t c = 0; c < channels; ++c) {
        std::vector<float>& buffer = frame_.analyzerBuffers_[static_cast<size_t>(c)];
        // Room for the set-up's block is made there; a longer block grows it.
        if (static_cast<int32_t>(buffer.size()) < count) buffer.resize(static_cast<size_t>(count), 0.0f);
        frame_.analyzerPointers_[static_cast<size_t>(c)] = buffer.data();
    }
    frame_.analyzerLength_ = count;
    frame_.analyzerChannelCount_ = channels;
}

void KAudioPlugin::ApplyChannelModeOutput(float** inputs, float** outputs, int32_t mode, int32_t count) {
    const int32_t pairs = inputs != nullptr ? std::min(inputBuses_, outputBuses_) : 0;
    for (int32_t b = 0; b < outputBuses_; ++b) {
        float*& first = outputs[b * channelStride_];
        float*& second = outputs[b * channelStride_ + 1];
        if (first == nullptr || second == nullptr) continue;
        if (PassesSecondSlot(mode)) {
            const float* in = b < pairs ? inputs[b * channelStride_ + 1] : nullptr;
            if (in == nullptr) {
                KVec::Zero(second, count);
            } else if (static_cast<std::size_t>(b) < frame_.modeDelays_.size()) {
                frame_.modeDelays_[static_cast<std::size_t>(b)]->Process(in, second, count);
            } else {
                KVec::Move(in, second, count);
            }
        } else if (ZeroesSecondSlot(mode)) {
            KVec::Zero(second, count);
        }
        if (PassesSecondSlot(mode) || ZeroesSecondSlot(mode)) ProcessBypassed(second, count, b * channelStride_ + 1);
        if (SwapsChannels(mode)) std::swap(first, second);
        if (CodesMidSide(mode)) SimdKernels::VectorF32_31(first, second, first, second, count);
    }
}

void KAudioPlugin::PassSurroundChannels(float** inputs, float** outputs, int32_t count) {
    const int32_t pairs = inputs != nullptr ? std::min(inputBuses_, outputBuses_) : 0;
    const int32_t used = usedHostChannels_;
    for (int32_t b = 0; b < outputBuses_; ++b) {
        for (int32_t c = 0; c < used; ++c) {
            if (static_cast<std::size_t>(c) < frame_.channelEnabled_.size() &&
                frame_.channelEnabled_[static_cast<std::size_t>(c)]) {
                continue;
            }
            float* out = outputs[b * channelStride_ + c];
            const float* in = b < pairs ? inputs[b * channelStride_ + c] : nullptr;
            if (out == nullptr) continue;
            const std::size_t line = static_cast<std::size_t>(b * used + c);
            if (in == nullptr) {
                KVec::Zero(out, count);
            } else if (line < frame_.modeDelays_.size()) {
                frame_.modeDelays_[line]->Process(in, out, count);
            } else if (in != out) {
                KVec::Move(in, out, count);
            }
        }
    }
}

void KAudioPlugin::SubtractInput(float** inputs, float** outputs, int32_t count) {
    const int32_t pairs = std::min(inputBuses_, outputBuses_);
    const int32_t used = usedHostChannels_;
    std::optional<KFrameRoom> scratch;
    if (!frame_.auditionDelays_.empty()) scratch.emplace(frame_.frameAuditionScratch_, static_cast<std::size_t>(count));
    for (int32_t b = 0; b < pairs; ++b) {
        for (int32_t c = 0; c < used; ++c) {
            const float* in = inputs[b * channelStride_ + c];
            float* out = outputs[b * channelStride_ + c];
            if (in == nullptr || out == nullptr) continue;
            const std::size_t line = static_cast<std::size_t>(b * used + c);
            if (scratch && line < frame_.auditionDelays_.size()) {
                float* delayed = scratch->Data();
                frame_.auditionDelays_[line]->Process(in, delayed, count);
                in = delayed;
            }
            KVec::Sub(out, in, out, count);
        }
    }
}

void KAudioPlugin::SettleAtOnce() {
    // What was set since the set-up or load is where this block starts: no
    // gain ramps from a start the parameter never played at, no glide from a
    // value nobody heard.
    for (int32_t i = 0; i < GetParameterCount(); ++i) GetParameter(i)->ResetRamp();
    SettleOwnStateAtOnce();
    for (KBlockSectionHook* hook : frame_.sectionHooks_) {
        if (hook != nullptr) hook->SettleAtOnce();
    }
}

void KAudioPlugin::SettleAutomation(int32_t count) {
    // A block that runs no DSP still moves the scheduled parameter changes
    // on: each parameter ends the block at the value the host asked for
    // there, and no point is left behind for a later block to replay.
    SetLastBlockTime(BlockClock());
    if (blockframe::TakeFlag(frame_.applyAtOnce_)) SettleAtOnce();
    int32_t maxStep = count;
    InterpolationPrepare(count, maxStep, count);
    InterpolationProcess(count, count);
    InterpolationFinish();
}

void KAudioPlugin::ProcessSubBlocks(float** inputs, float** outputs, int32_t count) {
    blockframe::g_blockTempo.store(frame_.transport_.tempo, std::memory_order_relaxed);
    SetLastBlockTime(BlockClock());
    if (blockframe::TakeFlag(frame_.applyAtOnce_)) SettleAtOnce();

    const int32_t buses = std::max(inputBuses_, outputBuses_);
    const int32_t slots = buses * channelStride_;
    const int32_t used = usedHostChannels_;
    const bool hasInputs = inputBuses_ > 0 && inputs != nullptr;
    int32_t mode = GetEffectiveChannelMode();
    const bool stereoMode = used == 2 && mode >= 1 && mode <= 10;
    const bool surroundMode = Is(mode, Mode::Surround) || Is(mode, Mode::Ambisonics);

    // Only the slots a plug-in of this layout reads are cleared (at least a
    // main and a side-chain bus): clearing the whole table in every nested
    // plug-in's block was a fixed cost of its own.
    const int32_t cleared = std::min(std::max(slots, 2 * channelStride_), kMaxFrameChannelPointers);
    float* in[kMaxFrameChannelPointers];
    float* out[kMaxFrameChannelPointers];
    // A small layout (the usual one) clears a fixed count: a few stores in
    // line instead of two library calls in every nested plug-in's block.
    constexpr int32_t kSmallTable = 8;
    if (cleared <= kSmallTable) {
        std::fill_n(in, kSmallTable, nullptr);
        std::fill_n(out, kSmallTable, nullptr);
    } else {
        std::fill(in, in + cleared, nullptr);
        std::fill(out, out + cleared, nullptr);
    }
    // The tables passed in hold the slots of their own buses only.
    if (hasInputs) blockframe::CopyChannelTable(in, inputs, inputBuses_ * channelStride_);
    blockframe::CopyChannelTable(out, outputs, outputBuses_ * channelStride_);

    // The in-place transforms of the first bus work on a copy, so the
    // buffers the frame passed in keep the input ("AuditionDifference" and
    // dry mixing read them).
    std::optional<KFrameRoom> modeCopy;
    if (stereoMode && hasInputs && mode >= 3 && in[0] != nullptr && in[1] != nullptr) {
        modeCopy.emplace(frame_.frameModeCopy_, 2 * static_cast<std::size_t>(count));
        float* base = modeCopy->Data();
        KVec::Copy(in[0], base, count);
        KVec::Copy(in[1], base + count, count);
        in[0] = base;
        in[1] = base + count;
    }
    PrepareChannelsIfFilled(in, out, count);
    if (stereoMode) {
        if (hasInputs) {
            for (int32_t b = 0; b < inputBuses_; ++b) {
                TransformInput(in[b * channelStride_], in[b * channelStride_ + 1], mode, count);
            }
        }
        if (SwapsChannels(mode)) {
            for (int32_t b = 0; b < outputBuses_; ++b) std::swap(out[b * channelStride_], out[b * channelStride_ + 1]);
        }
    }
    // Surround mask: the DSP sees only the enabled channels, moved to the
    // front of each bus's slots; the others pass through.
    const bool masked = surroundMode && enabledChannels_ < used;
    if (masked) {
        PassSurroundChannels(hasInputs ? inputs : nullptr, outputs, count);
        for (int32_t b = 0; b < buses; ++b) {
            int32_t k = 0;
            for (int32_t c = 0; c < used; ++c) {
                if (static_cast<std::size_t>(c) >= frame_.channelEnabled_.size() ||
                    !frame_.channelEnabled_[static_cast<std::size_t>(c)]) {
                    continue;
                }
                if (hasInputs && b < inputBuses_) in[b * channelStride_ + k] = inputs[b * channelStride_ + c];
                if (b < outputBuses_) out[b * channelStride_ + k] = outputs[b * channelStride_ + c];
                ++k;
            }
            for (; k < used; ++k) {
                in[b * channelStride_ + k] = nullptr;
                out[b * channelStride_ + k] = nullptr;
            }
        }
    }

    // The interpolation of scheduled parameter changes may lower maxStep to
    // the fine sub-block size (a parameter that asks to be split finely).
    int32_t maxStep = std::max(frame_.modulationBlockSize_, 1);
    const int32_t minStep = std::max(frame_.minModulationBlockSize_, 1);
    int32_t limit = InterpolationPrepare(count, maxStep, minStep);
    // Every hook sees the block start; those that run in it cut the block
    // into slices and take a step in each.
    RunningHooks running{};
    const bool sections = BeginSectionHooks(running);
    if (sections) limit = std::min(limit, maxStep);
    if (limit < 2) limit = 1;
    int32_t next = -1;
    if (!frame_.midiQueue_.Empty()) {
        frame_.midiQueue_.Sort();
        next = frame_.midiQueue_.NextPositiveOffset();
    }
    const int32_t first = next >= 1 ? std::min(limit, next) : limit;
    frame_.SetSubBlockStart(0);
    // The arpeggiator's notes of this block go out before its first event.
    if (KPluginMIDIRoute* route = GetMIDIRoute()) route->ProcessBlock(count);
    if (first >= count) {
        ProcessWholeSubBlock(hasInputs ? in : nullptr, out, count, running, sections);
    } else {
        float* inStep[kMaxFrameChannelPointers];
        float* outStep[kMaxFrameChannelPointers];
        std::copy(in, in + slots, inStep);
        std::copy(out, out + slots, outStep);
        // The transport moves on between sub-blocks for whatever reads it
        // inside the block; the next block starts from the block's own
        // start again, so a host without positions is not counted twice.
        // The advance (never negative) leaves every field of the record set
        // that was set before (transportWhole_).
        const double blockPosition = frame_.transport_.position;
        const int64_t blockSamplePosition = frame_.transport_.samplePosition;
        int32_t remaining = count;
        int32_t length = first;
        while (remaining > 0) {
            int32_t n = std::min(length, remaining);
            if (n < 2) n = 1;
            n = std::min(TakeDueMIDIEvents(n, true), remaining);
            length = InterpolationProcess(n, maxStep);
            if (SubBlockPrepares()) ProcessAudio_Prepare(n);
            if (sections) {
                SliceHooks(running, hasInputs ? inStep : nullptr, used, n);
                length = std::min(length, maxStep);
            }
            ProcessAudio(hasInputs ? inStep : nullptr, outStep, n);
            frame_.analysisTaps_.Feed();
            if (SubBlockFinishes()) ProcessAudio_Finish(n);
            remaining -= n;
            if (remaining <= 0) break;
            frame_.transport_.samplePosition += n;
            if (processingRate_ > 0.0)
                frame_.transport_.position += n * frame_.transport_.tempo / 60.0 / processingRate_;
            frame_.SetSubBlockStart(frame_.SubBlockStart() + n);
            for (int32_t b = 0; b < buses; ++b) {
                for (int32_t c = 0; c < used; ++c) {
                    float*& i = inStep[b * channelStride_ + c];
                    float*& o = outStep[b * channelStride_ + c];
                    if (hasInputs && i != nullptr) i += n;
                    if (o != nullptr) o += n;
                }
            }
        }
        InterpolationFinish();
        frame_.transport_.position = blockPosition;
        frame_.transport_.samplePosition = blockSamplePosition;
        NoteOutputsClampedBy(nullptr);
    }

    // What the DSP noted of a child's clamp holds for a block in one
    // sub-block, unless a stage here changes the outputs after it (each
    // forgets it) or the block was masked or split (the note then covers
    // other buffers or fewer samples than the outputs, and is dropped too).
    if (stereoMode) {
        ApplyChannelModeOutput(hasInputs ? in : nullptr, out, mode, count);
        NoteOutputsClampedBy(nullptr);
    }
    if (masked) NoteOutputsClampedBy(nullptr);
    // Surround output gains over the full output table. Whether any of them
    // is not 1 is known since the layout last changed (they usually all rest
    // at 1; see ProcessFrame).
    const int32_t gains = std::min(used, static_cast<int32_t>(frame_.channelFactors_.size()));
    if (frame_.outputGainsScaled_) NoteOutputsClampedBy(nullptr);
    for (int32_t b = 0; frame_.outputGainsScaled_ && b < outputBuses_; ++b) {
        for (int32_t c = 0; c < gains; ++c) {
            const double gain = frame_.channelFactors_[static_cast<std::size_t>(c)];
            float* o = outputs[b * channelStride_ + c];
            if (gain != 1.0 && o != nullptr) KVec::MulCInPlace(static_cast<float>(gain), o, count);
        }
    }
    if (settings_.auditionDifference && hasInputs) {
        SubtractInput(inputs, outputs, count);
        NoteOutputsClampedBy(nullptr);
    }
}
