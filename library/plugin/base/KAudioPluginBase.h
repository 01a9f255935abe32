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
#include "core/text/KString.h"
#include "plugin/parameters/base/KParameterOwner.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class KAudioPluginInterface;
class KParameter;
class KParameterDouble;

// The creation context one plug-in tree shares: the name a top plug-in's
// DefineParameters writes.
struct KPluginCreationContext {
    KString name;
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

class KAudioPluginBase : public KEventReceiver, public KParameterOwner {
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
    virtual int32_t GetHostParameterCount() const { return 0; }
    // Rebuilds the host parameter table; the parameter model fills it in.
    virtual void UpdateParameterList() {}
    // The full host names of the host table's rows in row order (none until
    // the host table exists).
    virtual void CollectHostParameterNames(std::vector<KString>& names) const { names.clear(); }
    virtual void AfterLoad() {}
    virtual void AfterLoadEditor() {}

    // --- names ---------------------------------------------------------------
    // Copies the name into all five name texts and sets the category.
    void SetClassName(const KString& name, const KString& category);
    const KString& GetCategory() const { return category_; }
    const KString& GetTypeIdentifier() const { return typeIdentifier_; }
    KPluginCreationContext* GetCreationContext() const { return context_; }
    const KString& GetDisplayName() const { return displayName_; }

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
    KAudioPluginInterface* GetHostLink() const { return hostLink_; }
    void SetHostLink(KAudioPluginInterface* link) { hostLink_ = link; }
    const KString* GetFormatName() const { return formatName_; }
    void SetFormatName(const KString* name) { formatName_ = name; }
    int32_t GetChannelStride() const { return channelStride_; }
    int32_t GetInputBusCount() const { return inputBuses_; }
    int32_t GetOutputBusCount() const { return outputBuses_; }
    void SetBusCounts(int32_t inputs, int32_t outputs);

    // --- flags and counters ------------------------------------------------------
    bool IsChild() const { return (flagsA_ & kChildBit) != 0; }
    bool SharesLocks() const { return (flagsA_ & kLockSharingBit) != 0; }
    void SetLockSharing() { flagsA_ |= kLockSharingBit; }
    bool ParametersChanged() const { return parametersChanged_.load(std::memory_order_acquire); }
    // Set when an owned parameter changes; the next PrepareBlock or set-up
    // clears it and runs UpdateParameters.
    void MarkParametersChanged() override { parametersChanged_.store(true, std::memory_order_release); }
    bool TakeParametersChanged() { return parametersChanged_.exchange(false, std::memory_order_acq_rel); }
    bool JumpFlag() const { return jump_; }
    void SetJumpFlag(bool on) { jump_ = on; }
    bool DeferredListBit() const { return deferredList_; }
    void SetDeferredListBit(bool on) { deferredList_ = on; }
    bool KeepsParameterList() const { return keepsParameterList_; }
    void SetKeepsParameterList(bool on) { keepsParameterList_ = on; }
    std::atomic<int32_t>& UndoSuspendCounter() { return undoSuspend_; }
    std::atomic<int32_t>& AutomationSuppression() { return automationSuppression_; }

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
    bool UpdateReductionMeterParameter(KParameterDouble& meter, double level, int32_t n);

    // Meter constants of the processing rate (refreshed by the set-up).
    double GetMeterReleaseFactor() const { return meterReleaseFactor_; }
    double GetMeterLinearStep() const { return meterLinearStep_; }
    // Milliseconds of the last processed block.
    uint32_t GetLastBlockTime() const { return lastBlockTime_; }
    void SetLastBlockTime(uint32_t ms) { lastBlockTime_ = ms; }

protected:
    static constexpr uint8_t kChildBit = 0x80;
    static constexpr uint8_t kLockSharingBit = 0x40;
    static constexpr uint8_t kChildDefinedBit = 0x01;

    void SetChildFlag() { flagsA_ |= kChildBit; }
    void SetChildDefinedBit() { flagsA_ |= kChildDefinedBit; }
    // The processing rate the meter constants follow.
    void UpdateMeterConstants(double processingRate);

    double processingRate_ = 0.0;  // oversampling factor x host sample rate
    int32_t channelStride_ = 2;
    int32_t inputBuses_ = 1;
    int32_t secondInputCount_ = 1;
    int32_t outputBuses_ = 1;

private:
    bool SetMeterValue(KParameterDouble& meter, double value);
    void OnParametersInvalidated(const KPluginEventPayload&);
    void OnParameterListChanged(const KPluginEventPayload&);
    void OnSetupGUIRequest(const KPluginEventPayload&);
    void OnGUIHookRequest(const KPluginEventPayload&);
    void OnReinitializeRequest(const KPluginEventPayload&);
    void OnProgramChangeRequest(const KProgramChangePayload& payload);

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

    // Final kinds of the two locks, so that owning them is plainly safe.
    class OwnedCriticalSection final : public KCriticalSectionLock {};
    class OwnedReadWriteLock final : public KReadWriteLock {};
    std::unique_ptr<OwnedCriticalSection> processingSection_;
    std::unique_ptr<OwnedCriticalSection> stateSection_;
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

    KAudioPluginInterface* hostLink_ = nullptr;
    const KString* formatName_ = nullptr;

    uint8_t flagsA_ = 0;
    std::atomic<bool> parametersChanged_{false};
    bool jump_ = false;
    bool deferredList_ = false;
    bool keepsParameterList_ = true;
    std::atomic<int32_t> undoSuspend_{0};
    std::atomic<int32_t> automationSuppression_{0};
    KString parameterSetDigest_;
    double meterReleaseFactor_ = 0.0;
    double meterLinearStep_ = 0.0;
    uint32_t lastBlockTime_ = 0;
};
