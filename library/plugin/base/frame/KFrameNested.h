#pragma once
// The nested block's road in line, shared by the frame (KAudioPluginFrame.cpp)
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
#include "plugin/base/frame/KFrameShared.h"

#include <emmintrin.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>

// Here, beside the frame's calls, which take it in line (the compiler kept
// it as a call, which cost a third of what it does).
[[gnu::always_inline]] inline void KAudioPlugin::PrepareBlockSizes(int32_t) {
    int32_t b = topContext_->modulationBlockSize;
    if (offline_) b = std::min(b, topContext_->modulationBlockSizeOffline);
    const int32_t smaller = std::min(b, processingBlockSize_);
    // The scan of everything that may modulate costs a pass over the
    // multiparameters: skip it when both answers give the same size.
    const bool modulation = smaller < processingBlockSize_ && sections_ != nullptr && sections_->NeedsBlockModulation();
    frame_.modulationBlockSize_ = modulation ? smaller : processingBlockSize_;
    frame_.minModulationBlockSize_ = smaller;
}

// A record every field of which is set (a nested plug-in's parent's, the
// usual host's) would have each field stored as it stands: the record is
// copied, and only the flags are this plug-in's own. Every nested plug-in's
// block takes it so, and the top's from most hosts.
[[gnu::always_inline]] inline void KAudioPlugin::TakeWholeTransport(const KTransportInfo& s) {
    KTransportInfo& p = frame_.transport_;
    // The three flags as the record gives them, then what this plug-in finds
    // against its own last block (the same as TakeTransport's, without the
    // branches: the position is compared even where the record says it jumped).
    constexpr uint8_t kKept =
        KTransportInfo::kPlaying | KTransportInfo::kPlayStateChanged | KTransportInfo::kPositionJumped;
    uint8_t flags = s.flags & kKept;
    if (((s.flags ^ p.flags) & KTransportInfo::kPlaying) != 0) flags |= KTransportInfo::kPlayStateChanged;
    if (std::fabs(s.position - frame_.previousPosition_) > 2.0) flags |= KTransportInfo::kPositionJumped;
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
    frame_.previousPosition_ = p.position;
    frame_.transportWhole_ = true;
}

// In line in both roads of a block: every nested plug-in's block runs it.
[[gnu::always_inline]] inline void KAudioPlugin::ClampBlockOutputs(float** inputs, float** outputs, int32_t count,
                                                                   bool maySleep, bool child) {
    // Whatever the DSP produced, nothing beyond +-100000 leaves. The
    // first bus keeps its peaks for the container's output meter.
    // Where a child's block clamp wrote the first bus last (a list's
    // last module) and nothing changed it since, a clamp again would
    // store the same samples and find the same peaks: its record is
    // taken instead.
    // A nested plug-in whose container clamps after it, while
    // nothing reads its record, leaves the first bus to that clamp
    // (one that may sleep keeps it: its sleep reads the record).
    const bool clampLeft = frame_.outputClampLeft_ && !maySleep && child;
    const KOutputPeaks* kept = clampLeft ? nullptr : OutputsClampedBy();
    const bool firstClamped =
        kept != nullptr && outputBuses_ > 0 && kept->KeptExactly(outputs, count, usedHostChannels_);
    if (clampLeft) {
        // The record stays clear: the container finds nothing to take.
    } else if (firstClamped) {
        frame_.outputPeaks_ = *kept;
    } else if (outputBuses_ > 0 && usedHostChannels_ == 2 && outputs[0] != nullptr && outputs[1] != nullptr) {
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
        frame_.outputPeaks_.KeepPair(count, left, leftPeak, right, rightPeak);
    } else if (outputBuses_ > 0) {
        // The first bus on its own: every nested plug-in's block
        // clamps it, and in one loop with the other buses each of
        // its channels paid for the tests that tell the buses apart.
        frame_.outputPeaks_.Start(count);
        for (int32_t c = 0; c < usedHostChannels_; ++c) {
            float* out = outputs[c];
            frame_.outputPeaks_.Keep(c, out,
                                     out != nullptr ? SimdKernels::ClampWithLargestMagnitude(
                                                          out, out, count, -kFrameOutputLimit, kFrameOutputLimit)
                                                    : 0.0f);
        }
    }
    for (int32_t b = 1; b < outputBuses_; ++b) {
        for (int32_t c = 0; c < usedHostChannels_; ++c) {
            if (float* out = outputs[b * channelStride_ + c])
                SimdKernels::ClampBetween(out, out, count, -kFrameOutputLimit, kFrameOutputLimit);
        }
    }
    if (maySleep) {
        // The clamp kept the first bus's largest magnitude as it
        // stored the samples: one at the threshold is a sound, which
        // the scan of the outputs would find first (NaN, or a record
        // of other buffers, scans).
        float peak = 0.0f;
        if (outputBuses_ > 0 && frame_.outputPeaks_.Find(outputs, count, usedHostChannels_, peak) &&
            peak >= kSilenceThreshold) {
            frame_.Wake(SleepCountdownSamples());
        } else {
            UpdateSleepState(inputs, outputs, count);
        }
    }
}

inline void KAudioPlugin::TakePlainTables(float** inputs, float** outputs, int32_t count, bool hasInputs) {
    float** in = frame_.plainInputs_.data();
    float** out = frame_.plainOutputs_.data();
    if (hasInputs) blockframe::CopyChannelTable(in, inputs, inputBuses_ * channelStride_);
    blockframe::CopyChannelTable(out, outputs, outputBuses_ * channelStride_);
    PrepareChannelsIfFilled(in, out, count);
    SetJumpFlag(false);
}

[[gnu::always_inline]] inline void KAudioPlugin::ProcessSubBlockOn(float** inputs, float** outputs, int32_t count) {
    frame_.SetSubBlockStart(0);
    ProcessAudio(inputs, outputs, count);
    frame_.analysisTaps_.Feed();
    InterpolationFinish();
}

inline void KAudioPlugin::ProcessPlainSubBlock(int32_t count, bool hasInputs) {
    ProcessSubBlockOn(hasInputs ? frame_.plainInputs_.data() : nullptr, frame_.plainOutputs_.data(), count);
}

template <bool inRun>
inline void KAudioPlugin::ProcessNestedBlock(float** inputs, float** outputs, int32_t count,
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
    const KAudioPlugin* const parent = parent_;
    if (count > 0 && EnterBlockLocks()) {
        const bool hasInputs = inputBuses_ > 0 && inputs != nullptr;
        bool settled = SettledLayoutStands() && frame_.RunsPlain() &&
                       (inRun || (parent->frame_.frameClockSet_ && &transport == &parent->frame_.transport_ &&
                                  parent->frame_.transportWhole_)) &&
                       !bypass_.Get() && !frame_.applyAtOnce_.load(std::memory_order_acquire) &&
                       frame_.midiQueue_.Empty() && AutomationEvents().Idle() &&
                       !(hasInputs && (inputs[0] == outputs[0] || settings_.auditionDifference));
        if (settled) {
            // The frame's block sizes first: the road holds for a block no
            // longer than one sub-block.
            PrepareBlockSizes(count);
            settled = count <= std::max(frame_.modulationBlockSize_, 1);
        }
        if (settled) {
            // ProcessPlugin's and ProcessFrame's steps for this block, in
            // their order, without the tests the settled state answered.
            frame_.outputPeaks_.Clear();
            {
                // The holds end with the block, however it ends (see ProcessPlugin).
                struct Holds {
                    KAudioPlugin& plugin;
                    [[gnu::always_inline]] ~Holds() {
                        plugin.frame_.frameClockSet_ = false;
                        plugin.LeaveBlockLocks();
                    }
                } holds{*this};
                frame_.frameClock_ = parent->frame_.frameClock_;
                frame_.frameClockSet_ = true;
                NoteOutputsClampedBy(nullptr);
                try {
                    TakeWholeTransport(transport);
                    frame_.previousBlockLength_ = count;
                    // In a run the container's block stored the same tempo
                    // before its sub-block (the child took its record).
                    if constexpr (!inRun)
                        blockframe::g_blockTempo.store(frame_.transport_.tempo, std::memory_order_relaxed);
                    SetLastBlockTime(frame_.frameClock_);
                    if (options_.blockKeepsTables) {
                        // Nothing of the block can change the container's
                        // tables: they are handed on as they are.
                        PrepareChannelsIfFilled(inputs, outputs, count);
                        SetJumpFlag(false);
                        ProcessSubBlockOn(hasInputs ? inputs : nullptr, outputs, count);
                    } else {
                        TakePlainTables(inputs, outputs, count, hasInputs);
                        ProcessPlainSubBlock(count, hasInputs);
                    }
                    ClampBlockOutputs(inputs, outputs, count, false, true);
                } catch (const KException&) {
                    // The block ends with what was written so far.
                }
            }
            frame_.preparedByParent_ = false;
            if (frame_.latencyRecheck_.load(std::memory_order_relaxed) >= 0) RecheckLatency(count);
            return;
        }
        LeaveBlockLocks();
    }
    ProcessPlugin(inputs, outputs, count, transport);
}

[[gnu::always_inline]] inline void KAudioPlugin::ProcessNestedInRunInLine(float** inputs, float** outputs,
                                                                          int32_t count) {
    // The record is the container's own, which it holds in its block.
    ProcessNestedBlock<true>(inputs, outputs, count, parent_->frame_.transport_);
}
