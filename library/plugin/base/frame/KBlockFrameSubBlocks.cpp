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
#include "plugin/base/frame/KBlockFrameSubBlock.h"
#include "plugin/base/frame/KFrameRoom.h"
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

double KBlockFrame::GetLastTempo() { return blockTempo_.load(std::memory_order_relaxed); }

void KBlockFrame::ScheduleMIDIEvent(KAudioPlugin& p, int32_t offset, const uint8_t* message) {
    midiQueue_.Push(offset * std::max(p.factorInUse_, 1) + p.halfDelay_, message);
}

void KBlockFrame::SendMIDIEvent(KAudioPlugin& p, int32_t offset, const uint8_t* message) {
    // Offsets inside the block count processing samples; the host counts its
    // own, which an oversampled block has fewer of.
    const int32_t factor = std::max(p.factorInUse_, 1);
    if (KHostLink* link = p.GetHostLink()) link->GenerateMIDIEvent((offset + SubBlockStart()) / factor, message);
}

int32_t KBlockFrame::DeliverDueMIDIEvents(KAudioPlugin& p, int32_t count, bool limitByAutomation) {
    int32_t delivered = 0;
    const int32_t queued = midiQueue_.Count();
    // The processor times each event from its copy of the transport, which
    // is brought up to the block's (and the sub-block's) here, where it is read.
    if (queued > 0 && midiQueue_[0].offset <= 0) p.midi_->Transport() = transport_;
    while (delivered < queued && midiQueue_[delivered].offset <= 0) {
        const KMIDIQueueEntry entry = midiQueue_[delivered++];
        p.midi_->ProcessMIDIEvent(0, entry.message.data());
    }
    if (delivered < queued) count = std::min(count, midiQueue_[delivered].offset);
    if (delivered > 0 && limitByAutomation) count = std::min(count, p.AutomationEvents().NextBoundary());
    count = std::max(count, 1);
    midiQueue_.Consume(delivered, count);
    return count;
}

void KBlockFrame::ProcessAsleep(KAudioPlugin& p, int32_t count) {
    KGuardedVoid("KBlockFrame::ProcessAsleep", [&] {
        // First the meters, so that meter multiparameters read them fallen.
        p.FeedMetersAsleep(count);
        KBlockSectionHook* sections = sectionHooks_[static_cast<size_t>(KBlockHookSlot::Sections)];
        if (sections != nullptr && sections->BeginBlock()) sections->ProcessSlice(count);
        if (KPluginMIDIRoute* route = p.GetMIDIRoute()) route->ProcessBlock(count);
    });
}

void KBlockFrame::ResetSyncGroups(KAudioPlugin& p) {
    KPluginTopContext& shared = p.TopContext();
    if (!shared.syncGroupsTouched) return;
    for (KSyncGroup& group : shared.syncGroups) ResetSyncGroup(group);
    shared.syncGroupsTouched = false;
}

void KBlockFrame::ProcessAudio_Prepare(KAudioPlugin& p, int32_t count) {
    // A nested plug-in's sub-block usually has nothing to prepare: looked at
    // here, where it costs a few loads, instead of inside the guarded call.
    // The groups need a reset only after a turn in them (see
    // KPluginTopContext::syncGroupsTouched), which most trees never take.
    const bool resets = SyncGroupsToReset(p);
    if (!p.options_.analyzerBuffers && !resets) return;
    KGuardedVoid("KAudioPlugin::ProcessAudio_Prepare", [&] {
        if (p.options_.analyzerBuffers) SizeAnalyzerBuffers(p, count);
        // The modulators of one tree share the groups; the plug-in that
        // owns the tree's context starts them afresh for every sub-block.
        if (resets) ResetSyncGroups(p);
    });
}

void KBlockFrame::ProcessAudio_Finish(KAudioPlugin& p, int32_t count) {
    if (!p.options_.syncReset && (p.parent_ == nullptr || !p.options_.analyzerBuffers)) return;
    KGuardedVoid("KAudioPlugin::ProcessAudio_Finish", [&] {
        if (p.options_.syncReset) ResetSyncGroups(p);
        if (p.parent_ == nullptr || !p.options_.analyzerBuffers) return;
        const KTryLockHold editorLink = KTryLockHold::TryExclusive(&p.EditorLinkLock());
        if (!editorLink.Held()) return;
        KGuardedVoid("KAudioPlugin::PrepareAnalyzerInput", [&] {
            p.PrepareAnalyzerInput(std::min(p.options_.analyzerChannels, p.processedChannels_), count);
        });
    });
}

void KBlockFrame::SizeAnalyzerBuffers(KAudioPlugin& p, int32_t count) {
    const int32_t channels = std::clamp(std::min(p.options_.analyzerChannels, p.processedChannels_), 0,
                                        static_cast<int32_t>(analyzerBuffers_.size()));
    for (int32_t c = 0; c < channels; ++c) {
        std::vector<float>& buffer = analyzerBuffers_[static_cast<size_t>(c)];
        // Room for the set-up's block is made there; a longer block grows it.
        if (static_cast<int32_t>(buffer.size()) < count) buffer.resize(static_cast<size_t>(count), 0.0f);
        analyzerPointers_[static_cast<size_t>(c)] = buffer.data();
    }
    analyzerLength_ = count;
    analyzerChannelCount_ = channels;
}

void KBlockFrame::ApplyChannelModeOutput(KAudioPlugin& p, float** inputs, float** outputs, int32_t mode,
                                         int32_t count) {
    const int32_t pairs = inputs != nullptr ? std::min(p.inputBuses_, p.outputBuses_) : 0;
    for (int32_t b = 0; b < p.outputBuses_; ++b) {
        float*& first = outputs[b * p.channelStride_];
        float*& second = outputs[b * p.channelStride_ + 1];
        if (first == nullptr || second == nullptr) continue;
        if (PassesSecondSlot(mode)) {
            const float* in = b < pairs ? inputs[b * p.channelStride_ + 1] : nullptr;
            if (in == nullptr) {
                KVec::Zero(second, count);
            } else if (static_cast<std::size_t>(b) < modeDelays_.size()) {
                modeDelays_[static_cast<std::size_t>(b)]->Process(in, second, count);
            } else {
                KVec::Move(in, second, count);
            }
        } else if (ZeroesSecondSlot(mode)) {
            KVec::Zero(second, count);
        }
        if (PassesSecondSlot(mode) || ZeroesSecondSlot(mode))
            p.ProcessBypassed(second, count, b * p.channelStride_ + 1);
        if (SwapsChannels(mode)) std::swap(first, second);
        if (CodesMidSide(mode)) SimdKernels::VectorF32_31(first, second, first, second, count);
    }
}

void KBlockFrame::PassSurroundChannels(KAudioPlugin& p, float** inputs, float** outputs, int32_t count) {
    const int32_t pairs = inputs != nullptr ? std::min(p.inputBuses_, p.outputBuses_) : 0;
    const int32_t used = p.usedHostChannels_;
    for (int32_t b = 0; b < p.outputBuses_; ++b) {
        for (int32_t c = 0; c < used; ++c) {
            if (static_cast<std::size_t>(c) < channelEnabled_.size() && channelEnabled_[static_cast<std::size_t>(c)]) {
                continue;
            }
            float* out = outputs[b * p.channelStride_ + c];
            const float* in = b < pairs ? inputs[b * p.channelStride_ + c] : nullptr;
            if (out == nullptr) continue;
            const std::size_t line = static_cast<std::size_t>(b * used + c);
            if (in == nullptr) {
                KVec::Zero(out, count);
            } else if (line < modeDelays_.size()) {
                modeDelays_[line]->Process(in, out, count);
            } else if (in != out) {
                KVec::Move(in, out, count);
            }
        }
    }
}

void KBlockFrame::SubtractInput(KAudioPlugin& p, float** inputs, float** outputs, int32_t count) {
    const int32_t pairs = std::min(p.inputBuses_, p.outputBuses_);
    const int32_t used = p.usedHostChannels_;
    std::optional<KFrameRoom> scratch;
    if (!auditionDelays_.empty()) scratch.emplace(frameAuditionScratch_, static_cast<std::size_t>(count));
    for (int32_t b = 0; b < pairs; ++b) {
        for (int32_t c = 0; c < used; ++c) {
            const float* in = inputs[b * p.channelStride_ + c];
            float* out = outputs[b * p.channelStride_ + c];
            if (in == nullptr || out == nullptr) continue;
            const std::size_t line = static_cast<std::size_t>(b * used + c);
            if (scratch && line < auditionDelays_.size()) {
                float* delayed = scratch->Data();
                auditionDelays_[line]->Process(in, delayed, count);
                in = delayed;
            }
            KVec::Sub(out, in, out, count);
        }
    }
}

void KBlockFrame::SettleAtOnce(KAudioPlugin& p) {
    // What was set since the set-up or load is where this block starts: no
    // gain ramps from a start the parameter never played at, no glide from a
    // value nobody heard.
    for (int32_t i = 0; i < p.GetParameterCount(); ++i) p.GetParameter(i)->ResetRamp();
    p.SettleOwnStateAtOnce();
    for (KBlockSectionHook* hook : sectionHooks_) {
        if (hook != nullptr) hook->SettleAtOnce();
    }
}

void KBlockFrame::SettleAutomation(KAudioPlugin& p, int32_t count) {
    // A block that runs no DSP still moves the scheduled parameter changes
    // on: each parameter ends the block at the value the host asked for
    // there, and no point is left behind for a later block to replay.
    p.SetLastBlockTime(BlockClock());
    if (TakeFlag(applyAtOnce_)) SettleAtOnce(p);
    int32_t maxStep = count;
    p.InterpolationPrepare(count, maxStep, count);
    p.InterpolationProcess(count, count);
    p.InterpolationFinish();
}

void KBlockFrame::ProcessSubBlocks(KAudioPlugin& p, float** inputs, float** outputs, int32_t count) {
    blockTempo_.store(transport_.tempo, std::memory_order_relaxed);
    p.SetLastBlockTime(BlockClock());
    if (TakeFlag(applyAtOnce_)) SettleAtOnce(p);

    const int32_t buses = std::max(p.inputBuses_, p.outputBuses_);
    const int32_t slots = buses * p.channelStride_;
    const int32_t used = p.usedHostChannels_;
    const bool hasInputs = p.inputBuses_ > 0 && inputs != nullptr;
    int32_t mode = p.GetEffectiveChannelMode();
    const bool stereoMode = used == 2 && mode >= 1 && mode <= 10;
    const bool surroundMode = Is(mode, Mode::Surround) || Is(mode, Mode::Ambisonics);

    // Only the slots a plug-in of this layout reads are cleared (at least a
    // main and a side-chain bus): clearing the whole table in every nested
    // plug-in's block was a fixed cost of its own.
    const int32_t cleared = std::min(std::max(slots, 2 * p.channelStride_), kMaxFrameChannelPointers);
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
    if (hasInputs) CopyChannelTable(in, inputs, p.inputBuses_ * p.channelStride_);
    CopyChannelTable(out, outputs, p.outputBuses_ * p.channelStride_);

    // The in-place transforms of the first bus work on a copy, so the
    // buffers the frame passed in keep the input ("AuditionDifference" and
    // dry mixing read them).
    std::optional<KFrameRoom> modeCopy;
    if (stereoMode && hasInputs && mode >= 3 && in[0] != nullptr && in[1] != nullptr) {
        modeCopy.emplace(frameModeCopy_, 2 * static_cast<std::size_t>(count));
        float* base = modeCopy->Data();
        KVec::Copy(in[0], base, count);
        KVec::Copy(in[1], base + count, count);
        in[0] = base;
        in[1] = base + count;
    }
    PrepareChannelsIfFilled(p, in, out, count);
    if (stereoMode) {
        if (hasInputs) {
            for (int32_t b = 0; b < p.inputBuses_; ++b) {
                TransformInput(in[b * p.channelStride_], in[b * p.channelStride_ + 1], mode, count);
            }
        }
        if (SwapsChannels(mode)) {
            for (int32_t b = 0; b < p.outputBuses_; ++b)
                std::swap(out[b * p.channelStride_], out[b * p.channelStride_ + 1]);
        }
    }
    // Surround mask: the DSP sees only the enabled channels, moved to the
    // front of each bus's slots; the others pass through.
    const bool masked = surroundMode && p.enabledChannels_ < used;
    if (masked) {
        PassSurroundChannels(p, hasInputs ? inputs : nullptr, outputs, count);
        for (int32_t b = 0; b < buses; ++b) {
            int32_t k = 0;
            for (int32_t c = 0; c < used; ++c) {
                if (static_cast<std::size_t>(c) >= channelEnabled_.size() ||
                    !channelEnabled_[static_cast<std::size_t>(c)]) {
                    continue;
                }
                if (hasInputs && b < p.inputBuses_) in[b * p.channelStride_ + k] = inputs[b * p.channelStride_ + c];
                if (b < p.outputBuses_) out[b * p.channelStride_ + k] = outputs[b * p.channelStride_ + c];
                ++k;
            }
            for (; k < used; ++k) {
                in[b * p.channelStride_ + k] = nullptr;
                out[b * p.channelStride_ + k] = nullptr;
            }
        }
    }

    // The interpolation of scheduled parameter changes may lower maxStep to
    // the fine sub-block size (a parameter that asks to be split finely).
    int32_t maxStep = std::max(modulationBlockSize_, 1);
    const int32_t minStep = std::max(minModulationBlockSize_, 1);
    int32_t limit = p.InterpolationPrepare(count, maxStep, minStep);
    // Every hook sees the block start; those that run in it cut the block
    // into slices and take a step in each.
    RunningHooks running{};
    const bool sections = BeginSectionHooks(running);
    if (sections) limit = std::min(limit, maxStep);
    if (limit < 2) limit = 1;
    int32_t next = -1;
    if (!midiQueue_.Empty()) {
        midiQueue_.Sort();
        next = midiQueue_.NextPositiveOffset();
    }
    const int32_t first = next >= 1 ? std::min(limit, next) : limit;
    SetSubBlockStart(0);
    // The arpeggiator's notes of this block go out before its first event.
    if (KPluginMIDIRoute* route = p.GetMIDIRoute()) route->ProcessBlock(count);
    if (first >= count) {
        ProcessWholeSubBlock(p, hasInputs ? in : nullptr, out, count, running, sections);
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
        const double blockPosition = transport_.position;
        const int64_t blockSamplePosition = transport_.samplePosition;
        int32_t remaining = count;
        int32_t length = first;
        while (remaining > 0) {
            int32_t n = std::min(length, remaining);
            if (n < 2) n = 1;
            n = std::min(TakeDueMIDIEvents(p, n, true), remaining);
            length = p.InterpolationProcess(n, maxStep);
            if (SubBlockPrepares(p)) ProcessAudio_Prepare(p, n);
            if (sections) {
                SliceHooks(running, hasInputs ? inStep : nullptr, used, n);
                length = std::min(length, maxStep);
            }
            p.ProcessAudio(hasInputs ? inStep : nullptr, outStep, n);
            analysisTaps_.Feed();
            if (SubBlockFinishes(p)) ProcessAudio_Finish(p, n);
            remaining -= n;
            if (remaining <= 0) break;
            transport_.samplePosition += n;
            if (p.processingRate_ > 0.0) transport_.position += n * transport_.tempo / 60.0 / p.processingRate_;
            SetSubBlockStart(SubBlockStart() + n);
            for (int32_t b = 0; b < buses; ++b) {
                for (int32_t c = 0; c < used; ++c) {
                    float*& i = inStep[b * p.channelStride_ + c];
                    float*& o = outStep[b * p.channelStride_ + c];
                    if (hasInputs && i != nullptr) i += n;
                    if (o != nullptr) o += n;
                }
            }
        }
        p.InterpolationFinish();
        transport_.position = blockPosition;
        transport_.samplePosition = blockSamplePosition;
        p.NoteOutputsClampedBy(nullptr);
    }

    // What the DSP noted of a child's clamp holds for a block in one
    // sub-block, unless a stage here changes the outputs after it (each
    // forgets it) or the block was masked or split (the note then covers
    // other buffers or fewer samples than the outputs, and is dropped too).
    if (stereoMode) {
        ApplyChannelModeOutput(p, hasInputs ? in : nullptr, out, mode, count);
        p.NoteOutputsClampedBy(nullptr);
    }
    if (masked) p.NoteOutputsClampedBy(nullptr);
    // Surround output gains over the full output table. Whether any of them
    // is not 1 is known since the layout last changed (they usually all rest
    // at 1; see ProcessFrame).
    const int32_t gains = std::min(used, static_cast<int32_t>(channelFactors_.size()));
    if (outputGainsScaled_) p.NoteOutputsClampedBy(nullptr);
    for (int32_t b = 0; outputGainsScaled_ && b < p.outputBuses_; ++b) {
        for (int32_t c = 0; c < gains; ++c) {
            const double gain = channelFactors_[static_cast<std::size_t>(c)];
            float* o = outputs[b * p.channelStride_ + c];
            if (gain != 1.0 && o != nullptr) KVec::MulCInPlace(static_cast<float>(gain), o, count);
        }
    }
    if (p.settings_.auditionDifference && hasInputs) {
        SubtractInput(p, inputs, outputs, count);
        p.NoteOutputsClampedBy(nullptr);
    }
}
