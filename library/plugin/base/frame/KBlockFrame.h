#pragma once
// The block frame's own state: sleep on silence, the safety limiter and the
// bypass transition, with the steps that need nothing else of the plug-in.
// The plug-in holds one by value; what reads the plug-in's buses, delay
// lines or virtual operations stays on the plug-in and hands in what it
// found. Everything here but the set-up calls runs on the audio thread,
// under the block locks, and takes no heap block and no lock.
#include "dsp/dynamics/KAutoGainControl.h"
#include "dsp/filters/KDelayLine.h"
#include "plugin/base/KAnalysisTaps.h"
#include "plugin/base/KBlockSectionHook.h"
#include "plugin/base/frame/KBlockFrameLimits.h"
#include "plugin/base/frame/KFrameRoom.h"
#include "plugin/host/KTransportInfo.h"
#include "plugin/meters/KOutputPeaks.h"
#include "plugin/midi/KMIDIEventQueue.h"
#include "plugin/oversampling/KOversamplerChannel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class KAudioPlugin;

class KBlockFrame {
    // The plug-in's own steps around the frame (set-up, latency, the state
    // store) size and read the frame's state.
    friend class KAudioPlugin;

public:
    // The sleep countdown of a confirmed sleep.
    static constexpr int32_t kConfirmedSleep = -100000000;
    // A latency re-check countdown of this value is idle.
    static constexpr int32_t kNoLatencyCheck = -1;
    // The slots of the short road's channel tables (a main and a side-chain
    // bus of up to four channels).
    static constexpr int32_t kPlainFrameTable = 8;

    // --- sleep on silence -----------------------------------------------------
    bool IsAsleep() const { return asleep_.load(std::memory_order_relaxed); }
    int32_t SleepCountdown() const { return sleepCountdown_; }
    bool SleepPhase() const { return sleepPhase_; }
    bool SleepAllowed() const { return sleepAllowed_; }
    void SetSleepAllowed(bool on) { sleepAllowed_ = on; }
    // Awake, with countdown samples of silence before the tail phase. An
    // awake frame's RunsPlain flag stands as the bypass steps kept it: only
    // waking from sleep changes what it answers (a sounding top block wakes
    // the awake frame again in every block, for its countdown).
    void Wake(int32_t countdown) {
        sleepCountdown_ = countdown;
        sleepPhase_ = false;
        if (asleep_.load(std::memory_order_relaxed)) {
            asleep_.store(false, std::memory_order_relaxed);
            KeepRunsPlain();
        }
    }
    // The set-up's state: an awake plug-in falls asleep at the first
    // processed block whose input and output are silent.
    void ArmSleep() {
        sleepCountdown_ = kConfirmedSleep;
        sleepPhase_ = true;
    }
    // A processed block of count samples was silent: the countdown runs,
    // then the tail (tail() samples) once; asleep once it ran out and the
    // plug-in is ready(). True when the plug-in is asleep now.
    template <class Tail, class Ready>
    bool CountSilence(int32_t count, Tail&& tail, Ready&& ready) {
        if (sleepCountdown_ > 0) sleepCountdown_ -= count;
        if (!sleepPhase_ && sleepCountdown_ <= 0) {
            sleepPhase_ = true;
            sleepCountdown_ = tail();
        }
        if (sleepPhase_ && sleepCountdown_ <= 0 && ready()) sleepCountdown_ = kConfirmedSleep;
        if (sleepCountdown_ == kConfirmedSleep) {
            asleep_.store(true, std::memory_order_relaxed);
            runsPlain_ = false;
            return true;
        }
        return false;
    }

    // --- the safety limiter -----------------------------------------------------
    // Set-up: on or off; when on, a 10 ms release at the host rate (it runs
    // after down-sampling) and cleared envelopes for the channels.
    void SetupLimiter(bool on, double hostSampleRate, int32_t channels);
    // Set-up: room for the channels' envelopes (kept when there is room).
    void EnsureLimiterChannels(int32_t channels);
    bool LimiterActive() const { return limiterActive_; }
    double LimiterRelease() const { return limiterRelease_; }
    int32_t LimiterChannelCount() const { return static_cast<int32_t>(limiterState_.size() / 2); }
    // Holds the first channels (at most those with an envelope) of outputs
    // below the ceiling; a null channel is skipped.
    void ApplyLimiter(float** outputs, int32_t channels, int32_t count);

    // --- the bypass transition --------------------------------------------------
    bool BypassState() const { return bypassState_; }
    float BypassFade() const { return bypassFade_; }
    // The block's bypass: a change starts a transition (or, when atOnce()
    // says so, holds from the first sample: no fade from a state nobody
    // heard; asked only on a change); without smart bypass the transition is
    // always complete.
    // RunsPlain's flag is kept by every step that changes what it answers
    // (here, EndFade, Wake and the fall asleep in CountSilence): a block
    // that changes neither the bypass nor its fade leaves it as it is.
    template <class AtOnce>
    void TakeBypass(bool bypass, AtOnce&& atOnce, bool smart) {
        if (bypass != bypassState_) {
            bypassState_ = bypass;
            bypassFade_ = atOnce() ? 1.0f : 0.0f;
            if (!smart) bypassFade_ = 1.0f;
            KeepRunsPlain();
        } else if (!smart && bypassFade_ != 1.0f) {
            bypassFade_ = 1.0f;
            KeepRunsPlain();
        }
    }
    // The wet signal's weight where this block's transition starts.
    float FadeStart() const { return bypassState_ ? 1.0f - bypassFade_ : bypassFade_; }
    // The wet signal's weight the block's transition reached.
    void EndFade(float wet) {
        bypassFade_ = bypassState_ ? 1.0f - wet : wet;
        KeepRunsPlain();
    }
    // Awake, not bypassed, and no bypass transition running: what the
    // frame's short road and a nested block's settled road ask of this
    // state, answered by one flag that every change of the three keeps.
    bool RunsPlain() const { return runsPlain_; }

    // --- sub-blocks -------------------------------------------------------------
    // Processing samples of the block before the running sub-block.
    int32_t SubBlockStart() const { return subBlockStart_; }
    void SetSubBlockStart(int32_t start) { subBlockStart_ = start; }

private:
    int32_t sleepCountdown_ = 0;
    bool sleepPhase_ = false;
    // Written by the audio thread, read by the parameter paths of other
    // threads (the automation timing).
    std::atomic<bool> asleep_{true};
    bool sleepAllowed_ = true;

    // Per channel the squared-level memory and the envelope.
    bool limiterActive_ = false;
    double limiterRelease_ = 0.0;
    std::vector<double> limiterState_;

    void KeepRunsPlain() {
        runsPlain_ = !asleep_.load(std::memory_order_relaxed) && !bypassState_ &&
                     static_cast<double>(bypassFade_) >= kFadeComplete;
    }

    bool bypassState_ = false;
    float bypassFade_ = 1.0f;
    // RunsPlain's answer (asleep at first).
    bool runsPlain_ = false;
    int32_t subBlockStart_ = 0;

    // SleepCountdownAt(hostSampleRate_), set with it.
    int32_t sleepCountdownSamples_ = 0;
    int32_t modulationBlockSize_ = 1024;
    int32_t minModulationBlockSize_ = 256;
    int32_t previousBlockLength_ = 0;
    double previousPosition_ = -1.0;
    std::atomic<bool> applyAtOnce_{false};
    // Set by PrepareBlockFromParent, used up by the next sub-block or the
    // end of the next block.
    bool preparedByParent_ = false;
    // The kept preparation a parent's next one may skip, and the change
    // stamp it was made at.
    bool preparationKept_ = false;
    uint32_t keptPreparationStamp_ = 0;
    KOutputPeaks outputPeaks_;
    // See LeaveOutputClampToParent; never set for a top plug-in.
    bool outputClampLeft_ = false;
    // The block clock as ProcessPlugin read it, while its block runs.
    uint32_t frameClock_ = 0;
    bool frameClockSet_ = false;
    // PlainFrameLayout's answer since frameLayoutChanged_ was last cleared,
    // and whether its block runs more than the DSP (hooks, a MIDI route, or
    // the tree's sync groups to own): ProcessPlainBlockWithHooks.
    bool plainFrameLayout_ = false;
    bool plainWithHooks_ = false;
    // Whether the class fills PrepareChannels (FillsPrepareChannels, taken
    // at set-up; until then the hook is called). No class in the product
    // does, and an empty call through the table in every nested block was
    // a cost every module paid.
    bool preparesChannels_ = true;
    // The tables the short road hands its block (a main and a side-chain
    // bus): each block writes the slots of the buses passed in, which the
    // layout fixes; the others stay null from the layout's last change
    // (TakeFrameLayout), so no block clears them again.
    std::array<float*, kPlainFrameTable> plainInputs_{};
    std::array<float*, kPlainFrameTable> plainOutputs_{};
    // OutputGainsScaled's answer since then (the sub-blocks' gain stage).
    bool outputGainsScaled_ = false;
    std::vector<std::unique_ptr<KDelayLine>> extraChannelDelays_;
    std::vector<std::unique_ptr<KDelayLine>> modeDelays_;
    std::vector<std::unique_ptr<KDelayLine>> dryDelays_;
    std::vector<std::unique_ptr<KDelayLine>> auditionDelays_;
    bool agcEnabled_ = false;
    KAutoGainControl agc_;
    // One buffer per analyzer channel and the table of them (sized at set-up).
    std::vector<std::vector<float>> analyzerBuffers_;
    std::vector<float*> analyzerPointers_;
    int32_t analyzerLength_ = 0;
    int32_t analyzerChannelCount_ = 0;
    KAnalysisTaps analysisTaps_;
    KTransportInfo transport_;
    // Every field of transport_ is set (tempo, positions and bar start at 0
    // or more, a time signature above 0): a child handed the record takes
    // it as it stands (TakeTransport). The advance between sub-blocks keeps it.
    bool transportWhole_ = false;
    // The thread that holds the host block (TryEnterHostBlock), or null:
    // set and cleared by that thread while it holds both block locks, so
    // only the holder ever finds its own identity here.
    std::atomic<const void*> hostBlockThread_{nullptr};
    // The frame's copies of the input (in-place hosts, channel modes that
    // rewrite it) and of the first bus for the mid/side transforms, and the
    // scratch of the delayed input the audition subtracts: sized at set-up
    // for the host's largest block, so the audio thread takes no pooled
    // block and no pool lock. A longer block takes a pooled one.
    KFrameBuffer frameInputCopy_;
    KFrameBuffer frameModeCopy_;
    KFrameBuffer frameAuditionScratch_;
    KMIDIEventQueue midiQueue_;
    std::atomic<int32_t> latencyRecheck_{kNoLatencyCheck};
    std::array<KBlockSectionHook*, kBlockHookSlotCount> sectionHooks_{};
    std::vector<uint8_t> channelEnabled_;
    std::vector<double> channelFactors_;
    std::vector<std::unique_ptr<KOversamplerChannel>> oversamplerChannels_;
};
