#pragma once
// The lower layer of every plug-in and module: names, the construction
// record, the parameter list, the processing and state locks, the notification
// events, bus counts, the host link, meter constants and the counters that
// hold back undo recording and automation reports. KAudioPlugin builds the
// set-up, the global parameters and the block road on it; hosts and
// containers drive both only through the virtual operations.
//
// Locks: every plug-in owns a processing lock and a state lock (critical
// sections; a container that uses reader/writer locks gives its children
// reader/writer locks of their own). Reconfiguration takes the processing
// lock, then the state lock, both exclusively and waiting; the audio thread
// only tries the processing lock and waits for the state lock.
#include "core/events/KEvent.h"
#include "core/events/KEventReceiver.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KReadWriteLock.h"
#include "core/locks/KTryLockHold.h"
#include "core/text/strings/KString.h"
#include "platform/system/PlatformThread.h"
#include "plugin/base/KParameterMenu.h"
#include "plugin/base/frame/KOfferedInputLevel.h"
#include "plugin/hostparams/KHeldParameterChanges.h"
#include "plugin/hostparams/KHostAutomation.h"
#include "plugin/hostparams/KHostParameter.h"
#include "plugin/hostparams/KHostParameterTable.h"
#include "plugin/parameters/base/KParameterEvents.h"
#include "plugin/parameters/base/KParameterOwner.h"
#include "plugin/undo/KUndoHistory.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

class KControl;
class KEnvelope;
class KHostLink;
class KOutputPeaks;
class KParameter;
class KBoundControl;
class KParameterDouble;
class KValueDouble;
class KXmlNode;
struct KStoreContext;

// The creation context one plug-in tree shares: the name a top plug-in's
// DefineParameters writes.
struct KPluginCreationContext {
    KString name;
    // The control an editor root is made under (null: none of its own) and
    // whether a new editor window may be fitted to the screen.
    KControl* guiParent = nullptr;
    bool allowFitToScreen = true;
};

// What a plug-in is constructed from.
struct KPluginConstruction {
    KPluginCreationContext* context = nullptr;
    KString typeIdentifier;  // the product container's is "KXXX"
    KString category;        // "Dynamics", "Tools", ...
};

// The payload of the plug-in's notification events: {queue, sender, flag}.
// The flag reaches handlers run at once (LatencyChanged: arm the re-check).
struct KPluginEventPayload {
    KEventQueue* queue;
    void* sender;
    intptr_t flag;
};

// The program-change event's payload: program in the low byte, channel next.
struct KProgramChangePayload {
    KEventQueue* queue;
    void* sender;
    int32_t programAndChannel;
    int32_t reserved;
};

using KPluginEvent = KEvent<KPluginEventPayload>;

class KAudioPluginBase : public KEventReceiver, public KParameterOwner, private KHostRowOwner, private KUndoSubject {
public:
    explicit KAudioPluginBase(const KPluginConstruction& construction);
    ~KAudioPluginBase() override;
    KAudioPluginBase(const KAudioPluginBase&) = delete;
    KAudioPluginBase& operator=(const KAudioPluginBase&) = delete;

    // --- virtual operations of the lower layer, in table order -------------
    virtual void Initialize();
    // Frees the parameter list (not the parameters).
    virtual void Uninitialize();
    // Recomputes DSP state from changed parameters; nothing here.
    virtual void UpdateParameters() {}
    virtual KString GetInfoText() const { return KString(); }
    virtual KString GetName() const { return name_; }
    // Repaint and re-layout of the editor's root while the editor is open
    // (KAudioPlugin, which holds the root, does them).
    virtual void InvalidateEditor() {}
    virtual void RefreshEditor() {}
    virtual int32_t GetNumOutputs() const { return outputBuses_; }
    // "In", "Sidechain", "In 1" ...; "Out", "Out 1" ...
    virtual KString GetInputBusName(int32_t index) const;
    virtual KString GetOutputBusName(int32_t index) const;
    // The lower layer's share of a set-up (see KAudioPlugin::Setup_Locked).
    virtual void Setup_Locked();
    virtual void SetupGUI();
    virtual void OnSetupGUI() {}
    // Sets the jump flag.
    virtual void Reinitialize();
    virtual void OnProgramChange(int32_t program, int32_t channel);
    // The module's DSP on one sub-block at the processing rate; nothing here.
    virtual void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count);
    // Editor-idle update on the GUI thread.
    virtual void ProcessUpdate() {}
    // Own latency in samples at the processing rate.
    virtual int32_t GetLatency() { return 0; }
    // Tail in samples at the processing rate; -1 = infinite.
    virtual int32_t GetTailSize() { return -1; }
    virtual void Reset() {}
    virtual void ResetState() {}
    // The public rows (they stand at the front of the host table).
    virtual int32_t GetHostParameterCount() const { return hostTable_.GetPublicCount(); }
    // Builds the host parameter table, re-resolving links.
    virtual void UpdateParameterList() { UpdateParameterList(true); }
    // The full host names of the host table's rows in row order (none until
    // the host table exists).
    virtual void CollectHostParameterNames(std::vector<KString>& names) const;
    virtual void AfterLoad() {}
    virtual void AfterLoadEditor() {}

    // --- host parameter table (plugin/hostparams/) -----------------------------
    using Parameter = KHostParameter;
    // Builds the table when it is empty and the plug-in keeps a list: rows
    // added, public rows first (top plug-in only), numbered and connected,
    // last values taken, links re-resolved when asked.
    void UpdateParameterList(bool resolveLinks);
    // Empties the table (rows disconnected) and the scheduled changes.
    void ClearParameters();
    virtual void AddHostParameters();
    virtual void SelectPublicParameters() {}
    virtual void ResolveParameterLinks() {}
    // May rewrite a stored name and answer true; the base never does.
    virtual bool UsesParameterIndex(KString&) { return false; }
    virtual bool IsParameterModulated(const KParameter&) { return false; }
    // The path of this plug-in in messages ("Parent - Name").
    virtual KString GetPluginPath() const { return GetName(); }
    // The replacement log this plug-in writes to (one per plug-in tree).
    virtual KString& ReplacementLog() { return ownReplacementLog_; }

    Parameter* AddHostParameter(KParameter& parameter, const KString& prefix);
    // The same with joinedPrefix == KStringSet::JoinedPrefix(prefix), for the
    // rows of one group: the prefix is narrowed once for all of them.
    Parameter* AddHostParameter(KParameter& parameter, const KString& prefix, const std::string& joinedPrefix);
    // Stamp (keeping the larger with keepLarger), Public from isPublic 0 or 1
    // (negative: unchanged), then AddHostParameter.
    Parameter* RegisterHostParameter(KParameter& parameter, const KString& prefix, uint32_t stamp, int32_t isPublic,
                                     bool keepLarger);
    // A child's row under prefix; joinedPrefix is KStringSet::JoinedPrefix(prefix),
    // made once for all of one child's rows.
    Parameter* AddHostParameterCopy(const Parameter& source, const KString& prefix, const std::string& joinedPrefix);
    // Rows of a parameter list named by their group path.
    void AddHostParametersFromList(const std::vector<KParameter*>& list, const KString& prefix);

    int32_t GetHostRowCount() const { return hostTable_.Count(); }
    Parameter* GetHostRow(int32_t row) const { return hostTable_.Row(row); }
    KHostParameterTable& HostTable() { return hostTable_; }
    // The name shown to a host ("Attack (Follower 1)"), or with full the
    // row's own name; empty for a row outside the table.
    KString GetHostParameterName(int32_t row, bool full) const;
    KString GetParameterID(int32_t row) const;
    // Row of a name (an empty name gives 0), or -1; a missing name goes into
    // the missing-parameter report.
    int32_t GetParameterIndex(const KString& name);
    int32_t FindHostParameterByName(const KString& name);
    int32_t GetHostIndexOfParameter(const KParameter* parameter);
    // Row of a stored name through the renames and the similarity search, or
    // -1 when nothing is similar (the link stays disabled). resolvedName
    // receives the found name once the search went past the plain lookups.
    int32_t ResolveParameterName(const KString& name, KString* resolvedName);
    // With force and an open editor the log is shown; it is emptied always.
    // The missing-parameter report of the load goes out once, posted.
    void ShowParameterReplacementLog(bool force);
    const KString& GetMissingParameterReport() const { return missingReport_; }
    // Whether the host shows the editor (KAudioPlugin::SetEditorOpen sets it,
    // on the GUI thread; any thread may ask).
    bool IsEditorOpen() const { return editorOpen_.load(std::memory_order_acquire); }
    void SetEditorOpenFlag(bool open) { editorOpen_.store(open, std::memory_order_release); }
    // The editor exists from the moment its making begins until it is
    // destroyed, shown by the host or not: all that time its controls belong
    // to the thread that makes it (the GUI's). KAudioPlugin marks it under
    // the parameter lock, which a state load holds to its end.
    void SetEditorThread(bool exists) {
        editorThread_.store(exists ? platform::CurrentThreadId() : 0, std::memory_order_release);
    }
    // Whether the editor exists and the calling thread is not the one that
    // made it, which alone may touch its controls.
    bool IsEditorOnAnotherThread() const {
        const uint64_t thread = editorThread_.load(std::memory_order_acquire);
        return thread != 0 && thread != platform::CurrentThreadId();
    }

    // --- parameter changes and automation (plugin/hostparams/) -----------------
    // A value set on the plug-in's side: reported to the host and to undo.
    virtual void SetParameterValue(int32_t row, double value);
    virtual void OnParameterChanged(int32_t, double) {}
    // The context menu of a host row (plugin/base/KParameterMenu.h): its
    // entries appended to the list ("Default value"; "Help" for a row outside
    // the table or one whose parameter has a help text), shown over parent
    // (a control) through the GUI's presenter with the chosen command run
    // (false, showing nothing, without a presenter), and one command run
    // (1: the row and its ring of linked parameters to their defaults; 4:
    // the help; anything else nothing).
    virtual void GetParameterMenuItems(int32_t row, std::vector<KParameterMenuItem>& items);
    virtual bool ShowParameterMenu(int32_t row, void* parent);
    virtual void ExecuteParameterMenuItem(int32_t row, int32_t command);
    // The control help boxes open over when no parent is given (the editor's
    // root); null here.
    virtual void* GetParameterHelpParent() { return nullptr; }
    // The report itself (SetParameterValue's steps without OnParameterChanged).
    void ReportParameterValue(int32_t row, double value);
    void TouchAutomation(int32_t row, KParameterTouch& touch);
    // Every public value that differs from the one the host is known to
    // have goes to the host (each in an edit bracket), and the row then
    // knows the host has it. The one road for values the plug-in changes in
    // bulk on its own side (state loads, presets, A/B, randomizing, undo of
    // settings): on the thread that made the change, never the audio thread.
    void SendAllAutomation();
    // The host's way in. On a thread that runs audio blocks it never waits
    // for the plug-in's locks: a change that meets busy locks is held, in
    // order, and applied before the next change or block that has them
    // (hosts set a value once: a lost change would leave the sound behind
    // the host's automation). Only when that room is full is the answer
    // false (and the change counted, HeldParameterChangesLost), so that an
    // adapter can keep it itself. Any other thread (a host's editor or
    // script thread) waits for a running block. True when the change was
    // taken or held (or has no row to go to).
    bool ScheduleParameterChange(int32_t offset, int32_t row, double value);
    // The held changes, oldest first, when the locks are free (never
    // waiting): an adapter's block calls it on entry, and in almost every
    // block finds none, which it asks in line.
    void ApplyHeldParameterChanges() {
        if (!heldChanges_.Empty()) ApplyHeldParameterChangesNow();
    }
    int64_t HeldParameterChangesLost() const { return heldChanges_.Lost(); }
    // Marks the calling thread as one that runs audio blocks (for good).
    static void MarkAudioThread() { KHostAutomation::MarkAudioThread(); }
    void SetParameterEdited(int32_t offset, int32_t row, double value);
    // MIDI controllers, note controllers and pitch bend.
    void ApplyControllerValue(int32_t row, double value);
    void DropAutomationEvents(int32_t row);
    void ClearAutomationEvents();
    const KAutomationQueue& AutomationEvents() const { return automation_.Queue(); }
    bool GetSampleAccurateEvents() const { return automation_.SampleAccurate(); }
    void SetSampleAccurateEvents(bool on) { automation_.SetSampleAccurate(on); }

    // --- parameter interpolation (plugin/hostparams/) ---------------------------
    // Most blocks of most plug-ins have nothing scheduled: that answer is
    // given here, without the guarded passes over the queue. A change may be
    // scheduled during the block (a MIDI controller), so every call looks.
    int32_t InterpolationPrepare(int32_t blockLength, int32_t& maxPiece, int32_t finePiece) {
        if (!automation_.Idle()) return PrepareScheduledChanges(blockLength, maxPiece, finePiece);
        jump_ = false;
        return std::min(blockLength, maxPiece);
    }
    int32_t InterpolationProcess(int32_t pieceLength, int32_t limit) {
        return automation_.Idle() ? limit : automation_.Process(pieceLength, limit);
    }
    // Forced in line: after every sub-block of every nested plug-in, where
    // the compiler kept it a call that cost more than its two tests.
    [[gnu::always_inline]] void InterpolationFinish() {
        if (!automation_.Idle()) automation_.Finish();
    }

    // --- undo and redo (plugin/undo/) ---------------------------------------------
    // Any thread: the change is queued; the history takes it on the GUI tick.
    void UndoStore(int32_t row, double oldValue) { undo_.Store(row, oldValue); }
    void UndoStoreSettings(bool noMerge) { undo_.StoreSettings(noMerge); }
    void Undo() { undo_.Undo(); }
    void Redo() { undo_.Redo(); }
    // The same, passing a KException on to a caller that shows it.
    void UndoOrThrow() { undo_.UndoOrThrow(); }
    void RedoOrThrow() { undo_.RedoOrThrow(); }
    // An envelope the state holds, edited through an editor that reports
    // its gestures: each gesture that changes it becomes one settings step.
    void TrackEnvelopeUndo(KEnvelope& envelope);
    virtual void CloseUndoStep(int32_t, double) { undo_.CloseStep(); }
    void ApplyUndoStep(KUndoStep& step) { undo_.ApplyStep(step); }
    // The GUI tick: queued changes into the history.
    void ProcessPendingUndoChanges() { undo_.ProcessPending(); }
    bool IsUndoAvailable() const { return undo_.IsUndoAvailable(); }
    bool IsRedoAvailable() const { return undo_.IsRedoAvailable(); }
    const KUndoList& GetUndoList() const { return undo_.List(); }
    // Empties the history (a state load starts a new one).
    void ClearUndoHistory() { undo_.Clear(); }
    void SetUndoControls(KBoundControl* undo, KBoundControl* redo) { undo_.SetControls(undo, redo); }
    uint32_t LostUndoChanges() const { return undo_.LostChanges(); }
    // Changes queued for the history and changes it took, since construction.
    uint64_t QueuedUndoChanges() const { return undo_.QueuedChanges(); }
    uint64_t TakenUndoChanges() const { return undo_.TakenChanges(); }
    // Raised while any plug-in applies an undo step.
    static std::atomic<int32_t>& UndoApplyCounter() { return KUndoHistory::ApplyCounter(); }
    // The whole state in or out of a tree; the base stores its own parameters.
    virtual void Store(KXmlNode& node, const KStoreContext& context);
    // The parameters of one group: the group head and those after it up to
    // the next section boundary (a separator, or a group that is not nested).
    // False when the group is not in the list (only the "#" marker is written).
    virtual bool StoreSection(KParameter& group, KXmlNode& node, const KStoreContext& context);

    // --- names ---------------------------------------------------------------
    // Copies the name into all five name texts and sets the category.
    void SetClassName(const KString& name, const KString& category);
    const KString& GetCategory() const { return category_; }
    const KString& GetTypeIdentifier() const { return typeIdentifier_; }
    KPluginCreationContext* GetCreationContext() const { return context_; }
    const KString& GetDisplayName() const { return displayName_; }
    // The name an editor root is created with.
    const KString& GetEditorName() const { return shortDisplayName_; }

    // --- parameter list --------------------------------------------------------
    // Appends an owned parameter (definition order; Define calls it); the
    // parameter objects are members or owned elsewhere.
    void AppendParameter(KParameter& parameter) override;
    void RemoveParameter(KParameter& parameter) override;
    int32_t GetParameterCount() const { return static_cast<int32_t>(parameters_.size()); }
    KParameter* GetParameter(int32_t index) const { return parameters_[static_cast<std::size_t>(index)]; }

    // --- locks -----------------------------------------------------------------
    KLock& ProcessingLock() { return *processingLock_; }
    KLock& StateLock() { return *stateLock_; }
    // The audio block's two shared holds, both only tried: false when
    // either is busy, and then nothing is held; LeaveBlockLocks releases
    // both. With the usual kind, the pair of critical sections, the two are
    // tried and released together, each in one atomic step while neither is
    // held (those steps were most of a nested plug-in's block in short
    // blocks), and in line (the compiler judged it too long to inline on
    // its own, and the call cost a tenth of what it does). The compiler is
    // told the usual kind, so that its road runs straight and the others'
    // jumps aside.
    [[gnu::always_inline]] bool EnterBlockLocks() {
        if (sections_ != nullptr) [[likely]]
            return sections_->TryEnterBoth();
        KTryLockHold processing = KTryLockHold::TryShared(processingLock_);
        if (!processing.Held()) return false;
        KTryLockHold state = KTryLockHold::TryShared(stateLock_);
        if (!state.Held()) return false;
        // LeaveBlockLocks releases both.
        processing.Keep();
        state.Keep();
        return true;
    }
    // In line for the same reason; the sections are read once, before the
    // release: its atomic step made the compiler read them again after it.
    [[gnu::always_inline]] void LeaveBlockLocks() {
        if (KCriticalSectionPair* const sections = sections_) [[likely]] {
            sections->LeaveBoth();
            return;
        }
        stateLock_->Unlock(false);
        processingLock_->Unlock(false);
    }
    // Whether the calling thread holds the processing lock now (a block of
    // the plug-in under its block locks, or whoever took it): a step inside
    // that would only try it again, recursively, may leave the try out. A
    // lock of another kind than the usual pair answers false (tried as ever).
    [[gnu::always_inline]] bool ProcessingLockHeldHere() const {
        const KCriticalSectionPair* const sections = sections_;
        return sections != nullptr && sections->FirstHeldHere();
    }
    KCriticalSectionLock& ParameterLock() { return parameterLock_; }
    KCriticalSectionLock& EditorLinkLock() { return editorLinkLock_; }
    // Replaces both locks by reader/writer locks (a container does this for
    // a child before the child's Initialize). Must not be held.
    void UseReadWriteLocks();
    bool UsesReadWriteLocks() const { return usesReadWriteLocks_; }

    // --- events ----------------------------------------------------------------
    KPluginEvent& ParametersInvalidated() { return parametersInvalidated_; }
    KPluginEvent& ParameterListChanged() { return parameterListChanged_; }
    KPluginEvent& MaxBlockSizeChanged() { return maxBlockSizeChanged_; }
    KPluginEvent& LatencyChanged() { return latencyChanged_; }
    KPluginEvent& SetupGUIRequest() { return setupGUIRequest_; }
    KPluginEvent& GUIHookRequest() { return guiHookRequest_; }
    KPluginEvent& ReinitializeRequest() { return reinitializeRequest_; }
    KPluginEvent& PresetEvent() { return presetEvent_; }
    KPluginEvent& EditorEvent() { return editorEvent_; }
    KEvent<KProgramChangePayload>& ProgramChangeRequest() { return programChangeRequest_; }
    KPluginEvent& SetupChanged() { return setupChanged_; }
    // Fires an event at once with this plug-in as sender.
    bool Fire(KPluginEvent& event, intptr_t flag = 0);

    // --- host link and buses -----------------------------------------------------
    KHostLink* GetHostLink() const { return hostLink_; }
    void SetHostLink(KHostLink* link) { hostLink_ = link; }
    const KString* GetFormatName() const { return formatName_; }
    void SetFormatName(const KString* name) { formatName_ = name; }
    int32_t GetChannelStride() const { return channelStride_; }
    int32_t GetInputBusCount() const { return inputBuses_; }
    int32_t GetOutputBusCount() const { return outputBuses_; }
    void SetBusCounts(int32_t inputs, int32_t outputs);

    // --- flags and counters ------------------------------------------------------
    // What the block clamp of the child that wrote this plug-in's first
    // output bus last kept, when nothing changed those buffers since (the
    // container's block notes it; the frame forgets it at the start of every
    // block and on every road whose own stages change the outputs).
    void NoteOutputsClampedBy(const KOutputPeaks* kept) { outputsClampedBy_ = kept; }
    const KOutputPeaks* OutputsClampedBy() const { return outputsClampedBy_; }
    // The input peak a container offers for this plug-in's next block.
    KOfferedInputLevel& OfferedInputLevel() { return offeredInput_; }
    const KOfferedInputLevel& OfferedInputLevel() const { return offeredInput_; }
    bool IsChild() const { return (flagsA_ & kChildBit) != 0; }
    bool SharesLocks() const { return (flagsA_ & kLockSharingBit) != 0; }
    void SetLockSharing() { flagsA_ |= kLockSharingBit; }
    bool ParametersChanged() const { return parametersChanged_.load(std::memory_order_acquire); }
    // Set when an owned parameter changes; the next PrepareBlock or set-up
    // clears it and runs UpdateParameters.
    // Every change that marks also moves the change stamp (a load, a
    // recompute asked for by code), so a block's kept decisions never
    // outlive one.
    void MarkParametersChanged() override {
        parametersChanged_.store(true, std::memory_order_release);
        BumpChangeStamp();
    }
    // Read before it is taken: most blocks find nothing changed, and a plain
    // load costs less than the exchange.
    [[gnu::always_inline]] bool TakeParametersChanged() {
        return parametersChanged_.load(std::memory_order_acquire) &&
               parametersChanged_.exchange(false, std::memory_order_acq_rel);
    }
    bool JumpFlag() const { return jump_; }
    void SetJumpFlag(bool on) { jump_ = on; }
    bool DeferredListBit() const { return deferredList_; }
    void SetDeferredListBit(bool on) { deferredList_ = on; }
    bool KeepsParameterList() const { return keepsParameterList_; }
    void SetKeepsParameterList(bool on) { keepsParameterList_ = on; }
    std::atomic<int32_t>& UndoSuspendCounter() { return undo_.SuspendCounter(); }
    void StartUndoRecording() { undo_.StartRecording(); }
    std::atomic<int32_t>& AutomationSuppression() { return automation_.Suppression(); }

    // The parameter-set digest: empty for a child or without a host link.
    // Refreshing tells the host link that parameter names changed when forced
    // or when the digest differs (ignoring case) from the stored one.
    const KString& GetParameterSetDigest() const { return parameterSetDigest_; }
    KString ComputeDigest() const;
    void RefreshParameterSetDigest(bool force);

    // Meter updates over n samples since the last one: the value falls by the
    // meter release (exponential, or linear), rises at once to the level, is
    // clamped to the parameter's range, and a change is posted to the GUI
    // queue. The reduction meter holds decibels and takes its level as a
    // linear gain of at most 1. Each answers whether the value changed.
    bool UpdateMeterParameter(KParameterDouble& meter, double level, int32_t n);
    bool UpdateMeterParameterLinear(KParameterDouble& meter, double level, int32_t n);
    // The meter (v its value) shows value clamped to its range; a change is
    // posted. For a caller that finds the larger of the fall and the level
    // itself (UpdateMeterParameterLinear's fall is v - n GetMeterLinearStep()).
    bool ShowMeterParameter(KParameterDouble& meter, KValueDouble& v, double value);
    bool UpdateReductionMeterParameter(KParameterDouble& meter, double level, int32_t n);
    // What UpdateReductionMeterParameter shows next, from the value shown
    // (old, in dB), for meter code that runs in line (so in line itself).
    double ReductionMeterValue(double old, double level, int32_t n) {
        return ReductionMeterStep(old, level, MeterRelease(n));
    }
    // The same with the fall over the n samples given (MeterFallOver(n)): a
    // function of its three arguments alone, for a caller that keeps a step.
    static double ReductionMeterStep(double old, double level, double fall) {
        // 10^0 is exactly 1 and log10(1) exactly 0: a meter at rest that stays
        // at rest needs neither the power nor the logarithm.
        const double shown = old == 0.0 ? 1.0 : std::pow(10.0, old / 20.0);
        const double g = 1.0 - std::max(fall * (1.0 - shown), 1.0 - level);
        return g == 1.0 ? 0.0 : 20.0 * std::log10(std::max(g, 1e-10));
    }

    // Meter constants of the processing rate (refreshed by the set-up).
    double GetMeterReleaseFactor() const { return meterReleaseFactor_; }
    // The factor an exponential meter falls by over n samples (the one
    // UpdateMeterParameter applies), for meter code that runs in line.
    double MeterFallOver(int32_t n) { return MeterRelease(n); }
    double GetMeterLinearStep() const { return meterLinearStep_; }
    // Milliseconds of the last processed block.
    uint32_t GetLastBlockTime() const { return lastBlockTime_.load(std::memory_order_relaxed); }
    void SetLastBlockTime(uint32_t ms) { lastBlockTime_.store(ms, std::memory_order_relaxed); }

protected:
    static constexpr uint8_t kChildBit = 0x80;
    static constexpr uint8_t kLockSharingBit = 0x40;
    static constexpr uint8_t kChildDefinedBit = 0x01;

    void SetChildFlag() { flagsA_ |= kChildBit; }
    void SetChildDefinedBit() { flagsA_ |= kChildDefinedBit; }
    // The processing rate the meter constants follow.
    void UpdateMeterConstants(double processingRate);
    // The block state that scheduling reads; KAudioPlugin gives its own.
    virtual KAutomationTiming GetAutomationTiming() const { return KAutomationTiming(); }

    // The bus counts and the private fields after them are what every
    // nested plug-in's settled block reads of the base (frame/KBlockFrameNested.h),
    // with the automation queue's head: together at the object's start they
    // share a cache line or two, where they were spread over seven, each
    // missed again in a block of short length (the modules' own work evicts
    // them between blocks).
    int32_t channelStride_ = 2;
    int32_t inputBuses_ = 1;
    int32_t outputBuses_ = 1;

private:
    uint8_t flagsA_ = 0;
    // Both written only through the calls below.
    bool frameLayoutChanged_ = true;
    bool settledLayout_ = false;
    std::atomic<bool> parametersChanged_{false};
    bool jump_ = false;
    std::atomic<uint32_t> lastBlockTime_{0};
    // The usual kind of the two locks: the two critical sections of one
    // pair (processing first), which the block takes and leaves together;
    // null once the plug-in uses reader/writer locks. The pair lives in
    // the plug-in, beside these fields: every block's first step takes it.
    KCriticalSectionPair* sections_ = nullptr;
    const KOutputPeaks* outputsClampedBy_ = nullptr;
    // ScheduleParameterChange's work with both locks held; the held
    // changes first.
    bool ApplyHostChange(int32_t offset, int32_t row, double value);
    void ApplyHeldChangesLocked();
    // ApplyHeldParameterChanges with some held: tries the locks.
    void ApplyHeldParameterChangesNow();
    KHostAutomation automation_;
    KHeldParameterChanges heldChanges_;
    KCriticalSectionPair ownSections_;

protected:
    double processingRate_ = 0.0;  // oversampling factor x host sample rate
    int32_t secondInputCount_ = 1;

    // Called by whatever changes what the frame's short road for a nested
    // block depends on (the buses here; the set-up, the channel mode, the
    // hooks, the host channels and the parent link in KAudioPlugin): the
    // next block looks again, and none takes the settled road before it.
    void NoteFrameLayoutChanged() {
        frameLayoutChanged_ = true;
        settledLayout_ = false;
    }
    bool FrameLayoutChanged() const { return frameLayoutChanged_; }
    // The block's look after a change (KAudioPlugin::TakeFrameLayout): the
    // mark cleared, and whether the settled road is open to the layout.
    void TakeFrameLayoutChange(bool settled) {
        frameLayoutChanged_ = false;
        settledLayout_ = settled;
    }
    // That answer; never true while a change is marked, so a nested block
    // asks one flag for both.
    bool SettledLayoutStands() const { return settledLayout_; }

private:
    // What the host table's rows hand back.
    void RowEdited(int32_t row, double value) override { SetParameterValue(row, value); }
    void RowTouched(int32_t row, KParameterTouch& touch) override { TouchAutomation(row, touch); }
    void RowSynced(int32_t row, double value) override { ReportParameterValue(row, value); }
    void RowChangedByHost(int32_t row, double value) override { ApplyControllerValue(row, value); }
    // The preparing pass over a queue that holds something: the jump flag is
    // taken for it.
    int32_t PrepareScheduledChanges(int32_t blockLength, int32_t& maxPiece, int32_t finePiece) {
        const bool jump = jump_;
        if (jump) jump_ = false;
        return automation_.Prepare(blockLength, maxPiece, finePiece, jump);
    }
    // The meter release factor to the power n (in line: every meter update
    // of a block asks, and blocks keep their length).
    double MeterRelease(int32_t n) { return n == meterReleaseCount_ ? meterReleasePower_ : NewMeterRelease(n); }
    double NewMeterRelease(int32_t n);
    void OnParametersInvalidated(const KPluginEventPayload&);
    void OnEnvelopeGesture(const KEventPayload& payload);
    void OnEnvelopeEdited(const KEventPayload& payload);
    void OnParameterListChanged(const KPluginEventPayload&);
    void OnSetupGUIRequest(const KPluginEventPayload&);
    void OnGUIHookRequest(const KPluginEventPayload&);
    void OnReinitializeRequest(const KPluginEventPayload&);
    void OnProgramChangeRequest(const KProgramChangePayload& payload);
    void OnMissingParameterReport(const KPluginEventPayload&);
    int32_t LookupParameterIndex(const KString& name);
    void NoteMissingParameter(const KString& name);
    // What the undo history asks of the plug-in.
    KLock& UndoStateLock() override { return StateLock(); }
    KLock& UndoProcessingLock() override { return ProcessingLock(); }
    void StoreUndoSettings(KXmlNode& tree, const KStoreContext& context) override { Store(tree, context); }
    // A restored settings step moved values the host holds: it hears them
    // as after a preset.
    void UndoSettingsLoaded() override {
        AfterLoadEditor();
        SendAllAutomation();
    }
    void SendUndoneValue(int32_t row, double value) override;

    KString name_;
    KString displayName_;
    KString shortDisplayName_;
    KString shortName_;
    KString identifier_;
    KString description_;
    KString category_;
    KString typeIdentifier_;
    KPluginCreationContext* context_ = nullptr;

    std::vector<KParameter*> parameters_;

    // Final kinds of the two locks, so that owning them is plainly safe
    // (the usual pair's is with the fields the block reads, above).
    class OwnedReadWriteLock final : public KReadWriteLock {};
    std::unique_ptr<OwnedReadWriteLock> processingReadWrite_;
    std::unique_ptr<OwnedReadWriteLock> stateReadWrite_;
    KLock* processingLock_ = nullptr;
    KLock* stateLock_ = nullptr;
    bool usesReadWriteLocks_ = false;
    KCriticalSectionLock editorLinkLock_;
    KCriticalSectionLock parameterLock_;

    KPluginEvent parametersInvalidated_;
    KPluginEvent parameterListChanged_;
    KPluginEvent maxBlockSizeChanged_;
    KPluginEvent latencyChanged_;
    KPluginEvent setupGUIRequest_;
    KPluginEvent guiHookRequest_;
    KPluginEvent reinitializeRequest_;
    KPluginEvent presetEvent_;
    KPluginEvent editorEvent_;
    KEvent<KProgramChangePayload> programChangeRequest_;
    KPluginEvent setupChanged_;

    KHostLink* hostLink_ = nullptr;
    const KString* formatName_ = nullptr;

    KOfferedInputLevel offeredInput_;
    bool deferredList_ = false;
    bool keepsParameterList_ = true;
    KString parameterSetDigest_;
    double meterReleaseFactor_ = 0.0;
    double meterLinearStep_ = 0.0;
    // The release factor raised to the last block length: blocks keep their
    // length, so the power is computed again only when it changes.
    int32_t meterReleaseCount_ = -1;
    double meterReleasePower_ = 1.0;

    KHostParameterTable hostTable_;
    KString ownReplacementLog_;
    KString missingReport_;
    KString postedLog_;
    KString postedReport_;
    KPluginEvent missingParameterReport_;
    std::atomic<bool> editorOpen_{false};
    std::atomic<uint64_t> editorThread_{0};
    KUndoHistory undo_{*this, hostTable_};
};
