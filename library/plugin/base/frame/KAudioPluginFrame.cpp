// The road of one block through KAudioPlugin: sleep on silence, the
// non-blocking locks, the transport, the bypass transition, input protection
// for hosts that process in place, oversampling around the sub-blocks,
// automatic gain, the safety limiter, dry mixing, the final clamp and the
// deferred latency re-check.
#include "core/errors/KException.h"
#include "core/locks/KLockGuard.h"
#include "core/locks/KTryLockHold.h"
#include "core/threads/KAudioBlockThread.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "platform/system/MillisecondClock.h"
#include "platform/system/ThreadIdentity.h"
#include "platform/vector/KVec.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/frame/KBlockFrameLimits.h"
#include "plugin/base/frame/KFrameNested.h"
#include "plugin/base/frame/KFrameRoom.h"
#include "plugin/base/frame/KFrameShared.h"
#include "plugin/base/frame/KFrameSubBlock.h"
#include "plugin/host/KHostLink.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <optional>

namespace {

std::atomic<bool> g_pluginSleepOnSilence{true};
std::atomic<bool> g_settledRoads{true};
// The clock reading of the block: taken by the outermost block on the
// thread, taken over by the plug-ins nested in it. The coarse clock: the
// reading only tells others whether audio is running.
uint32_t ReadBlockClock(KBlockThreadState& state) {
    if (state.depth > 1 && state.clockRead) return state.clock;
    state.clock = platform::CoarseTimeGetTime();
    state.clockRead = state.depth > 0;
    return state.clock;
}

class BlockScope {
public:
    BlockScope() : state_(*ThreadBlockState()) { ++state_.depth; }
    ~BlockScope() {
        if (--state_.depth <= 0) state_.clockRead = false;
    }
    BlockScope(const BlockScope&) = delete;
    BlockScope& operator=(const BlockScope&) = delete;

    bool Outermost() const { return state_.depth == 1; }
    uint32_t Clock() { return ReadBlockClock(state_); }

private:
    KBlockThreadState& state_;
};

}  // namespace

uint32_t KAudioPlugin::BlockClock() {
    return frame_.frameClockSet_ ? frame_.frameClock_ : ReadBlockClock(*ThreadBlockState());
}

void KAudioPlugin::SetSettledRoads(bool on) { g_settledRoads.store(on, std::memory_order_relaxed); }

void KAudioPlugin::SetPluginSleepOnSilence(bool on) { g_pluginSleepOnSilence.store(on, std::memory_order_relaxed); }

bool KAudioPlugin::GetPluginSleepOnSilence() { return g_pluginSleepOnSilence.load(std::memory_order_relaxed); }

bool KAudioPlugin::FillsPrepareChannels() {
#if defined(__GNUC__) && !defined(__clang__)
    // GCC gives the function a bound member pointer resolves to: the class's
    // own entry in the table, against the base's empty one.
    using Hook = void (*)(KAudioPlugin*, float**, float**, int32_t);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    return reinterpret_cast<Hook>(this->*(&KAudioPlugin::PrepareChannels)) !=
           reinterpret_cast<Hook>(&KAudioPlugin::PrepareChannels);
#pragma GCC diagnostic pop
#else
    // Other compilers have no such conversion: the hook is always called.
    return true;
#endif
}

void KAudioPlugin::SetupFrame() {
    // Everything the audio thread touches gets its room here.
    frame_.preparesChannels_ = FillsPrepareChannels();
    frame_.agc_.Delay = GetLatencySamples();
    // The automatic gain's windows hold seconds of samples: made and cleared
    // only while it is on (the set-up switches it just before this).
    if (frame_.agcEnabled_)
        frame_.agc_.Setup(std::max(usedHostChannels_, 1), hostSampleRate_ > 0.0 ? hostSampleRate_ : 48000.0);
    midi_->SetLock(&StateLock());
    midi_->SetSampleRate(processingRate_ > 0.0 ? processingRate_ : 48000.0);
    midi_->Transport() = frame_.transport_;
    midi_->Reset();
    frame_.midiQueue_.Clear();
    frame_.SetSubBlockStart(0);
    frame_.EnsureLimiterChannels(usedHostChannels_);
    if (options_.analyzerBuffers) {
        // Room for the longest sub-block now, so the audio thread need not
        // grow them, for the channels the analyzer takes (SizeAnalyzerBuffers
        // takes no more than are processed, and only a set-up changes that).
        const auto channels = static_cast<std::size_t>(std::max(options_.analyzerChannels, 0));
        const auto taken =
            static_cast<std::size_t>(std::clamp(processedChannels_, 0, std::max(options_.analyzerChannels, 0)));
        const auto length = static_cast<std::size_t>(std::max(processingBlockSize_, requestedBlockSize_)) *
                            static_cast<std::size_t>(std::max(oversamplingFactor_, 1));
        frame_.analyzerBuffers_.resize(channels);
        for (std::size_t c = 0; c < taken; ++c)
            if (frame_.analyzerBuffers_[c].size() < length) frame_.analyzerBuffers_[c].resize(length, 0.0f);
        frame_.analyzerPointers_.assign(channels, nullptr);
    }
    // The frame's copies for the host's largest block (see ProcessFrame and
    // ProcessSubBlocks); a set-up for a smaller one keeps the room it has.
    const auto block = static_cast<std::size_t>(std::max({requestedBlockSize_, processingBlockSize_, 1}));
    const auto channels = static_cast<std::size_t>(std::max(usedHostChannels_, 0));
    frame_.frameInputCopy_.Grow(block * channels * static_cast<std::size_t>(std::max(inputBuses_, 0)));
    frame_.frameModeCopy_.Grow(2 * block);
    frame_.frameAuditionScratch_.Grow(settings_.auditionDifference ? block : 0);
}

void KAudioPlugin::ApplyTransport(const KTransportInfo& s) { TakeTransport(s); }

// In line in ProcessPlugin: every nested plug-in's block takes the
// transport, and the call cost a fifth of what the body does.
[[gnu::always_inline]] inline void KAudioPlugin::TakeTransport(const KTransportInfo& s) {
    KTransportInfo& p = frame_.transport_;
    const bool wasPlaying = (p.flags & KTransportInfo::kPlaying) != 0;
    // The flags of the record taken: what the host said, and what this
    // plug-in finds against its own last block.
    const auto flagsAt = [&](double position) {
        const bool playing = (s.flags & KTransportInfo::kPlaying) != 0;
        uint8_t flags = playing ? KTransportInfo::kPlaying : 0;
        if ((s.flags & KTransportInfo::kPlayStateChanged) != 0 || playing != wasPlaying) {
            flags |= KTransportInfo::kPlayStateChanged;
        }
        if ((s.flags & KTransportInfo::kPositionJumped) != 0 || std::fabs(position - frame_.previousPosition_) > 2.0) {
            flags |= KTransportInfo::kPositionJumped;
        }
        return flags;
    };
    if (parent_ != nullptr && &s == &parent_->frame_.transport_ && parent_->frame_.transportWhole_) {
        TakeWholeTransport(s);
        return;
    }
    // A host's record with every field set (the usual one) is taken as it
    // is: each field below would be stored as the record gives it, and the
    // record found whole.
    if (s.tempo >= 0.0 && s.samplePosition >= 0 && s.position >= 0.0 && s.numerator > 0 && s.denominator > 0 &&
        s.barStart >= 0.0) {
        TakeWholeTransport(s);
        return;
    }
    if (s.tempo >= 0.0) {
        p.tempo = s.tempo;
    } else if (p.tempo < 0.0) {
        p.tempo = 120.0;
    }
    p.samplePosition =
        s.samplePosition >= 0 ? s.samplePosition : std::max<int64_t>(p.samplePosition, 0) + frame_.previousBlockLength_;
    if (s.position >= 0.0) {
        p.position = s.position;
    } else {
        const double advance =
            hostSampleRate_ > 0.0 ? frame_.previousBlockLength_ * p.tempo / (hostSampleRate_ * 60.0) : 0.0;
        p.position = std::max(p.position, 0.0) + advance;
    }
    if (s.numerator > 0) p.numerator = s.numerator;
    if (s.denominator > 0) p.denominator = s.denominator;
    if (s.barStart >= 0.0) {
        p.barStart = s.barStart;
    } else {
        if (p.numerator < 1) p.numerator = 4;
        const int64_t i = static_cast<int64_t>(p.position);
        p.barStart = static_cast<double>(i - i % p.numerator);
    }
    p.loopStart = s.loopStart;
    p.loopEnd = s.loopEnd;
    p.flags = flagsAt(p.position);
    frame_.previousPosition_ = p.position;
    frame_.transportWhole_ = p.tempo >= 0.0 && p.samplePosition >= 0 && p.position >= 0.0 && p.numerator > 0 &&
                             p.denominator > 0 && p.barStart >= 0.0;
    // The MIDI processor's copy is read only as it decodes an event, which
    // gets it then (DeliverDueMIDIEvents): most blocks deliver none.
}

bool KAudioPlugin::SleepPermitted() const {
    // The child's test first: most nested plug-ins stop there.
    return (options_.sleepAllowedAsChild || parent_ == nullptr) && GetPluginSleepOnSilence() &&
           settings_.sleepOnSilence && frame_.SleepAllowed();
}

bool KAudioPlugin::TryEnterHostBlock() {
    MarkAudioThread();
    if (!EnterBlockLocks()) return false;
    frame_.hostBlockThread_.store(CurrentThreadIdentity(), std::memory_order_relaxed);
    return true;
}

void KAudioPlugin::LeaveHostBlock() {
    frame_.hostBlockThread_.store(nullptr, std::memory_order_relaxed);
    LeaveBlockLocks();
}

bool KAudioPlugin::ProcessAsleepIfSilent(float** inputs, float** outputs, int32_t count,
                                         const KTransportInfo& transport) {
    if (!frame_.IsAsleep() || !frame_.midiQueue_.Empty() || !BusesSilent(inputs, inputBuses_, count)) return false;
    const int32_t slots = std::max(channelStride_, usedHostChannels_);
    for (int32_t b = 0; b < outputBuses_; ++b) {
        for (int32_t c = 0; c < slots; ++c) {
            if (float* out = outputs[b * channelStride_ + c]) KVec::Zero(out, count);
        }
    }
    // Asleep, the plug-in still keeps time: its multiparameters glide, ramp
    // and meter on, and its arpeggiator steps.
    ApplyTransport(transport);
    frame_.previousBlockLength_ = count;
    const int32_t processing = count * std::max(factorInUse_, 1);
    PrepareBlockSizes(processing);
    ProcessAsleep(processing);
    return true;
}

void KAudioPlugin::ProcessPlugin(float** inputs, float** outputs, int32_t count, const KTransportInfo& transport) {
    frame_.outputPeaks_.Clear();
    if (count <= 0) return;
    // The sleep state and the layout are the set-up's and a load's: they are
    // read only under the block locks, which those hold while they change them.
    // Inside its host's block hold, on the holding thread, the plug-in holds
    // both already: taken again they would only count one deeper.
    const bool lockedByHost = frame_.hostBlockThread_.load(std::memory_order_relaxed) == CurrentThreadIdentity();
    if (!lockedByHost && !EnterBlockLocks()) {
        if (outputs == nullptr || outputs[0] == nullptr) return;
        PassThrough(inputs, outputs, count);
    } else {
        // Both shared holds end with the block, however it ends: a foreign
        // exception travels on to the interface, the locks stay usable.
        // Ended in line: as a std::optional's reset it became a call of its
        // own once the releases were in line.
        struct Holds {
            Holds(KAudioPlugin& owner, bool own) : plugin(owner), locks(own) {}
            Holds(const Holds&) = delete;
            Holds& operator=(const Holds&) = delete;
            KAudioPlugin& plugin;
            const bool locks;  // taken here, not by the host's hold
            bool held = true;
            [[gnu::always_inline]] void End() {
                held = false;
                plugin.frame_.frameClockSet_ = false;
                if (locks) plugin.LeaveBlockLocks();
            }
            [[gnu::always_inline]] ~Holds() {
                if (held) End();
            }
        };
        Holds holds(*this, !lockedByHost);
        const bool maySleep = SleepPermitted();
        // Awake in almost every block: looked at here, without the call.
        if (maySleep && frame_.IsAsleep() && ProcessAsleepIfSilent(inputs, outputs, count, transport)) {
            holds.End();
            RecheckLatency(count);
            return;
        }
        if (frame_.IsAsleep()) frame_.Wake(SleepCountdownSamples());
        // Every road through the frame reads the block clock once; the
        // reading is taken here. A plug-in its parent runs inside the
        // parent's block (on its thread, which that block marked and counts
        // in) takes the parent's reading, which is the outermost block's:
        // the thread's record need not be looked up again.
        std::optional<BlockScope> scope;
        if (parent_ != nullptr && parent_->frame_.frameClockSet_) {
            frame_.frameClock_ = parent_->frame_.frameClock_;
        } else {
            scope.emplace();
            // Nested blocks run on the thread the outermost one has marked,
            // as the host's block hold marked its own.
            if (!lockedByHost && scope->Outermost()) MarkAudioThread();
            frame_.frameClock_ = scope->Clock();
        }
        frame_.frameClockSet_ = true;
        NoteOutputsClampedBy(nullptr);
        try {
            TakeTransport(transport);
            ProcessFrame(inputs, outputs, count);
            ClampBlockOutputs(inputs, outputs, count, maySleep, parent_ != nullptr);
        } catch (const KException&) {
            // The block ends with what was written so far.
        }
    }
    // A preparation this block did not use is not kept for a later one.
    frame_.preparedByParent_ = false;
    // Most blocks send no feedback (and most trees make no channels, which
    // leaves nothing sent): asked here, without the call.
    if (parent_ == nullptr && topContext_->feedbackSent != 0) HandOverFeedback();
    // Idle in almost every block: looked at here, without the call.
    if (frame_.latencyRecheck_.load(std::memory_order_relaxed) >= 0) RecheckLatency(count);
}

void KAudioPlugin::ProcessNested(float** inputs, float** outputs, int32_t count, const KTransportInfo& transport) {
    ProcessNestedBlock<false>(inputs, outputs, count, transport);
}

void KAudioPlugin::ProcessNestedInRun(float** inputs, float** outputs, int32_t count) {
    ProcessNestedInRunInLine(inputs, outputs, count);
}

void KAudioPlugin::RecheckLatency(int32_t count) {
    int32_t recheck = frame_.latencyRecheck_.load(std::memory_order_relaxed);
    if (recheck < 0) return;
    recheck -= count;
    frame_.latencyRecheck_.store(recheck, std::memory_order_relaxed);
    if (recheck >= 0) return;
    if (UpdateLatencyIfChanged(true, false)) {
        // The host hears of the change from the interface's timer, never
        // from the audio thread.
        if (KHostLink* link = GetHostLink()) link->SetLatencyCheck(1);
    } else {
        frame_.latencyRecheck_.store(0, std::memory_order_relaxed);
    }
}

bool KAudioPlugin::UpdateLatencyIfChanged(bool rebuild, bool force) {
    if (rebuild && !PrepareLatencyUpdate()) return false;
    const int32_t total = GetLatencySamples();
    if (force || total != GetTotalLatency()) {
        if (rebuild) {
            // Never wait on the audio thread: a busy reconfiguration means
            // trying again at the next block.
            const KTryLockHold processing = KTryLockHold::TryExclusive(&ProcessingLock());
            if (!processing.Held()) return false;
            const KTryLockHold state = KTryLockHold::TryExclusive(&StateLock());
            if (!state.Held()) return false;
            const bool agcWasOn = frame_.agcEnabled_;
            UpdateLatencyCompensation();
            NoteFrameLayoutChanged();
            frame_.agc_.Delay = total;
            // The automatic gain switched on since the set-up has no windows
            // yet, and they are not made on the audio thread: it starts with
            // the next set-up.
            if (!agcWasOn) frame_.agcEnabled_ = false;
            if (frame_.agcEnabled_)
                frame_.agc_.Setup(std::max(usedHostChannels_, 1), hostSampleRate_ > 0.0 ? hostSampleRate_ : 48000.0);
        }
        SetTotalLatency(total);
    }
    CancelLatencyCheck();
    return true;
}

void KAudioPlugin::PassThrough(float** inputs, float** outputs, int32_t count) {
    // A reconfiguration holds the plug-in: the dry input goes out as it is.
    // The bypass fade stays where it was, and nothing is mixed with the
    // output buffers, which nobody wrote in this block.
    const int32_t pairs = inputs != nullptr ? std::min(inputBuses_, outputBuses_) : 0;
    for (int32_t b = 0; b < outputBuses_; ++b) {
        for (int32_t c = 0; c < usedHostChannels_; ++c) {
            float* out = outputs[b * channelStride_ + c];
            if (out == nullptr) continue;
            const float* in = b < pairs ? inputs[b * channelStride_ + c] : nullptr;
            if (in != nullptr) {
                KVec::Move(in, out, count);
            } else {
                KVec::Zero(out, count);
            }
        }
    }
}

// In line in ProcessPlugin, its one caller: every top block paid for the
// call's frame.
[[gnu::always_inline]] inline void KAudioPlugin::ProcessFrame(float** inputs, float** outputs, int32_t count) {
    frame_.previousBlockLength_ = count;
    // A bypass set since the set-up or load holds from the first sample.
    frame_.TakeBypass(
        bypass_.Get(), [this] { return frame_.applyAtOnce_.load(std::memory_order_acquire); }, settings_.smartBypass);
    // Looked at here: the call alone cost more than the test in most blocks.
    if (hostChannels_ > usedHostChannels_) PassExtraChannels(inputs, outputs, count);
    if (frame_.BypassState() &&
        (!settings_.smartBypass ||
         (frame_.dryDelays_.empty() && static_cast<double>(frame_.BypassFade()) >= kFadeComplete))) {
        MixDry(inputs, outputs, count, true);
        SettleAutomation(count * std::max(factorInUse_, 1));
        return;
    }
    PrepareBlockSizes(count);
    const bool hasInputs = inputBuses_ > 0 && inputs != nullptr;
    // The usual block of a nested plug-in, and of the root where its host
    // hands it input and output buffers apart: none of the frame's own
    // stages applies (see PlainFrameLayout; no bypass transition, input copy
    // or audition either), nothing is queued or scheduled at its start (no
    // MIDI or parameter change), and it is no longer than one sub-block. It
    // takes the road the scheduler would take for it, without the
    // scheduler's tests.
    if (FrameLayoutChanged()) TakeFrameLayout();
    if (frame_.plainFrameLayout_ && frame_.RunsPlain() &&
        !(hasInputs && (inputs[0] == outputs[0] || settings_.auditionDifference)) && frame_.midiQueue_.Empty() &&
        AutomationEvents().Idle() && count <= std::max(frame_.modulationBlockSize_, 1)) {
        blockframe::g_blockTempo.store(frame_.transport_.tempo, std::memory_order_relaxed);
        SetLastBlockTime(BlockClock());
        if (blockframe::TakeFlag(frame_.applyAtOnce_)) SettleAtOnce();
        TakePlainTables(inputs, outputs, count, hasInputs);
        if (frame_.plainWithHooks_) {
            ProcessPlainBlockWithHooks(hasInputs ? frame_.plainInputs_.data() : nullptr, frame_.plainOutputs_.data(),
                                       count);
            return;
        }
        // Nothing can be queued or scheduled since (no route or hook runs).
        ProcessPlainSubBlock(count, hasInputs);
        return;
    }
    ProcessFrameStages(inputs, outputs, count, hasInputs);
}

void KAudioPlugin::TakeFrameLayout() {
    // A layout with fewer buses writes fewer slots: those it no longer
    // writes become null again.
    frame_.plainInputs_.fill(nullptr);
    frame_.plainOutputs_.fill(nullptr);
    frame_.outputGainsScaled_ = OutputGainsScaled();
    frame_.plainFrameLayout_ = PlainFrameLayout();
    frame_.plainWithHooks_ = parent_ == nullptr || GetMIDIRoute() != nullptr;
    for (const KBlockSectionHook* hook : frame_.sectionHooks_)
        if (hook != nullptr) frame_.plainWithHooks_ = true;
    // (The host channels only a set-up or the setter changes, and both mark
    // a change.)
    TakeFrameLayoutChange(parent_ != nullptr && frame_.plainFrameLayout_ && !frame_.plainWithHooks_ &&
                          !options_.sleepAllowedAsChild && hostChannels_ <= usedHostChannels_ &&
                          g_settledRoads.load(std::memory_order_relaxed));
}

bool KAudioPlugin::PlainFrameLayout() const {
    // The root owns its tree's context, whose sync groups the short road
    // resets as the scheduler does; a nested plug-in that owns a context of
    // its own takes the long road.
    if ((parent_ != nullptr && &parent_->TopContext() != topContext_) || options_.analyzerBuffers ||
        options_.syncReset || frame_.agcEnabled_ || frame_.LimiterActive() || !frame_.dryDelays_.empty() ||
        factorInUse_ >= 2)
        return false;
    if (GetEffectiveChannelMode() != 0 ||
        std::max({inputBuses_, outputBuses_, 2}) * channelStride_ > KBlockFrame::kPlainFrameTable)
        return false;
    return !OutputGainsScaled();
}

bool KAudioPlugin::OutputGainsScaled() const {
    const int32_t gains = std::min(usedHostChannels_, static_cast<int32_t>(frame_.channelFactors_.size()));
    for (int32_t c = 0; c < gains; ++c)
        if (frame_.channelFactors_[static_cast<std::size_t>(c)] != 1.0) return true;
    return false;
}

void KAudioPlugin::ProcessFrameStages(float** inputs, float** outputs, int32_t count, bool hasInputs) {
    const int32_t used = usedHostChannels_;
    // The frame's own stages may hand the DSP other samples than the
    // container measured.
    OfferedInputLevel().Withdraw();
    if (frame_.agcEnabled_) {
        if (hasInputs) {
            frame_.agc_.MeasureInput(inputs, count, used);
        } else {
            frame_.agc_.InputWindow.sum = 0.05;
            frame_.agc_.InputWindow.scale = 1.0;
        }
    }
    const int32_t buses = std::max(inputBuses_, outputBuses_);
    const int32_t slots = buses * channelStride_;
    if (slots > kMaxFrameChannelPointers) {
        // More channel slots than the frame's tables hold: the block passes dry.
        PassThrough(inputs, outputs, count);
        SettleAutomation(count * std::max(factorInUse_, 1));
        return;
    }
    // Hosts that process in place, and channel modes that rewrite the
    // input, get a copy of the input, so the dry signal survives.
    float* safeInputs[kMaxFrameChannelPointers];
    std::optional<KFrameRoom> copy;
    if (hasInputs && (inputs[0] == outputs[0] || GetEffectiveChannelMode() != 0)) {
        copy.emplace(frame_.frameInputCopy_,
                     static_cast<std::size_t>(count) * static_cast<std::size_t>(used * inputBuses_));
        // The caller's table has a stride of slots per input bus only.
        std::fill(safeInputs, safeInputs + slots, nullptr);
        std::copy(inputs, inputs + inputBuses_ * channelStride_, safeInputs);
        float* base = copy->Data();
        for (int32_t b = 0; b < inputBuses_; ++b) {
            for (int32_t c = 0; c < used; ++c) {
                float*& slot = safeInputs[b * channelStride_ + c];
                float* target = base + (static_cast<std::ptrdiff_t>(b) * used + c) * count;
                if (slot != nullptr) {
                    KVec::Copy(slot, target, count);
                } else {
                    KVec::Zero(target, count);
                }
                slot = target;
            }
        }
        inputs = safeInputs;
    }
    const int32_t factor = factorInUse_;
    if (factor >= 2 && oversampler_ && static_cast<int32_t>(frame_.oversamplerChannels_.size()) >= buses * used) {
        float* upInputs[kMaxFrameChannelPointers] = {};
        float* upOutputs[kMaxFrameChannelPointers] = {};
        int32_t state = 0;
        for (int32_t b = 0; b < buses; ++b) {
            for (int32_t c = 0; c < used; ++c) {
                KOversamplerChannel& channel = *frame_.oversamplerChannels_[static_cast<std::size_t>(state++)];
                const float* in = (hasInputs && b < inputBuses_) ? inputs[b * channelStride_ + c] : nullptr;
                if (inputBuses_ > 0) {
                    oversampler_->Upsample(channel, in, count);
                    upInputs[b * channelStride_ + c] = in != nullptr ? channel.UpsampledInput() : nullptr;
                } else {
                    oversampler_->PrepareOutput(channel, count);
                }
                upOutputs[b * channelStride_ + c] = channel.OversampledOutput();
            }
        }
        ProcessSubBlocks(inputBuses_ > 0 ? upInputs : nullptr, upOutputs, count * factor);
        state = 0;
        for (int32_t b = 0; b < buses; ++b) {
            for (int32_t c = 0; c < used; ++c) {
                KOversamplerChannel& channel = *frame_.oversamplerChannels_[static_cast<std::size_t>(state++)];
                if (b < outputBuses_ && outputs[b * channelStride_ + c] != nullptr) {
                    oversampler_->Downsample(channel, outputs[b * channelStride_ + c], count, false);
                }
            }
        }
        // Each stage after the DSP that changes the outputs leaves nothing a
        // child clamped as it is; without them what the DSP noted holds (the
        // output clamp compares the buffers and the count).
        NoteOutputsClampedBy(nullptr);
        const double ceiling = GetOutputCeiling();
        if (ceiling >= 0.0 && outputBuses_ > 0) {
            const float limit = static_cast<float>(ceiling);
            for (int32_t c = 0; c < used; ++c) {
                if (float* out = outputs[c]) SimdKernels::VectorF32_06(out, out, count, -limit, limit);
            }
        }
    } else {
        ProcessSubBlocks(hasInputs ? inputs : nullptr, outputs, count);
    }
    if (frame_.agcEnabled_) {
        frame_.agc_.ProcessOutput(outputs, count, used);
        NoteOutputsClampedBy(nullptr);
    }
    if (frame_.LimiterActive() && used > 0 && outputBuses_ > 0) {
        frame_.ApplyLimiter(outputs, usedHostChannels_, count);
        NoteOutputsClampedBy(nullptr);
    }
    if (frame_.BypassState() || static_cast<double>(frame_.BypassFade()) < kFadeComplete) {
        MixDry(inputs, outputs, count, true);
        NoteOutputsClampedBy(nullptr);
    } else {
        if (!frame_.dryDelays_.empty()) FeedDryDelays(inputs, count);
    }
}
