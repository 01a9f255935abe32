#pragma once
// The nested block's road in line, shared by the frame (KBlockFrameProcess.cpp)
// and the containers whose block runs their children one after another (the
// list's and the modular's steps): the settled road with the steps it takes
// from the frame (the block sizes, the whole transport record, the plain
// tables, the one sub-block and the output clamp). A child's block in a
// container's run, as a call of its own, kept a frame on top of the
// container's.
#include "core/errors/KException.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/frame/KBlockFrameLimits.h"

#include <emmintrin.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>

inline void KBlockFrame::PrepareBlockFromParent(KAudioPlugin& p) {
    const uint32_t stamp = p.GetChangeStamp();
    if (!preparationKept_ || stamp != keptPreparationStamp_) {
        preparationKept_ = false;
        keptPreparationStamp_ = stamp;
        p.PrepareBlock();
    }
    preparedByParent_ = true;
}

inline bool KBlockFrame::SubBlockPrepares(const KAudioPlugin& p) const {
    return p.options_.analyzerBuffers || SyncGroupsToReset(p);
}

inline bool KBlockFrame::SubBlockFinishes(const KAudioPlugin& p) const {
    return p.options_.syncReset || (p.parent_ != nullptr && p.options_.analyzerBuffers);
}

inline void KBlockFrame::PrepareChannelsIfFilled(KAudioPlugin& p, float** inputs, float** outputs, int32_t count) {
    if (preparesChannels_) [[unlikely]]
        p.PrepareChannels(inputs, outputs, count);
}

inline void KBlockFrame::HandOverFeedback(KAudioPlugin& p) {
    if (p.topContext_->feedbackSent != 0) HandOverSentFeedback(p);
}

inline bool KBlockFrame::SyncGroupsToReset(const KAudioPlugin& p) const {
    return (p.parent_ == nullptr || p.parent_->topContext_ != p.topContext_) && p.topContext_->syncGroupsTouched;
}

// Here, beside the frame's calls, which take it in line (the compiler kept
// it as a call, which cost a third of what it does).
[[gnu::always_inline]] inline void KBlockFrame::PrepareBlockSizes(KAudioPlugin& p, int32_t) {
    int32_t b = p.topContext_->modulationBlockSize;
    if (p.offline_) b = std::min(b, p.topContext_->modulationBlockSizeOffline);
    const int32_t smaller = std::min(b, p.processingBlockSize_);
    // The scan of everything that may modulate costs a pass over the
    // multiparameters: skip it when both answers give the same size.
    const bool modulation =
        smaller < p.processingBlockSize_ && p.sections_ != nullptr && p.sections_->NeedsBlockModulation();
    modulationBlockSize_ = modulation ? smaller : p.processingBlockSize_;
    minModulationBlockSize_ = smaller;
}

// A record every field of which is set (a nested plug-in's parent's, the
// usual host's) would have each field stored as it stands: the record is
// copied, and only the flags are this plug-in's own. Every nested plug-in's
// block takes it so, and the top's from most hosts.
[[gnu::always_inline]] inline void KBlockFrame::TakeWholeTransport(const KTransportInfo& s) {
    KTransportInfo& p = transport_;
    // The three flags as the record gives them, then what this plug-in finds
    // against its own last block (the same as TakeTransport's, without the
    // branches: the position is compared even where the record says it jumped).
    constexpr uint8_t kKept =
        KTransportInfo::kPlaying | KTransportInfo::kPlayStateChanged | KTransportInfo::kPositionJumped;
    uint8_t flags = s.flags & kKept;
    if (((s.flags ^ p.flags) & KTransportInfo::kPlaying) != 0) flags |= KTransportInfo::kPlayStateChanged;
    if (std::fabs(s.position - previousPosition_) > 2.0) flags |= KTransportInfo::kPositionJumped;
    // The fields before the flags in four vector moves: as one assignment
    // the compiler copied the record a byte at a time, as a memcpy or field
    // by field in more moves than these.
    static_assert(offsetof(KTransportInfo, tempo) == 0 && offsetof(KTransportInfo, loopEnd) == 48 &&
                      offsetof(KTransportInfo, flags) == 56,
                  "the record's fields before its flags fill its first 56 bytes");
    const auto* from = reinterpret_cast<const unsigned char*>(&s);
    auto* to = reinterpret_cast<unsigned char*>(&p);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
    const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + 48));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), c);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 48), d);
    p.flags = flags;
    previousPosition_ = p.position;
    transportWhole_ = true;
}

// In line in both roads of a block: every nested plug-in's block runs it.
[[gnu::always_inline]] inline void KBlockFrame::ClampBlockOutputs(KAudioPlugin& p, float** inputs, float** outputs,
                                                                  int32_t count, bool maySleep, bool child) {
    // Whatever the DSP produced, nothing beyond +-100000 leaves. The
    // first bus keeps its peaks for the container's output meter.
    // Where a child's block clamp wrote the first bus last (a list's
    // last module) and nothing changed it since, a clamp again would
    // store the same samples and find the same peaks: its record is
    // taken instead.
    // A nested plug-in whose container clamps after it, while
    // nothing reads its record, leaves the first bus to that clamp
    // (one that may sleep keeps it: its sleep reads the record).
    const bool clampLeft = outputClampLeft_ && !maySleep && child;
    const KOutputPeaks* kept = clampLeft ? nullptr : p.OutputsClampedBy();
    const bool firstClamped =
        kept != nullptr && p.outputBuses_ > 0 && kept->KeptExactly(outputs, count, p.usedHostChannels_);
    if (clampLeft) {
        // The record stays clear: the container finds nothing to take.
    } else if (firstClamped) {
        outputPeaks_ = *kept;
    } else if (p.outputBuses_ > 0 && p.usedHostChannels_ == 2 && outputs[0] != nullptr && outputs[1] != nullptr) {
        // The usual stereo pair written out, its record kept after
        // both clamps: in the loop below every channel paid for the
        // loop's tests and the record's, which the compiler cannot
        // drop across the kernel calls.
        float* left = outputs[0];
        float* right = outputs[1];
        const float leftPeak =
            SimdKernels::ClampWithLargestMagnitude(left, left, count, -kFrameOutputLimit, kFrameOutputLimit);
        const float rightPeak =
            SimdKernels::ClampWithLargestMagnitude(right, right, count, -kFrameOutputLimit, kFrameOutputLimit);
        outputPeaks_.KeepPair(count, left, leftPeak, right, rightPeak);
    } else if (p.outputBuses_ > 0) {
        // The first bus on its own: every nested plug-in's block
        // clamps it, and in one loop with the other buses each of
        // its channels paid for the tests that tell the buses apart.
        outputPeaks_.Start(count);
        for (int32_t c = 0; c < p.usedHostChannels_; ++c) {
            float* out = outputs[c];
            outputPeaks_.Keep(c, out,
                              out != nullptr ? SimdKernels::ClampWithLargestMagnitude(
                                                   out, out, count, -kFrameOutputLimit, kFrameOutputLimit)
                                             : 0.0f);
        }
    }
    for (int32_t b = 1; b < p.outputBuses_; ++b) {
        for (int32_t c = 0; c < p.usedHostChannels_; ++c) {
            if (float* out = outputs[b * p.channelStride_ + c])
                SimdKernels::ClampBetween(out, out, count, -kFrameOutputLimit, kFrameOutputLimit);
        }
    }
    if (maySleep) {
        // The clamp kept the first bus's largest magnitude as it
        // stored the samples: one at the threshold is a sound, which
        // the scan of the outputs would find first (NaN, or a record
        // of other buffers, scans).
        float peak = 0.0f;
        if (p.outputBuses_ > 0 && outputPeaks_.Find(outputs, count, p.usedHostChannels_, peak) &&
            peak >= kSilenceThreshold) {
            Wake(SleepCountdownSamples());
        } else {
            UpdateSleepState(p, inputs, outputs, count);
        }
    }
}

inline void KBlockFrame::TakePlainTables(KAudioPlugin& p, float** inputs, float** outputs, int32_t count,
                                         bool hasInputs) {
    float** in = plainInputs_.data();
    float** out = plainOutputs_.data();
    if (hasInputs) CopyChannelTable(in, inputs, p.inputBuses_ * p.channelStride_);
    CopyChannelTable(out, outputs, p.outputBuses_ * p.channelStride_);
    PrepareChannelsIfFilled(p, in, out, count);
    p.SetJumpFlag(false);
}

[[gnu::always_inline]] inline void KBlockFrame::ProcessSubBlockOn(KAudioPlugin& p, float** inputs, float** outputs,
                                                                  int32_t count) {
    SetSubBlockStart(0);
    p.ProcessAudio(inputs, outputs, count);
    analysisTaps_.Feed();
    p.InterpolationFinish();
}

inline void KBlockFrame::ProcessPlainSubBlock(KAudioPlugin& p, int32_t count, bool hasInputs) {
    ProcessSubBlockOn(p, hasInputs ? plainInputs_.data() : nullptr, plainOutputs_.data(), count);
}

template <bool inRun>
inline void KBlockFrame::ProcessNestedBlock(KAudioPlugin& p, float** inputs, float** outputs, int32_t count,
                                            const KTransportInfo& transport) {
    // Tested under the block locks, as the frame tests them: the layout and
    // the sleep state are a set-up's and a load's. Anything else than the
    // settled block (the first block, a bypass, a fade, a change to apply
    // at once, a MIDI event or a scheduled change, a block longer than a
    // sub-block, a host that processes in place, the audition, a parent
    // that has not read the clock, a record other than the parent's, or one
    // that lacks a field) takes ProcessPlugin, which finds what to do as for
    // any block.
    // The parent is read before the holds, whose atomic steps would make
    // the compiler read it again after them (a settled layout is a child's:
    // the parent is there).
    const KAudioPlugin* const parent = p.parent_;
    if (count > 0 && p.EnterBlockLocks()) {
        const bool hasInputs = p.inputBuses_ > 0 && inputs != nullptr;
        bool settled = p.SettledLayoutStands() && RunsPlain() &&
                       (inRun || (parent->frame_.frameClockSet_ && &transport == &parent->frame_.transport_ &&
                                  parent->frame_.transportWhole_)) &&
                       !p.bypass_.Get() && !applyAtOnce_.load(std::memory_order_acquire) && midiQueue_.Empty() &&
                       p.AutomationEvents().Idle() &&
                       !(hasInputs && (inputs[0] == outputs[0] || p.settings_.auditionDifference));
        if (settled) {
            // The frame's block sizes first: the road holds for a block no
            // longer than one sub-block.
            PrepareBlockSizes(p, count);
            settled = count <= std::max(modulationBlockSize_, 1);
        }
        if (settled) {
            // ProcessPlugin's and ProcessFrame's steps for this block, in
            // their order, without the tests the settled state answered.
            outputPeaks_.Clear();
            {
                // The holds end with the block, however it ends (see ProcessPlugin).
                struct Holds {
                    KAudioPlugin& plugin;
                    [[gnu::always_inline]] ~Holds() {
                        plugin.frame_.frameClockSet_ = false;
                        plugin.LeaveBlockLocks();
                    }
                } holds{p};
                frameClock_ = parent->frame_.frameClock_;
                frameClockSet_ = true;
                p.NoteOutputsClampedBy(nullptr);
                try {
                    TakeWholeTransport(transport);
                    previousBlockLength_ = count;
                    // In a run the container's block stored the same tempo
                    // before its sub-block (the child took its record).
                    if constexpr (!inRun) blockTempo_.store(transport_.tempo, std::memory_order_relaxed);
                    p.SetLastBlockTime(frameClock_);
                    if (p.options_.blockKeepsTables) {
                        // Nothing of the block can change the container's
                        // tables: they are handed on as they are.
                        PrepareChannelsIfFilled(p, inputs, outputs, count);
                        p.SetJumpFlag(false);
                        ProcessSubBlockOn(p, hasInputs ? inputs : nullptr, outputs, count);
                    } else {
                        TakePlainTables(p, inputs, outputs, count, hasInputs);
                        ProcessPlainSubBlock(p, count, hasInputs);
                    }
                    ClampBlockOutputs(p, inputs, outputs, count, false, true);
                } catch (const KException&) {
                    // The block ends with what was written so far.
                }
            }
            preparedByParent_ = false;
            if (latencyRecheck_.load(std::memory_order_relaxed) >= 0) RecheckLatency(p, count);
            return;
        }
        p.LeaveBlockLocks();
    }
    ProcessPlugin(p, inputs, outputs, count, transport);
}

[[gnu::always_inline]] inline void KBlockFrame::ProcessNestedInRunInLine(KAudioPlugin& p, float** inputs,
                                                                         float** outputs, int32_t count) {
    // The record is the container's own, which it holds in its block.
    ProcessNestedBlock<true>(p, inputs, outputs, count, p.parent_->frame_.transport_);
}
