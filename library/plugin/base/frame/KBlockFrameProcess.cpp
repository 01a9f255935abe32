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
#include "plugin/base/frame/KBlockFrameNested.h"
#include "plugin/base/frame/KBlockFrameSubBlock.h"
#include "plugin/base/frame/KFrameRoom.h"
#include "plugin/host/KHostLink.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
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

uint32_t KBlockFrame::BlockClock() { return frameClockSet_ ? frameClock_ : ReadBlockClock(*ThreadBlockState()); }

void KBlockFrame::SetSettledRoads(bool on) { g_settledRoads.store(on, std::memory_order_relaxed); }

void KBlockFrame::SetPluginSleepOnSilence(bool on) { g_pluginSleepOnSilence.store(on, std::memory_order_relaxed); }

bool KBlockFrame::GetPluginSleepOnSilence() { return g_pluginSleepOnSilence.load(std::memory_order_relaxed); }

bool KBlockFrame::FillsPrepareChannels(KAudioPlugin& p) {
#if defined(__GNUC__) && !defined(__clang__)
    // GCC gives the function a bound member pointer resolves to: the class's
    // own entry in the table, against the base's empty one.
    using Hook = void (*)(KAudioPlugin*, float**, float**, int32_t);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    return reinterpret_cast<Hook>(p.*(&KAudioPlugin::PrepareChannels)) !=
           reinterpret_cast<Hook>(&KAudioPlugin::PrepareChannels);
#pragma GCC diagnostic pop
#else
    // Other compilers have no such conversion: the hook is always called.
    return true;
#endif
}

void KBlockFrame::SetupFrame(KAudioPlugin& p) {
    // Everything the audio thread touches gets its room here.
    preparesChannels_ = FillsPrepareChannels(p);
    agc_.Delay = p.GetLatencySamples();
    // The automatic gain's windows hold seconds of samples: made and cleared
    // only while it is on (the set-up switches it just before this).
    if (agcEnabled_)
        agc_.Setup(std::max(p.usedHostChannels_, 1), p.hostSampleRate_ > 0.0 ? p.hostSampleRate_ : 48000.0);
    p.midi_->SetLock(&p.StateLock());
    p.midi_->SetSampleRate(p.processingRate_ > 0.0 ? p.processingRate_ : 48000.0);
    p.midi_->Transport() = transport_;
    p.midi_->Reset();
    midiQueue_.Clear();
    SetSubBlockStart(0);
    EnsureLimiterChannels(p.usedHostChannels_);
    if (p.options_.analyzerBuffers) {
        // Room for the longest sub-block now, so the audio thread need not
        // grow them, for the channels the analyzer takes (SizeAnalyzerBuffers
        // takes no more than are processed, and only a set-up changes that).
        const auto channels = static_cast<std::size_t>(std::max(p.options_.analyzerChannels, 0));
        const auto taken =
            static_cast<std::size_t>(std::clamp(p.processedChannels_, 0, std::max(p.options_.analyzerChannels, 0)));
        const auto length = static_cast<std::size_t>(std::max(p.processingBlockSize_, p.requestedBlockSize_)) *
                            static_cast<std::size_t>(std::max(p.oversamplingFactor_, 1));
        analyzerBuffers_.resize(channels);
        for (std::size_t c = 0; c < taken; ++c)
            if (analyzerBuffers_[c].size() < length) analyzerBuffers_[c].resize(length, 0.0f);
        analyzerPointers_.assign(channels, nullptr);
    }
    // The frame's copies for the host's largest block (see ProcessFrame and
    // ProcessSubBlocks); a set-up for a smaller one keeps the room it has.
    const auto block = static_cast<std::size_t>(std::max({p.requestedBlockSize_, p.processingBlockSize_, 1}));
    const auto channels = static_cast<std::size_t>(std::max(p.usedHostChannels_, 0));
    frameInputCopy_.Grow(block * channels * static_cast<std::size_t>(std::max(p.inputBuses_, 0)));
    frameModeCopy_.Grow(2 * block);
    frameAuditionScratch_.Grow(p.settings_.auditionDifference ? block : 0);
}

void KBlockFrame::ApplyTransport(KAudioPlugin& p, const KTransportInfo& s) { TakeTransport(p, s); }

// In line in ProcessPlugin: every nested plug-in's block takes the
// transport, and the call cost a fifth of what the body does.
[[gnu::always_inline]] inline void KBlockFrame::TakeTransport(KAudioPlugin& plugin, const KTransportInfo& s) {
    KTransportInfo& p = transport_;
    const bool wasPlaying = (p.flags & KTransportInfo::kPlaying) != 0;
    // The flags of the record taken: what the host said, and what this
    // plug-in finds against its own last block.
    const auto flagsAt = [&](double position) {
        const bool playing = (s.flags & KTransportInfo::kPlaying) != 0;
        uint8_t flags = playing ? KTransportInfo::kPlaying : 0;
        if ((s.flags & KTransportInfo::kPlayStateChanged) != 0 || playing != wasPlaying) {
            flags |= KTransportInfo::kPlayStateChanged;
        }
        if ((s.flags & KTransportInfo::kPositionJumped) != 0 || std::fabs(position - previousPosition_) > 2.0) {
            flags |= KTransportInfo::kPositionJumped;
        }
        return flags;
    };
    if (plugin.parent_ != nullptr && &s == &plugin.parent_->frame_.transport_ &&
        plugin.parent_->frame_.transportWhole_) {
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
        s.samplePosition >= 0 ? s.samplePosition : std::max<int64_t>(p.samplePosition, 0) + previousBlockLength_;
    if (s.position >= 0.0) {
        p.position = s.position;
    } else {
        const double advance =
            plugin.hostSampleRate_ > 0.0 ? previousBlockLength_ * p.tempo / (plugin.hostSampleRate_ * 60.0) : 0.0;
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
    previousPosition_ = p.position;
    transportWhole_ = p.tempo >= 0.0 && p.samplePosition >= 0 && p.position >= 0.0 && p.numerator > 0 &&
                      p.denominator > 0 && p.barStart >= 0.0;
    // The MIDI processor's copy is read only as it decodes an event, which
    // gets it then (DeliverDueMIDIEvents): most blocks deliver none.
}

bool KBlockFrame::SleepPermitted(const KAudioPlugin& p) const {
    // The child's test first: most nested plug-ins stop there.
    return (p.options_.sleepAllowedAsChild || p.parent_ == nullptr) && GetPluginSleepOnSilence() &&
           p.settings_.sleepOnSilence && SleepAllowed();
}

bool KBlockFrame::TryEnterHostBlock(KAudioPlugin& p) {
    p.MarkAudioThread();
    if (!p.EnterBlockLocks()) return false;
    hostBlockThread_.store(CurrentThreadIdentity(), std::memory_order_relaxed);
    return true;
}

void KBlockFrame::LeaveHostBlock(KAudioPlugin& p) {
    hostBlockThread_.store(nullptr, std::memory_order_relaxed);
    p.LeaveBlockLocks();
}

bool KBlockFrame::ProcessAsleepIfSilent(KAudioPlugin& p, float** inputs, float** outputs, int32_t count,
                                        const KTransportInfo& transport) {
    if (!IsAsleep() || !midiQueue_.Empty() || !BusesSilent(p, inputs, p.inputBuses_, count)) return false;
    const int32_t slots = std::max(p.channelStride_, p.usedHostChannels_);
    for (int32_t b = 0; b < p.outputBuses_; ++b) {
        for (int32_t c = 0; c < slots; ++c) {
            if (float* out = outputs[b * p.channelStride_ + c]) KVec::Zero(out, count);
        }
    }
    // Asleep, the plug-in still keeps time: its multiparameters glide, ramp
    // and meter on, and its arpeggiator steps.
    ApplyTransport(p, transport);
    previousBlockLength_ = count;
    const int32_t processing = count * std::max(p.factorInUse_, 1);
    PrepareBlockSizes(p, processing);
    ProcessAsleep(p, processing);
    return true;
}

void KBlockFrame::ProcessPlugin(KAudioPlugin& p, float** inputs, float** outputs, int32_t count,
                                const KTransportInfo& transport) {
    outputPeaks_.Clear();
    if (count <= 0) return;
    // The sleep state and the layout are the set-up's and a load's: they are
    // read only under the block locks, which those hold while they change them.
    // Inside its host's block hold, on the holding thread, the plug-in holds
    // both already: taken again they would only count one deeper.
    const bool lockedByHost = hostBlockThread_.load(std::memory_order_relaxed) == CurrentThreadIdentity();
    if (!lockedByHost && !p.EnterBlockLocks()) {
        if (outputs == nullptr || outputs[0] == nullptr) return;
        PassThrough(p, inputs, outputs, count);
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
        Holds holds(p, !lockedByHost);
        const bool maySleep = SleepPermitted(p);
        // Awake in almost every block: looked at here, without the call.
        if (maySleep && IsAsleep() && ProcessAsleepIfSilent(p, inputs, outputs, count, transport)) {
            holds.End();
            RecheckLatency(p, count);
            return;
        }
        if (IsAsleep()) Wake(SleepCountdownSamples());
        // Every road through the frame reads the block clock once; the
        // reading is taken here. A plug-in its parent runs inside the
        // parent's block (on its thread, which that block marked and counts
        // in) takes the parent's reading, which is the outermost block's:
        // the thread's record need not be looked up again.
        std::optional<BlockScope> scope;
        if (p.parent_ != nullptr && p.parent_->frame_.frameClockSet_) {
            frameClock_ = p.parent_->frame_.frameClock_;
        } else {
            scope.emplace();
            // Nested blocks run on the thread the outermost one has marked,
            // as the host's block hold marked its own.
            if (!lockedByHost && scope->Outermost()) p.MarkAudioThread();
            frameClock_ = scope->Clock();
        }
        frameClockSet_ = true;
        p.NoteOutputsClampedBy(nullptr);
        try {
            TakeTransport(p, transport);
            ProcessFrame(p, inputs, outputs, count);
            ClampBlockOutputs(p, inputs, outputs, count, maySleep, p.parent_ != nullptr);
        } catch (const KException&) {
            // The block ends with what was written so far.
        }
    }
    // A preparation this block did not use is not kept for a later one.
    preparedByParent_ = false;
    // Most blocks send no feedback (and most trees make no channels, which
    // leaves nothing sent): asked here, without the call.
    if (p.parent_ == nullptr && p.topContext_->feedbackSent != 0) HandOverFeedback(p);
    // Idle in almost every block: looked at here, without the call.
    if (latencyRecheck_.load(std::memory_order_relaxed) >= 0) RecheckLatency(p, count);
}

void KBlockFrame::ProcessNested(KAudioPlugin& p, float** inputs, float** outputs, int32_t count,
                                const KTransportInfo& transport) {
    ProcessNestedBlock<false>(p, inputs, outputs, count, transport);
}

void KBlockFrame::ProcessNestedInRun(KAudioPlugin& p, float** inputs, float** outputs, int32_t count) {
    ProcessNestedInRunInLine(p, inputs, outputs, count);
}

void KBlockFrame::RecheckLatency(KAudioPlugin& p, int32_t count) {
    int32_t recheck = latencyRecheck_.load(std::memory_order_relaxed);
    if (recheck < 0) return;
    recheck -= count;
    latencyRecheck_.store(recheck, std::memory_order_relaxed);
    if (recheck >= 0) return;
    if (UpdateLatencyIfChanged(p, true, false)) {
        // The host hears of the change from the interface's timer, never
        // from the audio thread.
        if (KHostLink* link = p.GetHostLink()) link->SetLatencyCheck(1);
    } else {
        latencyRecheck_.store(0, std::memory_order_relaxed);
    }
}

bool KBlockFrame::UpdateLatencyIfChanged(KAudioPlugin& p, bool rebuild, bool force) {
    if (rebuild && !p.PrepareLatencyUpdate()) return false;
    const int32_t total = p.GetLatencySamples();
    if (force || total != p.GetTotalLatency()) {
        if (rebuild) {
            // Never wait on the audio thread: a busy reconfiguration means
            // trying again at the next block.
            const KTryLockHold processing = KTryLockHold::TryExclusive(&p.ProcessingLock());
            if (!processing.Held()) return false;
            const KTryLockHold state = KTryLockHold::TryExclusive(&p.StateLock());
            if (!state.Held()) return false;
            const bool agcWasOn = agcEnabled_;
            p.UpdateLatencyCompensation();
            p.NoteFrameLayoutChanged();
            agc_.Delay = total;
            // The automatic gain switched on since the set-up has no windows
            // yet, and they are not made on the audio thread: it starts with
            // the next set-up.
            if (!agcWasOn) agcEnabled_ = false;
            if (agcEnabled_)
                agc_.Setup(std::max(p.usedHostChannels_, 1), p.hostSampleRate_ > 0.0 ? p.hostSampleRate_ : 48000.0);
        }
        p.SetTotalLatency(total);
    }
    p.CancelLatencyCheck();
    return true;
}

void KBlockFrame::PassThrough(KAudioPlugin& p, float** inputs, float** outputs, int32_t count) {
    // A reconfiguration holds the plug-in: the dry input goes out as it is.
    // The bypass fade stays where it was, and nothing is mixed with the
    // output buffers, which nobody wrote in this block.
    const int32_t pairs = inputs != nullptr ? std::min(p.inputBuses_, p.outputBuses_) : 0;
    for (int32_t b = 0; b < p.outputBuses_; ++b) {
        for (int32_t c = 0; c < p.usedHostChannels_; ++c) {
            float* out = outputs[b * p.channelStride_ + c];
            if (out == nullptr) continue;
            const float* in = b < pairs ? inputs[b * p.channelStride_ + c] : nullptr;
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
[[gnu::always_inline]] inline void KBlockFrame::ProcessFrame(KAudioPlugin& p, float** inputs, float** outputs,
                                                             int32_t count) {
    previousBlockLength_ = count;
    // A bypass set since the set-up or load holds from the first sample.
    TakeBypass(
        p.bypass_.Get(), [&] { return applyAtOnce_.load(std::memory_order_acquire); }, p.settings_.smartBypass);
    // Looked at here: the call alone cost more than the test in most blocks.
    if (p.hostChannels_ > p.usedHostChannels_) PassExtraChannels(p, inputs, outputs, count);
    if (BypassState() &&
        (!p.settings_.smartBypass || (dryDelays_.empty() && static_cast<double>(BypassFade()) >= kFadeComplete))) {
        MixDry(p, inputs, outputs, count, true);
        SettleAutomation(p, count * std::max(p.factorInUse_, 1));
        return;
    }
    PrepareBlockSizes(p, count);
    const bool hasInputs = p.inputBuses_ > 0 && inputs != nullptr;
    // The usual block of a nested plug-in, and of the root where its host
    // hands it input and output buffers apart: none of the frame's own
    // stages applies (see PlainFrameLayout; no bypass transition, input copy
    // or audition either), nothing is queued or scheduled at its start (no
    // MIDI or parameter change), and it is no longer than one sub-block. It
    // takes the road the scheduler would take for it, without the
    // scheduler's tests.
    if (p.FrameLayoutChanged()) TakeFrameLayout(p);
    if (plainFrameLayout_ && RunsPlain() &&
        !(hasInputs && (inputs[0] == outputs[0] || p.settings_.auditionDifference)) && midiQueue_.Empty() &&
        p.AutomationEvents().Idle() && count <= std::max(modulationBlockSize_, 1)) {
        blockTempo_.store(transport_.tempo, std::memory_order_relaxed);
        p.SetLastBlockTime(BlockClock());
        if (TakeFlag(applyAtOnce_)) SettleAtOnce(p);
        TakePlainTables(p, inputs, outputs, count, hasInputs);
        if (plainWithHooks_) {
            ProcessPlainBlockWithHooks(p, hasInputs ? plainInputs_.data() : nullptr, plainOutputs_.data(), count);
            return;
        }
        // Nothing can be queued or scheduled since (no route or hook runs).
        ProcessPlainSubBlock(p, count, hasInputs);
        return;
    }
    ProcessFrameStages(p, inputs, outputs, count, hasInputs);
}

void KBlockFrame::TakeFrameLayout(KAudioPlugin& p) {
    // A layout with fewer buses writes fewer slots: those it no longer
    // writes become null again.
    plainInputs_.fill(nullptr);
    plainOutputs_.fill(nullptr);
    outputGainsScaled_ = OutputGainsScaled(p);
    plainFrameLayout_ = PlainFrameLayout(p);
    plainWithHooks_ = p.parent_ == nullptr || p.GetMIDIRoute() != nullptr;
    for (const KBlockSectionHook* hook : sectionHooks_)
        if (hook != nullptr) plainWithHooks_ = true;
    // (The host channels only a set-up or the setter changes, and both mark
    // a change.)
    p.TakeFrameLayoutChange(p.parent_ != nullptr && plainFrameLayout_ && !plainWithHooks_ &&
                            !p.options_.sleepAllowedAsChild && p.hostChannels_ <= p.usedHostChannels_ &&
                            g_settledRoads.load(std::memory_order_relaxed));
}

bool KBlockFrame::PlainFrameLayout(const KAudioPlugin& p) const {
    // The root owns its tree's context, whose sync groups the short road
    // resets as the scheduler does; a nested plug-in that owns a context of
    // its own takes the long road.
    if ((p.parent_ != nullptr && &p.parent_->TopContext() != p.topContext_) || p.options_.analyzerBuffers ||
        p.options_.syncReset || agcEnabled_ || LimiterActive() || !dryDelays_.empty() || p.factorInUse_ >= 2)
        return false;
    if (p.GetEffectiveChannelMode() != 0 ||
        std::max({p.inputBuses_, p.outputBuses_, 2}) * p.channelStride_ > KBlockFrame::kPlainFrameTable)
        return false;
    return !OutputGainsScaled(p);
}

bool KBlockFrame::OutputGainsScaled(const KAudioPlugin& p) const {
    const int32_t gains = std::min(p.usedHostChannels_, static_cast<int32_t>(channelFactors_.size()));
    for (int32_t c = 0; c < gains; ++c)
        if (channelFactors_[static_cast<std::size_t>(c)] != 1.0) return true;
    return false;
}

void KBlockFrame::ProcessFrameStages(KAudioPlugin& p, float** inputs, float** outputs, int32_t count, bool hasInputs) {
    const int32_t used = p.usedHostChannels_;
    // The frame's own stages may hand the DSP other samples than the
    // container measured.
    p.OfferedInputLevel().Withdraw();
    if (agcEnabled_) {
        if (hasInputs) {
            agc_.MeasureInput(inputs, count, used);
        } else {
            agc_.InputWindow.sum = 0.05;
            agc_.InputWindow.scale = 1.0;
        }
    }
    const int32_t buses = std::max(p.inputBuses_, p.outputBuses_);
    const int32_t slots = buses * p.channelStride_;
    if (slots > kMaxFrameChannelPointers) {
        // More channel slots than the frame's tables hold: the block passes dry.
        PassThrough(p, inputs, outputs, count);
        SettleAutomation(p, count * std::max(p.factorInUse_, 1));
        return;
    }
    // Hosts that process in place, and channel modes that rewrite the
    // input, get a copy of the input, so the dry signal survives.
    float* safeInputs[kMaxFrameChannelPointers];
    std::optional<KFrameRoom> copy;
    if (hasInputs && (inputs[0] == outputs[0] || p.GetEffectiveChannelMode() != 0)) {
        copy.emplace(frameInputCopy_, static_cast<std::size_t>(count) * static_cast<std::size_t>(used * p.inputBuses_));
        // The caller's table has a stride of slots per input bus only.
        std::fill(safeInputs, safeInputs + slots, nullptr);
        std::copy(inputs, inputs + p.inputBuses_ * p.channelStride_, safeInputs);
        float* base = copy->Data();
        for (int32_t b = 0; b < p.inputBuses_; ++b) {
            for (int32_t c = 0; c < used; ++c) {
                float*& slot = safeInputs[b * p.channelStride_ + c];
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
    const int32_t factor = p.factorInUse_;
    if (factor >= 2 && p.oversampler_ && static_cast<int32_t>(oversamplerChannels_.size()) >= buses * used) {
        float* upInputs[kMaxFrameChannelPointers] = {};
        float* upOutputs[kMaxFrameChannelPointers] = {};
        int32_t state = 0;
        for (int32_t b = 0; b < buses; ++b) {
            for (int32_t c = 0; c < used; ++c) {
                KOversamplerChannel& channel = *oversamplerChannels_[static_cast<std::size_t>(state++)];
                const float* in = (hasInputs && b < p.inputBuses_) ? inputs[b * p.channelStride_ + c] : nullptr;
                if (p.inputBuses_ > 0) {
                    p.oversampler_->Upsample(channel, in, count);
                    upInputs[b * p.channelStride_ + c] = in != nullptr ? channel.UpsampledInput() : nullptr;
                } else {
                    p.oversampler_->PrepareOutput(channel, count);
                }
                upOutputs[b * p.channelStride_ + c] = channel.OversampledOutput();
            }
        }
        ProcessSubBlocks(p, p.inputBuses_ > 0 ? upInputs : nullptr, upOutputs, count * factor);
        state = 0;
        for (int32_t b = 0; b < buses; ++b) {
            for (int32_t c = 0; c < used; ++c) {
                KOversamplerChannel& channel = *oversamplerChannels_[static_cast<std::size_t>(state++)];
                if (b < p.outputBuses_ && outputs[b * p.channelStride_ + c] != nullptr) {
                    p.oversampler_->Downsample(channel, outputs[b * p.channelStride_ + c], count, false);
                }
            }
        }
        // Each stage after the DSP that changes the outputs leaves nothing a
        // child clamped as it is; without them what the DSP noted holds (the
        // output clamp compares the buffers and the count).
        p.NoteOutputsClampedBy(nullptr);
        const double ceiling = p.GetOutputCeiling();
        if (ceiling >= 0.0 && p.outputBuses_ > 0) {
            const float limit = static_cast<float>(ceiling);
            for (int32_t c = 0; c < used; ++c) {
                if (float* out = outputs[c]) SimdKernels::VectorF32_06(out, out, count, -limit, limit);
            }
        }
    } else {
        ProcessSubBlocks(p, hasInputs ? inputs : nullptr, outputs, count);
    }
    if (agcEnabled_) {
        agc_.ProcessOutput(outputs, count, used);
        p.NoteOutputsClampedBy(nullptr);
    }
    if (LimiterActive() && used > 0 && p.outputBuses_ > 0) {
        ApplyLimiter(outputs, p.usedHostChannels_, count);
        p.NoteOutputsClampedBy(nullptr);
    }
    if (BypassState() || static_cast<double>(BypassFade()) < kFadeComplete) {
        MixDry(p, inputs, outputs, count, true);
        p.NoteOutputsClampedBy(nullptr);
    } else {
        if (!dryDelays_.empty()) FeedDryDelays(p, inputs, count);
    }
}

void KBlockFrame::MarkFrameLayoutChanged(KAudioPlugin& p) {
    // The children compare their context with this plug-in's, which the
    // link just changed.
    p.NoteFrameLayoutChanged();
    for (KAudioPlugin* child : p.children_) child->frame_.MarkFrameLayoutChanged(*child);
}

int32_t KBlockFrame::SleepCountdownAt(double hostSampleRate) {
    const double samples = 2.0 * std::nearbyint(hostSampleRate);
    if (!(samples > 0.0)) return 0;
    return samples >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(samples);
}

void KBlockFrame::HandOverSentFeedback(KAudioPlugin& p) {
    KPluginTopContext& shared = p.TopContext();
    if (!shared.feedbackChannels) return;
    uint32_t sent = shared.feedbackSent;
    shared.feedbackSent = 0;
    for (; sent != 0; sent &= sent - 1) {
        const int32_t i = std::countr_zero(sent);
        KFeedbackChannel& channel = shared.feedbackChannels[static_cast<std::size_t>(i)];
        if (channel.HeldCount() == 0) continue;
        if (shared.feedbackTap != nullptr) shared.feedbackTap->OnFeedback(i, channel);
        channel.Empty();
    }
}

bool KBlockFrame::SettledLayout(const KAudioPlugin& p) const { return p.SettledLayoutStands(); }
