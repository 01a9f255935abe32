#pragma once
// The framework's plug-in class, and at the same time the interface of every
// building-block module: its virtual operations are the module protocol that
// the host-facing interface and the containers drive. On KAudioPluginBase it
// adds the options, the global parameters ("Oversampling (normal)",
// "Oversampling (offline)", "HQ oversampling", "Bypass") and settings, the
// channel and rate state, set-up, block sizes, latency and tail, the
// oversampler, and parent and child plug-ins. The per-block frame (sleep on
// silence, the limiter, the delay lines, the sub-blocks) is its KBlockFrame.
//
// Threads: set-up, attach and the option setters run on the host's GUI or
// main thread under the plug-in's locks; ProcessPlugin runs on the audio
// thread and never waits for a reconfiguration (it passes the block through).
// Displays are fed under the display lock, which the audio thread only
// tries: a busy lock means that block's displays are skipped.
#include "core/errors/KGuard.h"
#include "core/threads/KAudioBlockThread.h"
#include "plugin/base/KAudioPluginBase.h"
#include "plugin/base/KBlockSectionHook.h"
#include "plugin/base/KChannelModes.h"
#include "plugin/base/KFeedbackChannel.h"
#include "plugin/base/KGainSignalOutputs.h"
#include "plugin/base/KPluginLoadWarnings.h"
#include "plugin/base/KPluginMIDIProcessor.h"
#include "plugin/base/KPluginSections.h"
#include "plugin/base/KProcessContext.h"
#include "plugin/base/editor/KPluginEditorHooks.h"
#include "plugin/base/frame/KBlockFrame.h"
#include "plugin/host/KTransportInfo.h"
#include "plugin/hostparams/KAutomationList.h"
#include "plugin/hostparams/KSyncGroup.h"
#include "plugin/options/KGlobalSettings.h"
#include "plugin/options/KPluginOptions.h"
#include "plugin/oversampling/KOversampler.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "plugin/state/KHostChunk.h"
#include "plugin/state/KPluginStoreState.h"
#include "plugin/state/KSurroundSettings.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// State one plug-in tree shares: the modulation block sizes and the
// mid/side flag of the top plug-in's channel mode.
struct KPluginTopContext {
    int32_t modulationBlockSize = 256;
    int32_t modulationBlockSizeOffline = 2048;
    bool midSide = false;
    bool containerHoldsLocks = false;
    // Under it ProcessModuleLocked takes no lock (the caller holds them).
    bool noLocking = false;
    // Made by EnsureFeedbackChannels; handed to the tap after each top block.
    std::unique_ptr<KFeedbackChannel[]> feedbackChannels;
    // Bit i: channel i was sent to since the last hand-over.
    uint32_t feedbackSent = 0;
    KFeedbackTap* feedbackTap = nullptr;
    KString parameterReplacementLog;
    int32_t loadedVersion = 0;  // "Version" of the last state loaded
    bool sinc = false;          // the "Sinc" engine option
    // What the containers of the tree meet while a state is read, for one
    // report on the top plug-in (emptied when the top starts reading).
    KPluginLoadWarnings loadWarnings;
    KSyncGroup syncGroups[4];
    // Whether a group may have changed since the groups' last reset: a
    // reset of a group nothing took a turn in since its last one leaves it
    // as it is, so the resets before the sub-blocks are left out while no
    // modulator shares a rate. KAudioPlugin::ShareSyncGroupRate sets it;
    // whoever writes the groups in any other way sets it too.
    bool syncGroupsTouched = true;
    // Counts a product container nested in the tree takes for its own
    // multiparameters and modulators; negative: not given, it keeps its own.
    int32_t multiParameterCount = -1;
    int32_t modulatorCount = -1;
};

// The payload of a plug-in's ParameterChanged event: the host row and its
// normalised value.
class KTimeGraph;

struct KParameterChangedPayload {
    KEventQueue* queue;
    void* sender;
    int32_t row;
    double value;
};

class KAudioPlugin : public KAudioPluginBase,
                     public KChunkStateOwner,
                     private KMIDIEventSender,
                     private KPluginEditorSubject {
    // The frame's steps read and drive the plug-in they run for.
    friend class KBlockFrame;

public:
    explicit KAudioPlugin(const KPluginConstruction& construction);
    ~KAudioPlugin() override;

    // --- lower-layer operations this layer replaces ------------------------
    void Initialize() override;
    void Uninitialize() override;
    void Setup_Locked() override;
    // Under both locks: Setup, the latency recomputed and reported, the
    // re-check cancelled, then the jump flag. A failure is dropped;
    // ReinitializeOrThrow passes its KException on (the editor shows it).
    void Reinitialize() override;
    void ReinitializeOrThrow();

    // --- virtual operations of this layer, in table order ---------------------
    virtual void DefineParameters();
    virtual void CreateStandardSections();
    virtual void AfterInitialize() {}
    // Appends this plug-in; containers also append their modules.
    virtual void CollectPlugins(std::vector<KAudioPlugin*>& list) { list.push_back(this); }
    virtual void CancelLatencyCheck() {
        frame_.latencyRecheck_.store(KBlockFrame::kNoLatencyCheck, std::memory_order_relaxed);
    }
    virtual void ResetSleepState();
    virtual void SetBypass(bool on);
    // The factor from the two oversampling lists (the larger while offline).
    virtual void UpdateOversamplingFactor();
    virtual int32_t AdjustChannelCount(int32_t count) {
        return count < options_.minChannels ? options_.minChannels : count;
    }
    virtual void UpdateMaxBlockSize();
    virtual void OnChannelsChanged() { ResetState(); }
    // The first block after a set-up or a load, before it runs: state a
    // derived plug-in moves gradually toward its settings gets there at once.
    virtual void SettleOwnStateAtOnce() {}
    // A block skipped asleep (processing samples): meters the plug-in keeps
    // of its modules fall as they would on silence.
    virtual void FeedMetersAsleep(int32_t /*count*/) {}
    // Takes both locks and runs Setup_Locked; nothing before a sample rate of
    // at least 1 is known.
    virtual void Setup();
    virtual void OnStructureChanged();
    virtual bool PrepareLatencyUpdate() { return true; }
    // A linear ceiling the oversampled output is clamped to; -1 for none.
    virtual double GetOutputCeiling() const { return options_.outputCeilingEnabled ? outputCeiling_ : -1.0; }
    // A channel the channel mode leaves unprocessed, after it was passed
    // through: the buffer, the block length and the channel's slot in the
    // channel pointer arrays (bus x stride + channel). The base leaves it.
    virtual void ProcessBypassed(float* /*buffer*/, int32_t /*count*/, int32_t /*channel*/) {}
    // The delay lines the latency asks for, rebuilt at set-up and whenever
    // the reported latency changes. A plug-in with delay lines of its own
    // sizes them here too, after the base's.
    virtual void UpdateLatencyCompensation() { PrepareDelayLines(); }
    // Whether public parameter row r is in use now; hosts are told an unused
    // row cannot be automated. Every row is, in the base.
    virtual bool IsParameterActive(int32_t /*row*/) { return true; }
    // A hook before every block's channel-mode transform: the input table,
    // the output table and the length. The base does nothing; the frame
    // calls it only for a class that fills it (PrepareChannelsIfFilled).
    virtual void PrepareChannels(float**, float**, int32_t) {}
    virtual double GetInputGainFactor() const { return 1.0; }
    virtual double GetOutputGainFactor() const { return 1.0; }
    virtual int32_t GetSleepTail() { return 0; }
    virtual bool IsReady() { return true; }
    // The name of a MIDI key on a channel, for the hosts' key lists; true
    // when the plug-in names it. Channel -1 and key -1 ask whether it names
    // keys at all. The base names none.
    virtual bool GetMIDIKeyName(int32_t /*channel*/, int32_t /*key*/, KString& /*name*/) { return false; }
    // When the parameters changed: clears the mark and runs UpdateParameters.
    // In line: every module's sub-block and its container's preparation ask.
    virtual void PrepareBlock() { TakeParameterChanges(); }
    // PrepareBlock's own step, for the block code and the overrides that
    // begin with it: forced in line, as the named base call stayed a call.
    [[gnu::always_inline]] void TakeParameterChanges() {
        if (TakeParametersChanged()) UpdateParameters();
    }
    // --- process contexts (KAudioPluginContext.cpp) ------------------------------
    // The bytes the plug-in's context needs (0: none of its own); with
    // memory, lays the record out there.
    virtual int32_t GetContextSize(void*) { return 0; }
    // Starts a run for a note (may be null); false: the plug-in takes no part.
    virtual bool BeginContext(const KContextNote*, KProcessContext*) { return true; }
    virtual void ContextHook1(const KContextNote*, KProcessContext*) {}
    virtual void ContextHook2(const KContextNote*, KProcessContext*) {}
    virtual void ContextHook3(const KContextNote*, KProcessContext*) {}
    virtual void ContextHook4(const KContextNote*, KProcessContext*) {}
    // One block of a context run; KProcessContext::kRefused when the plug-in
    // cannot run contexts or the record is stale. ownBuffers: the run keeps
    // its scratch in the record, so that several runs may share the plug-in.
    // A module without per-run state of its own runs its in-place block.
    virtual int32_t ProcessModule(void* /*passThrough*/, KProcessContext* /*context*/, float** inputs, float** outputs,
                                  int32_t count, bool /*ownBuffers*/) {
        return ProcessModule(inputs, outputs, count);
    }
    // The in-place block a module runs inside a container's context; 3 = not
    // handled here.
    virtual int32_t ProcessModule(float**, float**, int32_t) { return KProcessContext::kRefused; }
    // A value for every module of a container; nothing in a plain plug-in.
    virtual void BroadcastToModules(intptr_t) {}
    // ProcessModule under the plug-in's locks: the first only tried (busy:
    // the outputs are cleared and the answer is kRan), the second waited
    // for; none with the tree's noLocking flag. An exception answers kRan.
    // The tree's KFeedbackChannel::kCount feedback channels, made on first
    // call (set-up side); GetFeedbackChannels is null until then.
    KFeedbackChannel* EnsureFeedbackChannels();
    KFeedbackChannel* GetFeedbackChannels() { return TopContext().feedbackChannels.get(); }
    // The display tap the channels go to (nullptr: none); it outlives its use.
    void SetFeedbackTap(KFeedbackTap* tap) { TopContext().feedbackTap = tap; }
    int32_t ProcessModuleLocked(void* passThrough, KProcessContext* context, float** inputs, float** outputs,
                                int32_t count, bool ownBuffers);
    // Rebuilds the parameters of the whole tree under the top plug-in's locks.
    virtual int32_t RebuildParameters(bool showLog);

    // --- displays and published signals (KAudioPluginSignals.cpp) ----------------
    // The lock displays are fed under: the audio thread only tries it, the
    // editor side waits for it while it connects or tears displays down.
    KCriticalSectionLock& DisplayLock() { return displayLock_; }
    // Audio thread, after a block: a plug-in publishes per-channel signals
    // of count samples, publisher being itself; an owner receives its
    // child's through the same call, publisher being that child. The gain
    // (1 = no change) is written into this plug-in's gain-signal outputs and
    // handed on to the owner; the detected level is handed on to the owner
    // only while this plug-in's display lock can be had without waiting. A
    // container overrides them to turn a module's signals into its meters.
    virtual void PublishGainSignal(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                                   int32_t channels);
    virtual void PublishLevelSignal(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                                    int32_t channels);
    // The level with its largest magnitude over all channels where the
    // publisher knows it (NaN where it does not): it travels as
    // PublishLevelSignal does, and an owner that does not take the peak
    // receives the level through PublishLevelSignal.
    virtual void PublishLevelSignalAndPeak(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                                           int32_t channels, float peak);
    // Audio thread, asked by a child before it forms a level to publish:
    // whether this owner does anything with it this block. An owner that
    // cannot tell says yes; one that only turns it into a meter nothing can
    // read says no, and the child then forms and publishes none.
    virtual bool TakesLevelSignalOf(KAudioPlugin& /*publisher*/) { return true; }
    // The same for the child's gain.
    virtual bool TakesGainSignalOf(KAudioPlugin& /*publisher*/) { return true; }
    // Whether either is taken, asked in one call: the gain first (when
    // gain), then the level (when level), as the two answer them.
    virtual bool TakesGainOrLevelSignalOf(KAudioPlugin& publisher, bool gain, bool level) {
        return (gain && TakesGainSignalOf(publisher)) || (level && TakesLevelSignalOf(publisher));
    }
    // The own copy of the published gain; none until the set-up side sizes it.
    KGainSignalOutputs& GainSignalOutputs() { return gainSignalOutputs_; }
    const KGainSignalOutputs& GainSignalOutputs() const { return gainSignalOutputs_; }

    // The module's own meter display (a dynamics module has one), or null.
    // Its container's owner stores its settings where the module's own node
    // does not reach the state, and hands it to an editor that shows it.
    virtual KTimeGraph* GetMeterDisplay() { return nullptr; }

    // --- state (plugin/state/) ----------------------------------------------------
    static constexpr int32_t kStateVersion = 133376;
    // The whole state: parameters, "Version", global settings (not in a
    // preset), the sections, the engine options; a read ends with Setup.
    void Store(KXmlNode& node, const KStoreContext& context) override;
    // Saves or loads the whole plug-in with its locks, undo history, MIDI
    // state and after-load hooks kept consistent around it. Throws "Could not
    // acquire lock." before anything is read; false when the store aborted
    // (the finishing steps ran all the same).
    bool StoreLock(KXmlNode& node, const KStoreContext& context);
    // Setup, the loaded values to the host in one sweep, the rows' last values.
    void AfterLoad() override;
    // The instance settings (never from presets) and the engine options.
    void StoreGlobal(KXmlNode& node, const KStoreContext& context);
    void StoreEngineOptions(KXmlNode& node, const KStoreContext& context);
    // "SurroundChannelsEnable", the ambisonics choices and "SurroundVolume".
    void StoreSurround(KXmlNode& node, const KStoreContext& context) {
        StoreSurroundSettings(node, context, surround_, frame_.channelFactors_);
        NoteFrameLayoutChanged();
    }
    // The sections between the global settings and the engine options: the
    // multiparameters' settings, the modulators' settings, the host table
    // rebuilt between the passes, the multiparameters' and the modulators'
    // links. Each pass is contained on its own: a KException ends only that
    // pass, any other exception is reported and ends it too.
    virtual void StoreSections(KXmlNode& node, const KStoreContext& context);
    // The editor's idle update: the sections' displays once the plug-in has a rate.
    void ProcessUpdate() override;
    // Called by a load between the section passes, before the sections'
    // parameters are recreated; nothing here.
    virtual void BeforeSectionParametersRebuilt() {}
    // Empties the host table, then lets every section create or destroy its
    // link value parameters; true when any set changed.
    virtual bool RebuildSectionParameters();
    // Called by StoreLock before a load and when the editor closes; nothing here.
    virtual void EditorStateHook() {}
    // Loads the resources the plug-in needs (again after some were missing);
    // 0 here.
    virtual int32_t LoadResources() { return 0; }
    // The editor GUI's starting style: the main colours on a node "D"; none here.
    virtual void DescribeStyle(KXmlNode& /*description*/) {}
    // Called on a module by its container's store: the whole module through
    // its StoreLock. Inside a container's preset every module stores its
    // whole state (the preset mark is lifted meanwhile) unless the document
    // is a module preset.
    bool StoreChildSettings(KXmlNode& node, const KStoreContext& context);
    // The feature sections (nullptr: none); they outlive their registration.
    void SetSections(KPluginSections* sections) { sections_ = sections; }
    KPluginSections* GetSections() const { return sections_; }
    // True when a multiparameter's or modulator's link targets the parameter.
    bool IsParameterLinked(const KParameter& parameter) const {
        return sections_ != nullptr && sections_->IsParameterLinked(parameter);
    }
    // A resource a load could not find; kept by the top plug-in until the
    // outermost load ends and the report shows them all.
    void NoteMissingResource(const KString& name);
    // At the end of the outermost load with something missing: one message
    // "Errors" listing every missing resource, then LoadResources again.
    void ReportMissingResources();
    int32_t GetMissingResourceDepth() const { return storeState_.LoadDepth(); }

    // --- editor (plugin/base/editor/) ----------------------------------------------
    // The host opens the editor: true when a root exists or was made.
    bool CreateEditor() { return editor_.CreateEditor(*this); }
    // The root's native window; every adapter asks for an embeddable one.
    void ShowEditorContents(bool standAlone) { editor_.ShowEditorContents(standAlone); }
    // Whether the host shows the editor; closing takes the native window down
    // and keeps the contents for the next open.
    void SetEditorOpen(bool open) { editor_.SetEditorOpen(*this, open); }
    // The editor's contents under parent (may be null); the caller owns the
    // result. Here the window layer's plain root (none without a GUI).
    virtual std::unique_ptr<KPluginEditorRoot> CreateEditorContents(KControl* parent, const KString& name);
    // The open editor's tree measured again and laid out.
    virtual void UpdateEditorLayout() { editor_.UpdateEditorLayout(*this); }
    // What the editor left in the plug-in's other objects is released
    // (before the root is deleted); failures are logged and passed.
    virtual void DestroyEditorContents();
    // Deletes the editor root after DestroyEditorContents.
    void DestroyPluginWindow() { editor_.DestroyPluginWindow(*this); }
    // Every GUI tick, through the root: ProcessUpdate while the editor shows.
    virtual void UpdateEditorIfShown() {
        if (editor_.GetOwnRoot() != nullptr && IsEditorOpen()) ProcessUpdate();
    }
    // The base set-up with the editor treated as hidden, then one layout
    // refresh of an open editor.
    void SetupGUI() override;
    void InvalidateEditor() override { editor_.InvalidateIfOpen(*this); }
    void RefreshEditor() override { editor_.RefreshLayoutIfOpen(*this); }
    // The stored editor size applied to the open root (keepMinimum: never
    // below its minimal size).
    void ApplyEditorSize(bool keepMinimum) { editor_.ApplyEditorSize(keepMinimum); }
    // The first root, else the second.
    KPluginEditorRoot* GetEditorRoot() const { return editor_.GetRoot(); }
    void SetSecondEditorRoot(KPluginEditorRoot* root) { editor_.SetSecondRoot(root); }
    // The parameter menu's help opens over the editor's root (else the second).
    void* GetParameterHelpParent() override;
    int32_t GetStoredEditorWidth() const { return editor_.GetStoredWidth(); }
    int32_t GetStoredEditorHeight() const { return editor_.GetStoredHeight(); }
    void SetStoredEditorSize(int32_t width, int32_t height) { editor_.SetStoredSize(width, height); }

    // --- host parameters (plugin/hostparams/) ------------------------------------
    // The base rows, then "Bypass" and the global parameters (never public).
    void AddHostParameters() override;
    // With OnlyMultiParametersPublic no row stays public.
    void SelectPublicParameters() override;
    KString& ReplacementLog() override { return TopContext().parameterReplacementLog; }
    KString GetPluginPath() const override;
    // Reports like the base and then fires ParameterChanged in every case.
    void SetParameterValue(int32_t row, double value) override;
    void OnParameterChanged(int32_t row, double value) override;
    KEvent<KParameterChangedPayload>& ParameterChanged() { return parameterChanged_; }
    // A child's rows, each name behind the prefix (with KeepChildParameterLists).
    void AddChildHostParameters(KAudioPlugin& child, const KString& prefix, bool hideInChild);
    // The two parts AddHostParameters is made of, for a plug-in that puts
    // rows of its own between them: first the plug-in's own list and its
    // automation list; last the standard closing rows (the bypass and the
    // oversampling rows, not public, then the sections' rows).
    void AddOwnHostParameters();
    void AddStandardHostParameters();
    // Group 0..3 of the tree's sync groups (see KSyncGroup.h).
    bool ShareSyncGroupRate(int32_t group, double& phase, double& rate, int32_t blockLength);

    // --- set-up, latency and tail --------------------------------------------------
    // Setup, then the total latency recomputed and reported to the host link
    // (0 with latency reporting off), the re-check cancelled, the host link's
    // check flag armed; a child fires LatencyChanged.
    void UpdateLatency();
    // Own latency / factor + the oversampler's latency (factor 2 or more).
    int32_t GetLatencySamples();
    // 0 with latency reporting off, else GetLatencySamples.
    int32_t GetReportedLatency();
    // Host-rate tail: -1 stays -1; own tail / factor + the oversampler's.
    int32_t GetTailSamples();
    // For a factor of 2 or more: creates the oversampler when missing and
    // configures it and its channel states, under the state lock.
    void SetupOversampler();
    // A container's set-up of a child: channels, stride, rates and offline
    // state from this plug-in; with runSetup the child's Setup.
    void SetupChild(KAudioPlugin& child, bool runSetup);
    // A container attaches a module: locks, parent, flags (the note-layer
    // flag among them), Initialize.
    void AttachChild(KAudioPlugin& child, bool forwardLatency);
    // Undoes AttachChild's links: the child leaves the child list, stops
    // relaying its events here and gets back its own parent-less shared
    // state. Nothing for a plug-in that is not a child of this one.
    void DetachChild(KAudioPlugin& child);
    int32_t GetChildCount() const { return static_cast<int32_t>(children_.size()); }

    // Sets "Oversampling (normal)" to the item a factor selects.
    void SetOversampling(int32_t factor);

    // --- the block road, run by the frame (frame/KBlockFrame.h) -------------------
    // Not virtual (no plug-in changes it): every nested plug-in's block
    // takes it in line from the frame's header (frame/KBlockFrameNested.h).
    void PrepareBlockSizes(int32_t count) { frame_.PrepareBlockSizes(*this, count); }
    // Processes one block at the host rate: inputs and outputs are channel
    // pointer arrays laid out bus by bus with the channel stride. When the
    // processing lock is busy the dry input passes through.
    void ProcessPlugin(float** inputs, float** outputs, int32_t count, const KTransportInfo& transport) {
        frame_.ProcessPlugin(*this, inputs, outputs, count, transport);
    }
    // Copies the host's transport into the plug-in's own record.
    void ApplyTransport(const KTransportInfo& transport) { frame_.ApplyTransport(*this, transport); }
    // The bypass mixer: the dry input (delayed by the latency when asked and
    // dry delay lines exist) into the output, crossfaded with what the output
    // holds while a bypass transition runs (50 ms).
    void MixDry(float** inputs, float** outputs, int32_t count, bool useLatencyDelay) {
        frame_.MixDry(*this, inputs, outputs, count, useLatencyDelay);
    }
    // Silence detection after a processed block; true when the plug-in fell asleep.
    bool UpdateSleepState(float** inputs, float** outputs, int32_t count) {
        return frame_.UpdateSleepState(*this, inputs, outputs, count);
    }
    // Recomputes the latency; with rebuild the delay lines are rebuilt under
    // both locks (taken without waiting: false when they are busy, or when
    // PrepareLatencyUpdate says no).
    bool UpdateLatencyIfChanged(bool rebuild, bool force) {
        return frame_.UpdateLatencyIfChanged(*this, rebuild, force);
    }
    // The block at the processing rate: channel mode, then the one sub-block
    // scheduler: sub-blocks end at MIDI events, at the points of the host's
    // scheduled parameter changes (whose interpolation runs before each
    // sub-block) and at the modulation block size; output options.
    void ProcessSubBlocks(float** inputs, float** outputs, int32_t count) {
        frame_.ProcessSubBlocks(*this, inputs, outputs, count);
    }
    // Before a sub-block's hooks and DSP: the analyzer buffers at the
    // sub-block's length (with the analyzer-buffer option), the tree's sync
    // groups reset (by the plug-in that owns the tree's context). After it:
    // the groups reset again (with the sync-reset option), and a child's
    // PrepareAnalyzerInput while its editor link can be had at once. Neither
    // lets an exception out.
    void ProcessAudio_Prepare(int32_t count) { frame_.ProcessAudio_Prepare(*this, count); }
    void ProcessAudio_Finish(int32_t count) { frame_.ProcessAudio_Finish(*this, count); }
    // Delivers the MIDI events due now; answers the length of the next
    // sub-block, with limitByAutomation no longer than the next point of a
    // scheduled parameter change. An empty queue (most blocks) changes
    // nothing.
    int32_t TakeDueMIDIEvents(int32_t count, bool limitByAutomation) {
        return frame_.TakeDueMIDIEvents(*this, count, limitByAutomation);
    }
    // Queues an incoming event at a host sample offset (processing samples:
    // offset x factor + half the up-filter delay).
    void ScheduleMIDIEvent(int32_t offset, const uint8_t* message) { frame_.ScheduleMIDIEvent(*this, offset, message); }
    // Sends MIDI to the host at an offset (processing samples) of the current
    // sub-block; the host gets it in its own samples.
    void SendMIDIEvent(int32_t offset, const uint8_t* message) { frame_.SendMIDIEvent(*this, offset, message); }
    // The block frame: its steps, its state and the roads containers drive
    // for a child (child.Frame().ProcessNested(child, ...)).
    KBlockFrame& Frame() { return frame_; }
    const KBlockFrame& Frame() const { return frame_; }

    // --- the sub-block the frame runs, and the MIDI processor --------------------
    // One sub-block: PrepareBlock (the parameter update), then
    // ProcessBasicPlugin. Never lets an exception out. In line: every
    // nested plug-in's block runs it, and as a call its frame cost more
    // than the preparation.
    [[gnu::always_inline]] void ProcessAudio(float** inputs, float** outputs, int32_t count) {
        K_GUARD_BEGIN
        if (frame_.preparedByParent_) {
            // The parent prepared this block; a parameter changed since is
            // still taken up.
            frame_.preparedByParent_ = false;
            TakeParameterChanges();
        } else {
            PrepareBlock();
        }
        ProcessBasicPlugin(inputs, outputs, count);
        K_GUARD_END_VOID("KAudioPlugin::ProcessAudio")
    }
    // A child fills its analyzer buffers for the editor (channels of them,
    // count samples); nothing here.
    virtual void PrepareAnalyzerInput(int32_t /*channels*/, int32_t /*count*/) {}
    KMIDIProcessor& MIDIProcessor() { return *midi_; }
    // The controllers and the arpeggiator the MIDI processor drives (nullptr:
    // none); a route outlives its registration.
    void SetMIDIRoute(KPluginMIDIRoute* route) {
        midi_->SetRoute(route);
        NoteFrameLayoutChanged();
    }
    KPluginMIDIRoute* GetMIDIRoute() const { return midi_->GetRoute(); }
    // Off the audio thread (the host link's timer, or whoever owns the
    // plug-in): runs the set-up that a change inside a block asked for, with
    // the latency recomputed and reported. True when one ran.
    bool ApplyRequestedSetup();
    bool IsSetupRequested() const { return setupRequested_.load(std::memory_order_acquire); }
    // The channel mode in effect (surround modes count as 0 without room for them).
    int32_t GetEffectiveChannelMode() const {
        const int32_t mode = channelMode_;
        if (mode < 0 || mode >= kChannelModeCount) return 0;
        if (mode >= static_cast<int32_t>(KChannelMode::Surround) && options_.maxChannels < 3) return 0;
        return mode;
    }
    // Whoever takes the gains to write them changes what the short road
    // of a nested block looks at.
    std::vector<double>& SurroundOutputGains() {
        NoteFrameLayoutChanged();
        return frame_.channelFactors_;
    }

    // --- global parameters ---------------------------------------------------------
    // None is in the parameter list or public; the global settings store
    // keeps them under their own keys.
    KParameterList& OversamplingParameter() { return oversamplingNormal_; }
    KParameterList& OfflineOversamplingParameter() { return oversamplingOffline_; }
    KParameterBool& HQOversamplingParameter() { return hqOversampling_; }
    KParameterBool& BypassParameter() { return bypass_; }
    int32_t GetOversamplingItem() const { return oversamplingNormal_.Value().Get(); }
    int32_t GetOfflineOversamplingItem() const { return oversamplingOffline_.Value().Get(); }
    bool GetHQOversampling() const { return hqOversampling_.Get(); }
    bool GetBypass() const { return bypass_.Get(); }
    // Set a value and run the parameter's change notification: the
    // oversampling lists and "HQ oversampling" update the latency ("normal"
    // and HQ unless processing offline, "offline" only while offline).
    void SetOversamplingItem(int32_t item);
    void SetOfflineOversamplingItem(int32_t item);
    void SetHQOversampling(bool on);

    // --- multiparameters as a container's bank switch reaches them --------------
    // The plug-in's multiparameter count and the re-sending of one's value to
    // its link targets; the base has none (the sections override these).
    virtual int32_t GetMultiParameterCount() { return 0; }
    virtual void ReapplyMultiParameter(int32_t) {}
    // The phase-synchronisation index a module keeps (-1: none).
    int32_t GetPhaseSyncIndex() const { return phaseSyncIndex_; }
    void SetPhaseSyncIndex(int32_t index) { phaseSyncIndex_ = index; }

    // --- state read by hosts, containers and tests -----------------------------------
    KPluginOptions& Options() { return options_; }
    const KPluginOptions& Options() const { return options_; }
    KGlobalSettings& Settings() { return settings_; }
    KSurroundSettings& Surround() { return surround_; }
    KPluginTopContext& TopContext() { return *topContext_; }
    KAudioPlugin* GetParent() const { return parent_; }
    KAudioPlugin* GetTopPlugin();
    // An option of the definition the plug-in was built from (the product
    // definition's "plugin" element); a child asks its parent, a plug-in
    // without a definition answers fallback.
    virtual int32_t GetDefinitionOption(const char* key, int32_t fallback) const {
        return parent_ != nullptr ? parent_->GetDefinitionOption(key, fallback) : fallback;
    }
    // The sub-objects whose rows follow the own parameters in the host table.
    KAutomationList& AutomationList() { return automationList_; }

    double GetHostSampleRate() const { return hostSampleRate_; }
    void SetHostSampleRate(double rate) {
        hostSampleRate_ = rate;
        frame_.sleepCountdownSamples_ = KBlockFrame::SleepCountdownAt(rate);
    }
    double GetProcessingRate() const { return processingRate_; }
    int32_t GetHostChannelCount() const { return hostChannels_; }
    // More host channels than used pass by the short roads: a change looks again.
    void SetHostChannelCount(int32_t count) {
        hostChannels_ = count;
        NoteFrameLayoutChanged();
    }
    int32_t GetUsedHostChannelCount() const { return usedHostChannels_; }
    int32_t GetProcessedChannelCount() const { return processedChannels_; }
    int32_t GetChannelsByMode() const { return channelsByMode_; }
    int32_t GetEnabledChannelCount() const { return enabledChannels_; }
    int32_t GetChannelMode() const { return channelMode_; }
    void SetChannelMode(int32_t mode) {
        channelMode_ = mode;
        NoteFrameLayoutChanged();
    }
    bool IsOffline() const { return offline_; }
    // True when the flag changed.
    bool SetOfflineFlag(bool on);
    int32_t GetOversamplingFactor() const { return oversamplingFactor_; }
    int32_t GetFactorInUse() const { return factorInUse_; }
    int32_t GetOversamplerHalfDelay() const { return halfDelay_; }
    KOversampler* GetOversampler() const { return oversampler_.get(); }
    int32_t GetRequestedBlockSize() const { return requestedBlockSize_; }
    void SetRequestedBlockSize(int32_t size) { requestedBlockSize_ = size; }
    int32_t GetProcessingBlockSize() const { return processingBlockSize_; }
    // The per-block and per-slice steps of the sections or the modulators
    // (nullptr: none); a hook outlives its registration.
    void SetBlockSectionHook(KBlockSectionHook* hook, KBlockHookSlot slot = KBlockHookSlot::Sections) {
        frame_.sectionHooks_[static_cast<size_t>(slot)] = hook;
        NoteFrameLayoutChanged();
    }
    int32_t GetTotalLatency() const { return totalLatency_.load(std::memory_order_relaxed); }
    void SetTotalLatency(int32_t samples) { totalLatency_.store(samples, std::memory_order_relaxed); }
    void SetOutputCeiling(double ceiling) { outputCeiling_ = ceiling; }

protected:
    KPluginOptions options_;
    KGlobalSettings settings_;

private:
    // The MIDI processor's own events.
    void SendMIDIEventOut(int32_t offset, const uint8_t* message) override { SendMIDIEvent(offset, message); }
    // What the editor hooks ask of the plug-in (KAudioPluginEditor.cpp).
    int32_t LoadEditorResources() override { return LoadResources(); }
    std::unique_ptr<KPluginEditorRoot> CreateEditorRoot() override;
    bool EditorMayFitScreen() const override;
    KCriticalSectionLock& EditorRootLock() override { return EditorLinkLock(); }
    void SetEditorExists(bool exists) override;
    bool IsEditorShown() const override { return IsEditorOpen(); }
    void SetEditorShown(bool shown) override { SetEditorOpenFlag(shown); }
    void EditorClosing() override { EditorStateHook(); }
    void ReleaseEditorContents() override { DestroyEditorContents(); }
    // What the host chunk asks of the plug-in.
    const KString& ChunkDisplayName() const override { return GetDisplayName(); }
    bool StoreChunkState(KXmlNode& node, const KStoreContext& context) override { return StoreLock(node, context); }
    void PrepareDelayLines();
    void SetupChannels();
    void OnMaxBlockSizeChanged(const KPluginEventPayload&);
    void OnLatencyChanged(const KPluginEventPayload& payload);
    void ForwardParametersInvalidated(const KPluginEventPayload& payload);
    void ForwardMaxBlockSizeChanged(const KPluginEventPayload& payload);
    void ForwardLatencyChanged(const KPluginEventPayload& payload);
    void ForwardParameterListChanged(const KPluginEventPayload& payload);
    KAutomationTiming GetAutomationTiming() const override;

    // UpdateLatency now, or (inside a block) at the next ApplyRequestedSetup.
    void RequestLatencyUpdate();
    void OnOversamplingNormalChanged(const KParameterEvent&);
    void OnOversamplingOfflineChanged(const KParameterEvent&);
    void OnHQOversamplingChanged(const KParameterEvent&);
    static void SetList(KParameterList& list, int32_t item);

    KParameterList oversamplingNormal_;
    KParameterList oversamplingOffline_;
    KParameterBool hqOversampling_;
    KParameterBool bypass_;

    KSurroundSettings surround_;
    std::unique_ptr<KPluginTopContext> ownTopContext_;
    KPluginTopContext* topContext_ = nullptr;
    KAudioPlugin* parent_ = nullptr;
    std::vector<KAudioPlugin*> children_;
    KAutomationList automationList_;
    int32_t phaseSyncIndex_ = -1;

    // Channels and rates.
    double hostSampleRate_ = 0.0;
    int32_t hostChannels_ = 2;
    int32_t usedHostChannels_ = 2;
    int32_t processedChannels_ = 1;
    int32_t channelMode_ = 0;
    int32_t channelsByMode_ = 2;
    int32_t enabledChannels_ = 0;
    bool offline_ = false;
    bool awake_ = false;
    bool inSetup_ = false;
    int32_t oversamplingFactor_ = 1;
    int32_t factorInUse_ = 1;
    int32_t halfDelay_ = 0;

    // Block sizes.
    int32_t requestedBlockSize_ = 1024;
    int32_t processingBlockSize_ = 1024;
    KPluginSections* sections_ = nullptr;
    // The running store's missing resources (of this plug-in as a top) and
    // its section passes.
    KPluginStoreState storeState_;
    int32_t controllerSmoothing_ = 0;

    // Latency, tail, ceiling.
    // Written by whichever thread asks for the latency (the audio thread
    // re-checking it, a host asking from its own).
    std::atomic<int32_t> ownLatency_{0};
    // Written by the audio thread's re-check and by the set-up side.
    std::atomic<int32_t> totalLatency_{0};
    std::atomic<bool> setupRequested_{false};
    double outputCeiling_ = -1.0;

    // The block frame: its steps and their state.
    KBlockFrame frame_;

    std::unique_ptr<KOversampler> oversampler_;
    // What the oversampler adds, in host samples, as its last configuration
    // left it (0 before any). The latency and tail queries read these on
    // any thread (the editor's timer, the audio thread) without a lock, so
    // they never touch the oversampler a set-up may be making or designing.
    std::atomic<int32_t> oversamplerLatency_{0};
    std::atomic<int32_t> oversamplerTail_{0};

    KCriticalSectionLock displayLock_;
    KGainSignalOutputs gainSignalOutputs_;

    KEvent<KParameterChangedPayload> parameterChanged_;

    std::unique_ptr<KPluginMIDIProcessor> midi_;
    // Last, so that an editor root still standing goes before the rest.
    KPluginEditorHooks editor_;
};
