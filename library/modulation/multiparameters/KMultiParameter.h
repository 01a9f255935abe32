#pragma once
// KMultiParameter: one macro control of the plug-in. Its Value drives the
// targets of its links (MultiParameterLink) in one of five modes (Normal,
// Switch, Trigger, Banks, Meter), with glides (Speed), switch ramps (Switch
// time), stepping (Step count), banks with an optional X/Y pair, and
// dependents that are propagated again after it.
//
// Threads and locks. UpdateTargets may run on any thread; it serialises
// itself per multiparameter with a busy flag (a concurrent or recursive call
// answers false at once, which also ends cycles), then takes the plug-in's
// state lock and the section lock, always in that order. On the audio thread
// (ProcessRamp, ProcessMeter) every lock is only tried: a slice that finds a
// lock taken leaves the ramp where it was and tries again with the next
// slice, so the audio thread never waits. ProcessRamp releases the section
// lock before it propagates. The values that the audio thread and the
// setters share (target, current value, switch state) are atomics.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/text/strings/KString.h"
#include "io/xml/KXmlNode.h"
#include "modulation/links/KLinkVariableSource.h"
#include "modulation/links/MultiParameterLink.h"
#include "modulation/multiparameters/KLinkValueListener.h"
#include "modulation/multiparameters/KMultiParameterRegistration.h"
#include "modulation/multiparameters/KMultiParameterSettings.h"
#include "modulation/multiparameters/KMultiParameterValue.h"
#include "modulation/multiparameters/KParameterIntOff.h"
#include "modulation/multiparameters/KValueLabelList.h"
#include "modulation/sections/KFeatureSection.h"
#include "platform/system/PlatformSlimLock.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/values/numbers/KValueDouble.h"

// The five ways a multiparameter turns its value into target positions; the
// number is the stored "Mode".
enum class KMultiParameterMode : int32_t { Normal = 0, Switch = 1, Trigger = 2, Banks = 3, Meter = 4 };

class KAudioPluginBase;
class KValueTextFormatter;

class KMultiParameter : public KFeatureSection, public KLinkVariableSource {
public:
    // Closer than this, a glide has arrived.
    static constexpr double kGlideEpsilon = 1e-10;
    static constexpr int32_t kMaxBankCount = MultiParameterLink::kBankCount;

    explicit KMultiParameter(KSectionHost* owner, int32_t index = 0);
    ~KMultiParameter() override;

    // Deletes every link, defines the six parameters and resets the settings.
    void DefineParameters() override;
    // Owner of every link; the Value's stepped flag from the targets.
    void RelinkOwner() override;
    std::unique_ptr<ParameterLink> CreateLink() override;
    MultiParameterLink& AddMultiLink(const KString& targetName);
    MultiParameterLink& GetMultiLink(int32_t index) const { return static_cast<MultiParameterLink&>(LinkAt(index)); }

    // ---- propagation
    // Sets every target from the value; true when it ran.
    bool UpdateTargets(bool notify, bool force);
    // One processing slice of n samples (audio thread).
    void ProcessRamp(int32_t n);
    void ProcessMeter();
    // Whether anything can read a meter's value besides a whole-state store:
    // a host row that lists it, a link that names it, another
    // multiparameter's expression that reads it, or a handler of either
    // change event (an editor's view adds one while it shows the meter and
    // removes it as it goes). Audio thread; no wait (a busy dependents list
    // counts as read). Each reader but a handler's going moves
    // KListenerEpoch as it appears; a handler can come and go unmarked only
    // while one of the events exists (HasChangeEvents).
    bool MeterRead() const;
    bool HasChangeEvents() const {
        return value_.OnChangeDeferred().Get() != nullptr || value_.OnChange().Get() != nullptr;
    }
    // A meter that nothing reads back where it stands before any audio: its
    // default value, taken without telling anyone (nobody listens). Its next
    // step, once something reads it, depends only on its link's target, so
    // from then on it shows what it would have shown had it stepped all
    // along. False when a load held the section and it stayed where it was.
    // Audio thread.
    bool RestMeter();
    // Starts a pending switch ramp; whether ProcessRamp must run this block.
    // Asked of every multiparameter in every block: the glide test is in
    // line, the switch kinds go out of line.
    bool NeedsBlockUpdate() {
        if (mode_ == KMultiParameterMode::Switch || mode_ == KMultiParameterMode::Trigger) return NeedsSwitchUpdate();
        const bool retry = stale_.load(std::memory_order_relaxed);
        if (mode_ != KMultiParameterMode::Normal && mode_ != KMultiParameterMode::Banks) return retry;
        return std::fabs(current_.load(std::memory_order_relaxed) - target_.load(std::memory_order_relaxed)) >=
                   kGlideEpsilon ||
               retry;
    }
    // Ends a glide or a switch ramp where it is going (a trigger's ramp is
    // its action and runs on); the next slice propagates the value. Audio
    // thread, before NeedsBlockUpdate.
    void SettleRamp();
    // Whether this multiparameter can glide, ramp or follow (the plug-in's
    // may-ramp byte is the or of it over the list).
    bool MayRamp() const;
    void Refresh();
    // The value as attribute index + 1 of a preset or state node (with
    // presets only when StorableInPresets, else only when Storable).
    void SavePresetValue(KXmlNode& node, bool presets);
    // Reads it back (the default without the attribute) and propagates;
    // values, when given, receives the normalised value at index. A number
    // that is not finite reads as the default.
    void LoadPresetValue(KXmlNode& node, std::vector<double>* values, bool presets);
    // ---- settings store (both directions, by the context's flag)
    // The attributes of the multiparameter's element; reading checks every
    // value (keywords outside their tables give entry 0, numbers that are
    // not finite their default, BankCount is clamped into 1 .. 129).
    void StoreSettings(KXmlNode& node, const KStoreContext& context);
    // The link list, then (reading) Refresh.
    void StoreLinks(KXmlNode& node, const KStoreContext& context);
    // The links as "Parameter" children; reading replaces the list under
    // the section lock.
    void StoreLinkList(KXmlNode& node, const KStoreContext& context);
    // One link element: the link's own keys and, in Banks and Meter modes,
    // "Interpolate", "ExtRes" and the bank values as the element's value.
    void StoreLink(MultiParameterLink& link, KXmlNode& node, const KStoreContext& context) const;
    // Adds the Value row, then "Enabled", "Visible" and (with extras) the
    // link values of link 1, "Switch time", "Speed", "Step count" and the
    // link values of links 2 to 8, named "MultiParameters - Param n - ...".
    void RegisterHostParameters(KAudioPluginBase& plugin, const KMultiParameterRegistration& settings);

    // The base's operation; a block it creates is subscribed to, so that
    // its changes propagate the value again.
    bool StoreLinkValues() override;
    // Link value parameters while ParameterRangesEnabled is on.
    bool WantsLinkValues() const override { return settings_.parameterRangesEnabled; }
    KMultiParameterSettings& Settings() { return settings_; }
    const KMultiParameterSettings& Settings() const { return settings_; }

    // Whether the multiparameter is worth storing.
    bool IsInUse() const;
    // Info as rich text: "{{{name}}}" expanded after a leading '#', line
    // feeds as "<p>" unless the text holds markup already.
    KString GetHelpText() const;
    void Randomize(bool small);
    double GetBankValue(MultiParameterLink& link, int32_t lower, double fraction, int32_t nearest) const;
    double GetBankValueAt(MultiParameterLink& link, double x) const;
    // What the first link gives its target for source x, by its shape and
    // range alone (no expression), clamped to 0..1; x itself in Banks mode
    // or without links.
    double GetFirstLinkValue(double x);

    // ---- dependents
    // Adds (or removes) index as a dependent of the multiparameters that the
    // link's expression reads and of the one it targets.
    void UpdateDependencies(ParameterLink& link, int32_t index, bool add);
    bool AddDependent(int32_t index);
    void RemoveDependent(int32_t index);
    void ClearDependents();
    int32_t GetDependentCount() const;

    // ---- texts and steps
    // The text of normalised value x by the value mode (never fails). A
    // request while another text request of this multiparameter runs (a
    // second thread, or a target that leads back here) gets the plain
    // percent text of x; a parse request meanwhile gets 0.
    KString GetValueText(double x);
    // The normalised value of a typed text; the caller clamps it.
    double ParseValueText(const KString& text);
    void SetHostName();
    // The Group after its first '#', or the whole Group.
    KString GetGroupName() const;
    int32_t GetStepCount() const;
    bool IsContinuous() const;
    KString GetLabel(bool withGroup) const;
    // The item labels of a list-style control and its list value (kept by
    // the multiparameter until ClearListItems). Banks: the bank names (the
    // checked name first), or "1" .. n with ValueMode 7; otherwise one item
    // per step (two without stepping) with the Value's text of its position.
    KValueLabelList& CreateListItems();
    void ClearListItems();
    const std::vector<KString>& GetItemLabels() const { return itemLabels_; }
    int32_t GetValueMode() const { return valueMode_; }
    void SetValueMode(int32_t mode) { valueMode_ = mode; }
    void SetBankName(int32_t bank, const KString& name, const KString& checkName);

    // ---- KLinkVariableSource
    int32_t GetMultiParameterCount() const override;
    double GetMultiParameterValue(int32_t index) const override;
    int32_t GetLinkCount() const override { return KFeatureSection::GetLinkCount(); }
    const ParameterLink* GetLink(int32_t index) const override { return &LinkAt(index); }

    // ---- parameters and settings
    KParameterBool& Enabled() { return enabled_; }
    KParameterBool& Visible() { return visible_; }
    KMultiParameterValue& Value() { return value_; }
    const KMultiParameterValue& Value() const { return value_; }
    KParameterDoubleOf<KValueDouble>& Speed() { return speed_; }
    KParameterDoubleOf<KValueDouble>& SwitchTime() { return switchTime_; }
    KParameterIntOff& StepCount() { return stepCount_; }
    const KParameterIntOff& StepCount() const { return stepCount_; }
    int32_t GetIndex() const { return index_; }
    void SetIndex(int32_t index) { index_ = index; }
    KMultiParameterMode GetMode() const { return mode_; }
    // A kind other than a meter's marks its links' targets (see
    // LinksLeaveTargetsUnmarked).
    void SetMode(KMultiParameterMode mode);
    // Whether links made now leave their targets unmarked: a meter's, while
    // its owner's meters rest while unread (the owner marks what its read
    // meters read instead).
    bool LinksLeaveTargetsUnmarked() const;
    // Marks the targets its links left unmarked once they no longer may
    // (the kind or the owner's rule changed).
    void MarkLinkTargetsIfDue();
    // A link about to resolve marks its target or not (and the multiparameter
    // notes one that does not).
    void SetLinkMarks(ParameterLink& link);
    // The target a meter step reads (its first enabled link's) when that link
    // leaves it unmarked, else null; false, with null, when a load held the
    // section. Audio thread.
    bool MeterTarget(KParameter*& target);
    // Clamped into 1 .. kMaxBankCount.
    int32_t GetBankCount() const { return bankCount_; }
    void SetBankCount(int32_t count);
    bool IsCyclic() const { return cyclic_; }
    void SetCyclic(bool on) { cyclic_ = on; }
    bool IsRandomizer() const { return randomizer_; }
    void SetRandomizer(bool on) { randomizer_ = on; }
    // A trigger that randomizes when it fires: loads set it without firing it.
    bool IsRandomizingTrigger() const { return mode_ == KMultiParameterMode::Trigger && randomizer_; }
    bool IsXYPad4Banks() const { return xyPad4Banks_; }
    void SetXYPad4Banks(bool on) { xyPad4Banks_ = on; }
    double GetXYRatioPower() const { return xyRatioPower_; }
    void SetXYRatioPower(double p) { xyRatioPower_ = p; }
    double GetBankValuePower() const { return bankValuePower_; }
    void SetBankValuePower(double p) { bankValuePower_ = p; }
    bool IsFuncDisabled() const { return guiFuncDisabled_; }
    void SetFuncDisabled(bool on) { guiFuncDisabled_ = on; }
    bool IsAllowSteppedContinuous() const { return guiAllowSteppedContinuous_; }
    void SetAllowSteppedContinuous(bool on) { guiAllowSteppedContinuous_ = on; }
    bool IsFineControl() const { return guiFineControl_; }
    void SetFineControl(bool on) { guiFineControl_ = on; }
    bool IsRandomizable() const { return guiRandomizable_; }
    void SetRandomizable(bool on) { guiRandomizable_ = on; }
    int32_t GetEditorMode() const { return guiEditorMode_; }
    void SetEditorMode(int32_t mode) { guiEditorMode_ = mode; }
    const KString& GetName() const { return name_; }
    void SetName(const KString& name) { name_ = name; }
    const KString& GetGroup() const { return group_; }
    const KString& GetInfo() const { return info_; }
    void SetInfo(const KString& info) { info_ = info; }
    bool IsStorable() const { return storable_; }
    void SetStorable(bool on) { storable_ = on; }
    bool IsStorableInPresets() const { return storableInPresets_; }
    void SetStorableInPresets(bool on) { storableInPresets_ = on; }
    bool IsControllingMultiParameters() const { return controlsMPs_; }
    void SetControllingMultiParameters(bool on) { controlsMPs_ = on; }
    // While *flag is non-zero presets leave the value alone (nullptr: never).
    void SetPresetLock(const uint8_t* flag) { presetLock_ = flag; }
    const uint8_t* GetPresetLock() const { return presetLock_; }
    // This multiparameter's own lock byte, which a lock switch shows and the
    // multiparameters it governs point at (0: unlocked).
    uint8_t* PresetLockFlag() { return &presetLockFlag_; }
    void SetGroup(const KString& group) { group_ = group; }
    const std::vector<KString>& GetBankNames() const { return bankNames_; }
    void ResetBanks();
    void ResizeBankNames();

    // The glided value that Normal and Banks modes propagate.
    double GetCurrentValue() const { return current_.load(std::memory_order_relaxed); }
    // The value glides move toward (the Value's processing value).
    double GetTargetValue() const { return target_.load(std::memory_order_relaxed); }
    double GetSwitchPosition() const { return switchPosition_.load(std::memory_order_relaxed); }
    bool IsSwitching() const { return switching_.load(std::memory_order_relaxed); }

    // The owner's flag that some multiparameter's kind or ramp state changed
    // since its last block start (null: nobody watches). Every change that can
    // make NeedsBlockUpdate true, or the kind of one, sets it after it is
    // made, so a block start that finds it clear knows the answers of the last
    // one still hold and asks nobody.
    void SetBlockWorkFlag(std::atomic<bool>* flag) { blockWork_ = flag; }

protected:
    // A section preset keeps the banks and "Interpolate" of Banks and Meter links.
    void StorePresetLink(ParameterLink& link, KXmlNode& node, const KStoreContext& context) override {
        StoreLink(static_cast<MultiParameterLink&>(link), node, context);
    }

private:
    bool NeedsSwitchUpdate();
    void MarkBlockWork() {
        if (blockWork_ != nullptr) blockWork_->store(true, std::memory_order_release);
    }
    friend class KMultiParameterValue;
    enum class LockMode { Wait, Try };
    enum class Outcome { Ran, Busy, LockTaken, Idle };

    void OnValueChanged(double processing);
    // The link value parameters' change hook; self is the multiparameter.
    static void OnLinkValueChanged(void* self);
    void OnSwitchTimeZeroSet(double x);
    Outcome Propagate(bool notify, bool force, LockMode lockMode);
    void SetTargets(double x);
    void SetBankTargets(double x);
    void SetTarget(ParameterLink& link, double v);
    void PropagateDependents(LockMode lockMode);
    double GetSpeedSeconds() const { return speed_.DoubleValue().Get(); }
    double GetSwitchSeconds() const { return switchTime_.DoubleValue().Get(); }
    KMultiParameter* GetNeighbour(int32_t offset) const;

    void StoreEditorMode(KXmlNode& node, const KStoreContext& context);
    void StoreBanks(KXmlNode& node, const KStoreContext& context);

    KString GetBankValueText(int32_t valueMode, double x, bool stepped);
    KString GetInterpolatedText(int32_t valueMode, double x);
    KString GetFirstParameterText(double x);
    bool ParseBankText(int32_t valueMode, const KString& text, double& result);
    int32_t BestBank(const KString& text) const;
    double ParseFirstParameterText(const KString& text);
    double BankSpan() const { return cyclic_ ? bankCount_ : bankCount_ - 1; }
    const KString& BankName(int64_t i) const;

    KMultiParameterSettings settings_;
    std::atomic<int32_t> textBusy_{0};
    std::atomic<int32_t> parseBusy_{0};
    std::unique_ptr<KValueTextFormatter> formatter_;
    KLinkValueListener linkValueListener_{*this};
    KString name_;
    KString group_;
    KString info_;
    int32_t guiEditorMode_ = 0;
    bool guiAllowSteppedContinuous_ = false;
    bool guiFineControl_ = false;
    bool guiRandomizable_ = true;
    bool guiFuncDisabled_ = false;
    bool storable_ = true;
    bool storableInPresets_ = true;
    bool controlsMPs_ = false;
    const uint8_t* presetLock_ = nullptr;
    uint8_t presetLockFlag_ = 0;
    std::atomic<double> current_{0.5};
    std::atomic<double> target_{0.5};
    KParameterBool enabled_;
    KParameterBool visible_;
    KMultiParameterValue value_;
    KMultiParameterMode mode_ = KMultiParameterMode::Normal;
    bool randomizer_ = false;
    bool xyPad4Banks_ = false;
    double xyRatioPower_ = 3.0;
    double bankValuePower_ = 1.0;
    std::atomic<bool> switching_{false};
    // Set when a slice could not propagate (a lock or the busy flag taken).
    std::atomic<bool> stale_{false};
    std::atomic<double> switchPosition_{0.0};
    std::atomic<double> switchDirection_{0.0};
    double lastTriggerValue_ = 0.0;
    KParameterDoubleOf<KValueDouble> speed_{0.0, 0.0, 10.0};
    KParameterDoubleOf<KValueDouble> switchTime_{0.0, 0.0, 60.0};
    KParameterIntOff stepCount_{1, 1, 1000};
    int32_t index_;
    std::atomic<int32_t> busy_{0};
    std::atomic<bool>* blockWork_ = nullptr;
    bool cyclic_ = false;
    int32_t bankCount_ = 4;
    std::vector<KString> bankNames_;
    std::vector<KString> bankNameChecks_;
    int32_t valueMode_ = 0;
    std::vector<KString> itemLabels_;
    std::unique_ptr<KValueLabelList> listValue_;
    std::vector<int32_t> dependents_;
    mutable platform::PlatformSlimLock dependentsLock_{};
    // Set once a link was made that leaves its target unmarked.
    bool unmarkedLinks_ = false;
};

inline bool KMultiParameterValue::SetValueAndProcessing(double v) {
    if (!StoreValueAndProcessing(v)) return false;
    // A meter's target moves every block and starts no ramp (its kind's
    // block test reads only the retry flag).
    if (owner_.mode_ != KMultiParameterMode::Meter) owner_.MarkBlockWork();
    return true;
}

inline bool KMultiParameterValue::StoreValueAndProcessing(double v) {
    const KValueDouble& value = DoubleValue();
    v = std::clamp(v, value.GetMin(), value.GetMax());
    if (v == value.Get() && v == GetProcessingValue() && v == owner_.target_.load(std::memory_order_relaxed))
        return false;
    DoubleValue().Set(v);
    SetProcessing(v);
    owner_.target_.store(v, std::memory_order_relaxed);
    return true;
}
