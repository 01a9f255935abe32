#pragma once
// A plug-in's per-block processing frame: sleep on silence, the block locks
// only tried, the transport record, the bypass transition, the copy of the
// input for hosts that process in place, oversampling around the sub-blocks,
// the sub-block scheduler with its channel modes, automatic gain, the safety
// limiter, dry mixing, the output clamp and the deferred latency re-check,
// with the state they keep. KAudioPlugin holds one by value and forwards its
// steps of the same names here. A step takes the plug-in it runs for (its
// buses, options, parameters and the hooks its class overrides) as its first
// argument, so a container drives a child's frame as
// child.Frame().ProcessNested(child, ...), and this header needs no more of
// the plug-in than its name. Everything but the set-up calls runs on the
// audio thread, under the block locks, and takes no heap block and no lock.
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

    // --- the block road: the plug-in's steps of the same names forward here,
    // and a container drives a child's frame --------------------------------------
    void PrepareBlockSizes(KAudioPlugin& p, int32_t count);
    // A container's per-block preparation of a child: PrepareBlock, after
    // which the child's own next sub-block only checks for changed
    // parameters (running the rest again would repeat it, and would take a
    // modulated parameter's ramp, already moved on, for none). A child whose
    // last preparation said it holds while the parameters stay
    // (KeepPreparationWhileParametersStay) is not prepared again while its
    // change stamp stands where it stood before that preparation: nothing
    // was marked changed since, so its PrepareBlock would take up nothing
    // and find its work holding (a change marked meanwhile is taken up by
    // the child's own sub-block, as one after a preparation always is).
    inline void PrepareBlockFromParent(KAudioPlugin& p);
    // For a PrepareBlock that knows its whole work, as it did it now, holds
    // until the change stamp moves (true), or does not (false: a parent
    // prepares the module in every block).
    void KeepPreparationWhileParametersStay(bool holds) { preparationKept_ = holds; }
    void ProcessPlugin(KAudioPlugin& p, float** inputs, float** outputs, int32_t count,
                       const KTransportInfo& transport);
    // A container's block of this plug-in, its child (transport: the
    // container's record, as ProcessPlugin takes it): ProcessPlugin, or, while the child is settled (its last
    // block took the frame's short road and nothing that road tests has
    // changed since), the same block without the frame's other roads and
    // their tests. Either gives the same output and leaves the same state.
    void ProcessNested(KAudioPlugin& p, float** inputs, float** outputs, int32_t count,
                       const KTransportInfo& transport);
    // ProcessNested for a container that runs the child inside its own
    // block with its own record, which it found whole (ChildrenRunInBlock,
    // asked once for the run of its children): the settled test leaves out
    // the parent's part, answered so, and the record is the parent's, taken
    // from it (no argument to hand on through every child's call).
    void ProcessNestedInRun(KAudioPlugin& p, float** inputs, float** outputs, int32_t count);
    // The same in line, for a container's step (frame/KBlockFrameNested.h).
    [[gnu::always_inline]] inline void ProcessNestedInRunInLine(KAudioPlugin& p, float** inputs, float** outputs,
                                                                int32_t count);
    // Whether this plug-in's block runs now with a record every field of
    // which is set: its children's blocks may take ProcessNestedInRun.
    bool ChildrenRunInBlock() const { return frameClockSet_ && transportWhole_; }
    // Whether a settled block may take that road (on by default; a
    // comparison of the two roads switches it off): a plug-in takes the
    // switch as it stands at its next layout change (a set-up, a load).
    static void SetSettledRoads(bool on);
    // Whether this plug-in's next blocks may take the settled road, as far
    // as its layout goes (each block still tests the rest).
    bool SettledLayout(const KAudioPlugin& p) const;
    void ApplyTransport(KAudioPlugin& p, const KTransportInfo& transport);
    const KTransportInfo& GetTransport() const { return transport_; }
    void MixDry(KAudioPlugin& p, float** inputs, float** outputs, int32_t count, bool useLatencyDelay);
    bool UpdateSleepState(KAudioPlugin& p, float** inputs, float** outputs, int32_t count);
    bool UpdateLatencyIfChanged(KAudioPlugin& p, bool rebuild, bool force);
    void ProcessSubBlocks(KAudioPlugin& p, float** inputs, float** outputs, int32_t count);
    void ProcessAudio_Prepare(KAudioPlugin& p, int32_t count);
    void ProcessAudio_Finish(KAudioPlugin& p, int32_t count);
    // The analyzer buffers as the last sub-block sized them.
    float* const* GetAnalyzerBuffers() const { return analyzerPointers_.data(); }
    int32_t GetAnalyzerBufferLength() const { return analyzerLength_; }
    int32_t GetAnalyzerBufferCount() const { return analyzerChannelCount_; }
    // The points of the DSP an editor's analyzers and tuners show: the DSP
    // captures a sub-block's channels into a tap, and the tap is fed to its
    // displays right after the sub-block.
    KAnalysisTaps& AnalysisTaps() { return analysisTaps_; }
    int32_t TakeDueMIDIEvents(KAudioPlugin& p, int32_t count, bool limitByAutomation) {
        return midiQueue_.Empty() ? count : DeliverDueMIDIEvents(p, count, limitByAutomation);
    }
    // The host adapter's hold of one whole block, taken before it hands the
    // block its parameter points, bypass and MIDI and reads the channel
    // layout, so that none of these meets a set-up or a load half done. The
    // calling thread is marked as one that runs audio first (a host may give
    // every block a new thread), so what the adapter calls only tries locks
    // too; both block locks are tried, never waited for. False: a set-up or
    // load holds the plug-in, nothing is held, and the adapter passes its
    // host's buffers through without reading the plug-in's layout.
    // While held, the plug-in's own block on the holding thread takes
    // neither lock again (it holds both); on any other thread it tries them.
    bool TryEnterHostBlock(KAudioPlugin& p);
    void LeaveHostBlock(KAudioPlugin& p);
    void ScheduleMIDIEvent(KAudioPlugin& p, int32_t offset, const uint8_t* message);
    void SendMIDIEvent(KAudioPlugin& p, int32_t offset, const uint8_t* message);
    KMIDIEventQueue& MIDIQueue() { return midiQueue_; }
    // The framework-wide "PluginSleepOnSilence" option (on by default).
    static void SetPluginSleepOnSilence(bool on);
    static bool GetPluginSleepOnSilence();
    // The tempo the last processed block of any plug-in ran at.
    static double GetLastTempo();
    // The first output bus's channel peaks as the last block's clamp stored
    // them (nothing kept after a block that ended otherwise).
    const KOutputPeaks& LastOutputPeaks() const { return outputPeaks_; }
    // A container's word before each block of a module it runs: true when
    // its own frame (or an outer one) clamps what the module's first bus
    // becomes before it leaves the product, and nothing reads the module's
    // clamp record this block (no output meter feeds from it, no send takes
    // the samples). The module's block then leaves that clamp out and keeps
    // no record, so the container clamps its own outputs itself. Only a
    // value beyond the limit (or a NaN) the next module takes in differs.
    void LeaveOutputClampToParent(bool left) { outputClampLeft_ = left; }
    int32_t GetOversamplerChannelCount() const { return static_cast<int32_t>(oversamplerChannels_.size()); }
    int32_t GetModulationBlockSize() const { return modulationBlockSize_; }
    int32_t GetMinModulationBlockSize() const { return minModulationBlockSize_; }
    int32_t GetLatencyRecheck() const { return latencyRecheck_.load(std::memory_order_relaxed); }
    // Two seconds of the host sample rate, in samples: the silence after
    // which an awake plug-in may fall asleep. Kept with the rate: every
    // block with a sound starts the countdown again.
    int32_t SleepCountdownSamples() const { return sleepCountdownSamples_; }
    static int32_t SleepCountdownAt(double hostSampleRate);
    int32_t GetExtraChannelDelayCount() const { return static_cast<int32_t>(extraChannelDelays_.size()); }
    int32_t GetModeDelayCount() const { return static_cast<int32_t>(modeDelays_.size()); }
    int32_t GetDryDelayCount() const { return static_cast<int32_t>(dryDelays_.size()); }
    int32_t GetAuditionDelayCount() const { return static_cast<int32_t>(auditionDelays_.size()); }
    const KDelayLine* GetDryDelay(int32_t i) const { return dryDelays_[static_cast<std::size_t>(i)].get(); }
    bool IsAgcEnabled() const { return agcEnabled_; }
    int32_t GetPerChannelCount() const { return static_cast<int32_t>(channelEnabled_.size()); }

    // The first count entries of a channel table (count 0 or less: none). The
    // usual tables (one or two stereo buses) are written out: as a loop the
    // copy becomes a library call, which costs several times the four stores,
    // and every nested plug-in's block copies two tables.
    [[gnu::always_inline]] static void CopyChannelTable(float** to, float* const* from, int32_t count) {
        if (count == 2 || count == 4) {
            to[0] = from[0];
            to[1] = from[1];
            if (count == 4) {
                to[2] = from[2];
                to[3] = from[3];
            }
            return;
        }
        for (int32_t i = 0; i < count; ++i) to[i] = from[i];
    }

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
    // The tempo the last processed block of any plug-in ran at (GetLastTempo).
    static inline std::atomic<double> blockTempo_{120.0};
    // Takes a flag another thread may set. Read before it is taken: almost
    // every block finds the flag clear, and every nested plug-in's block
    // asks, where a plain load costs far less than the locked exchange.
    static bool TakeFlag(std::atomic<bool>& flag) {
        return flag.load(std::memory_order_acquire) && flag.exchange(false, std::memory_order_acq_rel);
    }
    // Set-up: every list to n delay lines of the length (surplus lines
    // deleted), each cleared.
    static void ResizeDelayLines(std::vector<std::unique_ptr<KDelayLine>>& lines, int32_t n, int32_t length);
    // The millisecond clock for this block: read by the outermost block on
    // the thread, taken over by the plug-ins nested in it.
    uint32_t BlockClock();
    // The block with both locks held (oversampling around the plug-in's DSP).
    void ProcessFrame(KAudioPlugin& p, float** inputs, float** outputs, int32_t count);
    // ApplyTransport's body.
    void TakeTransport(KAudioPlugin& p, const KTransportInfo& transport);
    // Its road for a record whose every field is set (a parent's, or a
    // host's that gives them all).
    void TakeWholeTransport(const KTransportInfo& transport);
    // The block's clamp of the outputs to +-100000 and the record of the
    // first bus's peaks, and the sleep test after it (ProcessPlugin's step
    // after the frame; both roads in line). child: whether this plug-in has
    // a parent, which the settled road knows without reading it again after
    // the module's block.
    void ClampBlockOutputs(KAudioPlugin& p, float** inputs, float** outputs, int32_t count, bool maySleep, bool child);
    // What ProcessFrame's short road asks of the state that changes only
    // with a set-up, a load or a setter (see frameLayoutChanged_): true when
    // none of the frame's own stages is on.
    bool PlainFrameLayout(const KAudioPlugin& p) const;
    // The short road's block where it runs more than the DSP: the hooks'
    // block and slice, the MIDI route's step and what it delivers, the sync
    // groups' reset of the plug-in that owns them (the root's usual block).
    // In line (frame/KBlockFrameSubBlock.h), as the sub-block it runs.
    [[gnu::always_inline]] inline void ProcessPlainBlockWithHooks(KAudioPlugin& p, float** inputs, float** outputs,
                                                                  int32_t count);
    // The hooks that run in a block, in their slots' order.
    using RunningHooks = std::array<KBlockSectionHook*, kBlockHookSlotCount>;
    // Every hook sees the block start; those that run in it are kept in
    // running. True when one runs. Both in line in the scheduler and the
    // short road, whose blocks run them.
    [[gnu::always_inline]] inline bool BeginSectionHooks(RunningHooks& running);
    // The running hooks' step over a slice (inputs: its main input channels).
    [[gnu::always_inline]] static inline void SliceHooks(const RunningHooks& running, float* const* inputs,
                                                         int32_t channels, int32_t count);
    // The scheduler's one sub-block as long as the block, from the MIDI due
    // at its start to the interpolation's end (inputs null without input).
    [[gnu::always_inline]] inline void ProcessWholeSubBlock(KAudioPlugin& p, float** inputs, float** outputs,
                                                            int32_t count, const RunningHooks& running, bool sections);
    // Whether a sub-block has anything to prepare or finish (the same tests
    // ProcessAudio_Prepare and ProcessAudio_Finish begin with).
    inline bool SubBlockPrepares(const KAudioPlugin& p) const;
    inline bool SubBlockFinishes(const KAudioPlugin& p) const;
    // The answers kept for the layout, taken again after frameLayoutChanged_
    // (out of line: it runs after a change only, and in line its loops made
    // every block's frame longer).
    [[gnu::noinline]] void TakeFrameLayout(KAudioPlugin& p);
    // Whether a surround output gain of a used channel is not 1.
    bool OutputGainsScaled(const KAudioPlugin& p) const;
    // Sets frameLayoutChanged_ here and in every plug-in below.
    void MarkFrameLayoutChanged(KAudioPlugin& p);
    // The short road's two halves, which the settled road of a nested block
    // runs too: the channel tables the sub-block is handed (the slots of the
    // buses passed in, null up to a main and a side-chain bus, the null
    // ones kept so since the layout changed) with the channels prepared and
    // what InterpolationPrepare does with nothing scheduled; then the one
    // whole sub-block, with what InterpolationProcess does then.
    [[gnu::always_inline]] inline void TakePlainTables(KAudioPlugin& p, float** inputs, float** outputs, int32_t count,
                                                       bool hasInputs);
    [[gnu::always_inline]] inline void ProcessPlainSubBlock(KAudioPlugin& p, int32_t count, bool hasInputs);
    // The two's body; inRun: the caller answered the parent's part of the
    // settled test (ProcessNestedInRun). In line (frame/KBlockFrameNested.h) in
    // the frame and in the containers' steps, which run it for each child.
    template <bool inRun>
    [[gnu::always_inline]] inline void ProcessNestedBlock(KAudioPlugin& p, float** inputs, float** outputs,
                                                          int32_t count, const KTransportInfo& transport);
    // The one whole sub-block on the tables given (the plain tables, or a
    // container's own for a class whose block keeps them: blockKeepsTables).
    [[gnu::always_inline]] inline void ProcessSubBlockOn(KAudioPlugin& p, float** inputs, float** outputs,
                                                         int32_t count);
    // The rest of ProcessFrame, for every block the short road does not
    // take: out of line, so that the short road does not pay for its room.
    [[gnu::noinline]] void ProcessFrameStages(KAudioPlugin& p, float** inputs, float** outputs, int32_t count,
                                              bool hasInputs);
    // The dry input into the output (lock busy).
    void PassThrough(KAudioPlugin& p, float** inputs, float** outputs, int32_t count);
    // Under the block locks: a sleeping plug-in whose input stays silent
    // writes silence and keeps time; false when the block must run.
    bool ProcessAsleepIfSilent(KAudioPlugin& p, float** inputs, float** outputs, int32_t count,
                               const KTransportInfo& transport);
    bool SleepPermitted(const KAudioPlugin& p) const;
    // True when no used channel of the buses holds a sample above 1e-8
    // (a null table counts as silent).
    bool BusesSilent(const KAudioPlugin& p, float** channels, int32_t buses, int32_t count) const;
    void SetupFrame(KAudioPlugin& p);
    // Whether this object's class overrides PrepareChannels.
    bool FillsPrepareChannels(KAudioPlugin& p);
    [[gnu::always_inline]] void PrepareChannelsIfFilled(KAudioPlugin& p, float** inputs, float** outputs,
                                                        int32_t count);
    void RecheckLatency(KAudioPlugin& p, int32_t count);
    // The top plug-in's end of a block: held feedback to the tap, emptied.
    // In line: a tree with feedback channels asks it after every block, and
    // most blocks sent nothing (a channel holds something only after a send,
    // which marks it).
    inline void HandOverFeedback(KAudioPlugin& p);
    void HandOverSentFeedback(KAudioPlugin& p);
    void PassExtraChannels(KAudioPlugin& p, float** inputs, float** outputs, int32_t count);
    // TakeDueMIDIEvents with something queued.
    int32_t DeliverDueMIDIEvents(KAudioPlugin& p, int32_t count, bool limitByAutomation);
    void FeedDryDelays(KAudioPlugin& p, float** inputs, int32_t count);
    void ApplyChannelModeOutput(KAudioPlugin& p, float** inputs, float** outputs, int32_t mode, int32_t count);
    void PassSurroundChannels(KAudioPlugin& p, float** inputs, float** outputs, int32_t count);
    void SubtractInput(KAudioPlugin& p, float** inputs, float** outputs, int32_t count);
    // The scheduled parameter changes over a block (processing samples)
    // that runs no sub-blocks (fully bypassed, or too many channels).
    void SettleAutomation(KAudioPlugin& p, int32_t count);
    // The first block after a set-up or a load: every own parameter's ramp
    // starts where its processing value is, and the section hooks end their
    // glides (KBlockSectionHook::SettleAtOnce).
    void SettleAtOnce(KAudioPlugin& p);
    // A block skipped asleep (processing samples): the multiparameters'
    // block and meter step and the arpeggiator's.
    void ProcessAsleep(KAudioPlugin& p, int32_t count);
    // Resets the tree's sync groups, unless none was touched since the last
    // reset (which would leave them as they are).
    void ResetSyncGroups(KAudioPlugin& p);
    // Whether a sub-block of this plug-in resets the groups: it owns the
    // tree's context, and a modulator took a turn in them since.
    inline bool SyncGroupsToReset(const KAudioPlugin& p) const;
    void SizeAnalyzerBuffers(KAudioPlugin& p, int32_t count);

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
    // The rest of what every block reads, before the set-up's delay lines,
    // automatic gain and analyzer buffers.
    KTransportInfo transport_;
    // Every field of transport_ is set (tempo, positions and bar start at 0
    // or more, a time signature above 0): a child handed the record takes
    // it as it stands (TakeTransport). The advance between sub-blocks keeps it.
    bool transportWhole_ = false;
    // The thread that holds the host block (TryEnterHostBlock), or null:
    // set and cleared by that thread while it holds both block locks, so
    // only the holder ever finds its own identity here.
    std::atomic<const void*> hostBlockThread_{nullptr};
    // The deferred latency re-check's countdown (kNoLatencyCheck: idle),
    // and the section and modulator hooks, in their slots' order.
    std::atomic<int32_t> latencyRecheck_{kNoLatencyCheck};
    std::array<KBlockSectionHook*, kBlockHookSlotCount> sectionHooks_{};
    // The latency-aligned delay lines (set-up): the host channels beyond
    // the used ones, the channel modes' passed slots, the audition's input
    // and the bypass mixer's dry signal; then the automatic gain.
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
    // The frame's copies of the input (in-place hosts, channel modes that
    // rewrite it) and of the first bus for the mid/side transforms, and the
    // scratch of the delayed input the audition subtracts: sized at set-up
    // for the host's largest block, so the audio thread takes no pooled
    // block and no pool lock. A longer block takes a pooled one.
    KFrameBuffer frameInputCopy_;
    KFrameBuffer frameModeCopy_;
    KFrameBuffer frameAuditionScratch_;
    // The MIDI events the host scheduled (processing samples), delivered
    // as the sub-blocks reach them.
    KMIDIEventQueue midiQueue_;
    // The surround mask (which channels the DSP sees) and the surround
    // output gains, as the set-up and the store leave them.
    std::vector<uint8_t> channelEnabled_;
    std::vector<double> channelFactors_;
    // One up- and down-sampling state per bus channel while oversampling.
    std::vector<std::unique_ptr<KOversamplerChannel>> oversamplerChannels_;
};
