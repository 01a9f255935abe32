#pragma once
// KPluginMultiParameters: a plug-in's list of multiparameters, and its side
// of them: the link targets and name lookup of its host table, its state
// lock, processing rate and undo flag, and the per-block steps (glides,
// switch ramps, meters) that block processing runs through its section hook.
//
// Create it after the plug-in's parameters are defined, then Attach it: the
// plug-in then runs its per-block steps, stores it with its state, lists its
// rows in the host table and updates its link value parameters. It detaches
// itself when it goes.
#include <memory>
#include <vector>

#include "modulation/arpeggiator/KArp.h"
#include "modulation/arpeggiator/KPluginArpHost.h"
#include "modulation/controllers/KPluginControllers.h"
#include "modulation/controllers/KPluginMIDIRouting.h"
#include "modulation/modulators/KPluginModulators.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "modulation/multiparameters/KMultiParameterRegistration.h"
#include "modulation/sections/KParamLock.h"
#include "modulation/sections/KSectionHost.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/KBlockSectionHook.h"
#include "plugin/base/KPluginSections.h"

class KPluginMultiParameters final : public KSectionHost, public KBlockSectionHook, public KPluginSections {
public:
    KPluginMultiParameters(KAudioPlugin& plugin, int32_t count);
    ~KPluginMultiParameters();
    KPluginMultiParameters(const KPluginMultiParameters&) = delete;
    KPluginMultiParameters& operator=(const KPluginMultiParameters&) = delete;

    // ---- KLinkTargetHost: every row of the host table
    int32_t GetHostParameterCount() const override { return plugin_.GetHostRowCount(); }
    KParameter* GetHostParameter(int32_t index) const override;
    KParameter* FindHostParameter(int32_t index) const override;
    const std::atomic<uint64_t>* HostTableGeneration() const override { return &plugin_.HostTable().Generation(); }
    int32_t ResolveParameterName(const KString& name, KString* nameToUpdate) override {
        return plugin_.ResolveParameterName(name, nameToUpdate);
    }

    // ---- KSectionHost
    KLock* GetStateLock() override { return &plugin_.StateLock(); }
    double GetSampleRate() const override { return plugin_.GetProcessingRate(); }
    int32_t GetMultiParameterCount() const override { return static_cast<int32_t>(list_.size()); }
    KMultiParameter* GetMultiParameter(int32_t index) const override;
    bool IsApplyingUndo() const override { return KAudioPluginBase::UndoApplyCounter().load() > 0; }
    void ClearReplacementLog() override { plugin_.ReplacementLog() = KString(); }
    void ShowReplacementLog() override { plugin_.ShowParameterReplacementLog(true); }
    // Recomputes the may-ramp byte.
    void UpdateMultiParameterRampFlag() override;
    // The process's "ACM" configuration switch.
    bool IsLinkValuesSwitchOn() const override;
    // The plug-in's same-row option.
    bool GetSameRowDefault() const override { return plugin_.Options().multiParameterSameRow; }

    // ---- KPluginSections
    void PrepareLoad() override;
    void StoreMultiParameterSettings(KXmlNode& node, const KStoreContext& context) override {
        StoreSettingsPass(node, context);
    }
    void StoreMultiParameterLinks(KXmlNode& node, const KStoreContext& context) override {
        StoreLinksPass(node, context);
    }
    // Every multiparameter's rows by the registration settings below (the
    // parent flag from the plug-in).
    void AddHostParameters(KAudioPluginBase& plugin) override;
    void PublishMultiParameters() override;
    bool IsParameterLinked(const KParameter& parameter) override;
    bool UpdateLinkValues() override;
    void StoreModulatorSettings(KXmlNode& node, const KStoreContext& context) override;
    void StoreModulatorLinks(KXmlNode& node, const KStoreContext& context) override;
    void SetupSections(double processingRate, bool hasInputs) override;
    bool NeedsBlockModulation() const override;
    bool ModulatorsUseSideChain() const override { return modulators_ != nullptr && modulators_->UsesSideChain(); }
    void UpdateSectionDisplays() override;
    void StoreControllers(KXmlNode& node, const KStoreContext& context) override;
    void StoreArpeggiator(KXmlNode& node, const KStoreContext& context) override;
    void StoreParameterLock(KXmlNode& node, const KStoreContext& context) override;
    void ResetControllersForLoad(bool fromPresetFile) override;
    void BeginParameterHold() override;
    void EndParameterHold() override;

    // The plug-in's parameter lock, created on first use (plug-ins that
    // offer one ask for it when they create their sections).
    KParamLock& ParameterLock();
    bool HasParameterLock() const { return paramLock_ != nullptr; }
    // The plug-in's MIDI controllers and note controllers, count of each,
    // created by the first call (later counts are ignored).
    KPluginControllers& Controllers(int32_t count);
    KPluginControllers* GetControllers() const { return controllers_.get(); }
    // The plug-in's modulators, count of them, created by the first call
    // (later counts are ignored).
    KPluginModulators& Modulators(int32_t count);
    KPluginModulators* GetModulators() const { return modulators_.get(); }
    // The plug-in's arpeggiator, created on first use.
    KArp& Arpeggiator();
    KArp* GetArpeggiator() const { return arp_.get(); }

    // The version code the arpeggiator's host rows carry at least.
    static constexpr uint32_t kArpeggiatorVersionCode = 0;

    // Registers this object as the plug-in's block hook, sections and MIDI
    // route.
    void Attach();
    void Detach();
    // The plug-in's version numbering of the multiparameter rows.
    KMultiParameterRegistration& Registration() { return registration_; }

    // ---- KBlockSectionHook
    bool BeginBlock() override;
    void SettleAtOnce() override;
    void ProcessSlice(int32_t count) override;

    // After a whole state or a bank of values was restored: every refreshed,
    // and the storable ones propagated twice, so that expressions reading
    // other multiparameters see their final values.
    void RefreshAfterLoad();
    // The two passes of the plug-in's state store over the element
    // "MultiParameters" of node, with one child "MultiParameter" k per
    // multiparameter k in use (writing) or found (reading; one without an
    // element is reset to its defaults). Settings first, then (after the
    // modulators' settings) the links; the links pass ends by removing an
    // element that stayed empty and rebuilding the dependents. A KException
    // ends the pass and passes on.
    void StoreSettingsPass(KXmlNode& node, const KStoreContext& context);
    void StoreLinksPass(KXmlNode& node, const KStoreContext& context);

    // The dependents lists again from every link expression.
    void RebuildDependents();

    bool MayRamp() const { return mayRamp_.load(std::memory_order_relaxed); }

    // For an owner whose state keeps no meter's value (the product's keeps
    // the public multiparameters alone): from the next block on, a meter
    // that nothing reads (KMultiParameter::MeterRead) takes no meter step
    // and stands at rest, so the level its link names is not read by it
    // either. Off: every meter steps in every block, as a whole-state store
    // of the settings, which keeps each meter's value, needs.
    bool MetersRestWhileUnread() const override { return restUnread_.load(std::memory_order_relaxed); }
    // Set before the links are made (their marks follow it).
    void SetMetersRestWhileUnread(bool on);

private:
    // Modulators with "ArpReset" restart at the arpeggiator's first step.
    void ConnectArpeggiatorToModulators();
    template <class Pass>
    void StorePass(KXmlNode& node, const KStoreContext& context, Pass pass);

    KAudioPlugin& plugin_;
    KMultiParameterRegistration registration_;
    bool attached_ = false;
    std::vector<std::unique_ptr<KMultiParameter>> list_;
    std::unique_ptr<KParamLock> paramLock_;
    std::unique_ptr<KPluginControllers> controllers_;
    KPluginMIDIRouting routing_;
    std::unique_ptr<KPluginModulators> modulators_;
    std::unique_ptr<KPluginArpHost> arpHost_;
    // Declared after its host, which it reaches until it goes.
    std::unique_ptr<KArp> arp_;
    std::atomic<bool> mayRamp_{false};
    bool rampsThisBlock_ = false;
    bool metersThisBlock_ = false;
    // The meter-kind multiparameters found at the block start (room for the
    // whole list is made once): the slices visit only them for meter steps.
    std::vector<KMultiParameter*> meterSlice_;
    // Those of them that step this block: all, or (restUnread_) the ones
    // something reads (room made at construction too). What was found is
    // kept while the list of meters and KListenerEpoch stand, unless a meter
    // has a change event, whose handlers come and go unmarked: then every
    // block start looks again (pollReaders_).
    [[gnu::noinline]] void SelectReadMeters(uint32_t epoch);
    std::vector<KMultiParameter*> readMeters_;
    // The targets the read meters' steps read (KParameterBase::IsReadByMeter),
    // and those the others name.
    std::vector<KParameter*> readTargets_;
    std::vector<KParameter*> unreadTargets_;
    const std::vector<KMultiParameter*>* steppedMeters_ = &meterSlice_;
    std::atomic<bool> restUnread_{false};
    bool readersKnown_ = false;
    bool pollReaders_ = false;
    uint32_t readersEpoch_ = 0;
    // Set by the multiparameters when a kind or a ramp state changes (and
    // kept while a ramp runs): only then does a block start ask each of them.
    std::atomic<bool> blockWork_{true};
};
