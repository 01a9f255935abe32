#pragma once
// KParameterBase: the root of every parameter: its version stamp, the four
// flag bytes A to D, the six change events and the host rows that hear four
// of them (KParameterRows.h), the owner, the ring of parameters
// reset together, its row in the owner's host table, its identifier (the
// stored key) and help text, and the virtual interface that every kind
// implements. KParameter (KParameter.h) adds names, control binding and the
// store naming; the kinds are in parameters/kinds/.
//
// No lock guards a parameter's members: the audio thread reads values while
// the GUI thread and loaders write them, each write a single store. Only
// event traffic is serialised, by the global event lock, which posting a
// deferred change only tries: when another thread holds it, or always inside
// an audio block, the change waits as a late post (core/events/KLatePost.h)
// and goes out with the next drain of the main queue, so the audio thread
// never waits and never grows the queue. At most one deferred
// change is pending per parameter, so a burst of changes costs one GUI refresh.
#include <atomic>
#include <cstdint>

#include "core/events/KEventReceiver.h"
#include "core/events/KLatePost.h"
#include "core/events/KListenerEpoch.h"
#include "core/text/strings/KString.h"
#include "plugin/parameters/base/KParameterEventSet.h"
#include "plugin/parameters/base/KParameterEvents.h"
#include "plugin/parameters/base/KParameterOwner.h"
#include "plugin/parameters/base/KParameterRows.h"

class KParameterOwner;
class KParameterAttachment;
class KRangedValue;
class KXmlNode;
struct KStoreContext;

class KParameterBase : public KLatePost {
public:
    // Kind codes answered by GetType.
    static constexpr int32_t kContinuous = 1;
    static constexpr int32_t kInteger = 2;
    static constexpr int32_t kList = 3;
    static constexpr int32_t kOnOff = 4;
    static constexpr int32_t kGroup = 7;
    static constexpr int32_t kForeign = 8;  // defined elsewhere; a section boundary for section stores

    // Flag byte A.
    static constexpr uint8_t kSplitsBlock = 0x01;
    static constexpr uint8_t kDiscrete = 0x02;
    static constexpr uint8_t kFixedGroup = 0x04;
    static constexpr uint8_t kHostPublished = 0x08;
    static constexpr uint8_t kPublic = 0x10;
    static constexpr uint8_t kHostRegistered = 0x20;
    static constexpr uint8_t kMarksOwnerChanged = 0x40;
    // Flag byte B.
    static constexpr uint8_t kEnabled = 0x04;
    static constexpr uint8_t kPersistent = 0x80;
    // Flag byte C.
    static constexpr uint8_t kInPresets = 0x01;
    static constexpr uint8_t kHasModulator = 0x10;
    static constexpr uint8_t kHasShortName = 0x20;
    static constexpr uint8_t kSectionForced = 0x40;
    static constexpr uint8_t kKeepLastChar = 0x80;
    // Flag byte D.
    static constexpr uint8_t kKeepSecondLastChar = 0x01;

    KParameterBase() = default;
    // Destroying the rows' list and the events disconnects every row and
    // removes every handler and pending payload, so no row or receiver ever
    // sees a destroyed parameter.
    // Leaves the main queue's list of late posts before its events go.
    ~KParameterBase() override;

    virtual int32_t GetType() const { return kContinuous; }
    virtual KRangedValue* GetValueObject() { return nullptr; }
    virtual KString GetHelp() const { return help_; }
    // Marks the owner's parameters changed (with MarksOwnerChanged) and runs
    // OnChange at once. normalized is the position processing should use.
    virtual void NotifyChanged(double normalized);
    // The kinds store the value first; the base posts the deferred change and
    // answers true.
    virtual bool SetNormalizedValue(double normalized);
    virtual double GetProcessingNormalized() const { return GetNormalizedValue(); }
    virtual double GetNormalizedValue() const { return 0.0; }
    virtual void SyncProcessingValue() {}
    virtual void ResetRamp() {}
    virtual double GetDefaultNormalized() const { return 0.5; }
    virtual int32_t GetStepCount() const { return 0; }
    virtual void Validate() {}
    virtual void RandomizeGroup() {}
    virtual void Randomize() {}
    virtual bool ApplyGain(double) { return false; }
    virtual KParameterAttachment* GetAttachment() const { return nullptr; }
    virtual KString GetName(bool) const { return KString(); }
    virtual bool HasCustomHostName() const { return false; }
    virtual KString GetCustomHostName(bool) const { return KString(); }
    virtual KString GetText() const { return FormatValue(GetNormalizedValue()); }
    virtual KString FormatValue(double) const { return KString(); }
    // The base reads the text as a number (',' counts as '.'), not mapped.
    virtual double ParseText(const KString& text) const { return text.ToDouble(); }
    virtual KString GetAuxText() const { return KString(); }
    virtual void Store(KXmlNode&, const KStoreContext&, bool) {}

    // Posts OnChangeDeferred into the main event queue when it has a handler
    // and nothing is pending. Never waits: with the event lock busy, and
    // inside an audio block, the post is made by the next drain of the main
    // queue. Safe on the audio thread (no lock, no heap call).
    void PostDeferredChange();
    // Bumps the owner's change stamp (KParameterOwner.h): after every write
    // of what processing reads (values, processing values, ramp starts, open
    // states, bindings).
    void StampOwner() const {
        if (owner_ != nullptr) owner_->BumpChangeStamp();
    }

    uint32_t GetStamp() const { return stamp_; }
    void SetStamp(uint32_t stamp) { stamp_ = stamp; }
    uint8_t GetFlagsA() const { return flagsA_; }
    uint8_t GetFlagsB() const { return flagsB_; }
    uint8_t GetFlagsC() const { return flagsC_; }
    uint8_t GetFlagsD() const { return flagsD_; }
    void SetFlagsA(uint8_t flags) {
        const bool publicity = ((flags ^ flagsA_) & kPublic) != 0;
        flagsA_ = flags;
        if (publicity) KListenerEpoch::Move();
    }
    void SetFlagsB(uint8_t flags) { flagsB_ = flags; }
    void SetFlagsC(uint8_t flags) { flagsC_ = flags; }
    void SetFlagsD(uint8_t flags) { flagsD_ = flags; }
    bool HasFlagA(uint8_t bit) const { return (flagsA_ & bit) != 0; }
    bool HasFlagB(uint8_t bit) const { return (flagsB_ & bit) != 0; }
    bool HasFlagC(uint8_t bit) const { return (flagsC_ & bit) != 0; }
    bool HasFlagD(uint8_t bit) const { return (flagsD_ & bit) != 0; }
    void SetFlagA(uint8_t bit, bool on) { SetFlagsA(static_cast<uint8_t>(on ? flagsA_ | bit : flagsA_ & ~bit)); }
    void SetFlagB(uint8_t bit, bool on) { flagsB_ = static_cast<uint8_t>(on ? flagsB_ | bit : flagsB_ & ~bit); }
    void SetFlagC(uint8_t bit, bool on) { flagsC_ = static_cast<uint8_t>(on ? flagsC_ | bit : flagsC_ & ~bit); }
    void SetFlagD(uint8_t bit, bool on) { flagsD_ = static_cast<uint8_t>(on ? flagsD_ | bit : flagsD_ & ~bit); }

    KParameterOwner* GetOwner() const { return owner_; }
    void SetOwner(KParameterOwner* owner) { owner_ = owner; }
    KParameterBase* GetNextLinked() const { return nextLinked_; }
    void SetNextLinked(KParameterBase* next) { nextLinked_ = next; }
    int32_t GetHostIndex() const { return hostIndex_; }
    void SetHostIndex(int32_t index) { hostIndex_ = index; }
    // Set for good once a link (a multiparameter's, a modulator's) named the
    // parameter as its target: from then on the link may read its value at
    // any block (a meter's link does, every block). A meter that nothing else
    // reads asks it to know whether it must be kept. Any thread; the mark
    // and a row's publicity changed (the setters above) move KListenerEpoch.
    void MarkLinkTarget() {
        if (linkTarget_.load(std::memory_order_relaxed)) return;
        linkTarget_.store(true, std::memory_order_relaxed);
        KListenerEpoch::Move();
    }
    bool IsLinkTarget() const { return linkTarget_.load(std::memory_order_relaxed); }
    // Set while a meter multiparameter that something reads names the
    // parameter as its target, for an owner whose meters rest while nothing
    // reads them (KPluginMultiParameters::SetMetersRestWhileUnread): their
    // links do not mark their targets for good. The audio thread keeps it;
    // each change moves KListenerEpoch.
    void SetReadByMeter(bool on) {
        if (readByMeter_.load(std::memory_order_relaxed) == on) return;
        readByMeter_.store(on, std::memory_order_relaxed);
        KListenerEpoch::Move();
    }
    bool IsReadByMeter() const { return readByMeter_.load(std::memory_order_relaxed); }
    const KString16& GetIdentifier() const { return identifier_; }
    void SetIdentifier(const KStringBase& identifier) { identifier_ = identifier; }
    void SetHelp(const KStringBase& help) { help_ = help; }

    // The host rows that stand for the parameter: they hear OnEdit,
    // OnTouch, OnAutomationSync and OnHostChange before those events'
    // handlers do.
    KParameterRows& HostRows() { return rows_; }

    // The six events, as views of the parameter's event set: each is made
    // when its first handler is added, and most parameters have none but
    // their rows (KParameterEventSet.h).
    KParameterEventView<KParameterEvent> OnChangeDeferred() { return {events_, &KParameterEventLists::changeDeferred}; }
    KParameterEventView<KParameterEvent> OnChange() { return {events_, &KParameterEventLists::change}; }
    // For a reader of a const parameter: a const view only counts and gets.
    const KParameterEventView<KParameterEvent> OnChangeDeferred() const {
        return {const_cast<KParameterEventSet&>(events_), &KParameterEventLists::changeDeferred};
    }
    const KParameterEventView<KParameterEvent> OnChange() const {
        return {const_cast<KParameterEventSet&>(events_), &KParameterEventLists::change};
    }
    // The four events the rows hear: the rows first, then the handlers.
    KParameterRowEvent<KParameterEvent, KParameterRow::kHearsEdit> OnEdit() {
        return {rows_, {events_, &KParameterEventLists::edit}};
    }
    KParameterRowEvent<KParameterEvent, KParameterRow::kHearsHostChange> OnHostChange() {
        return {rows_, {events_, &KParameterEventLists::hostChange}};
    }
    KParameterRowEvent<KParameterEvent, KParameterRow::kHearsAutomationSync> OnAutomationSync() {
        return {rows_, {events_, &KParameterEventLists::automationSync}};
    }
    KParameterRowEvent<KParameterTouch, KParameterRow::kHearsTouch> OnTouch() {
        return {rows_, {events_, &KParameterEventLists::touch}};
    }

protected:
    // The payload {0, this, 0}.
    KParameterEvent Payload() { return KParameterEvent{nullptr, this, 0}; }
    // NotifyChanged's two steps, for a kind that hears a change between them.
    void MarkOwnerOfChange();
    void RunChangeHandlers() {
        const KParameterEvent payload = Payload();
        OnChange().ExecuteImmediately(&payload);
    }

private:
    // Under the event lock.
    void PostDeferredChangeHeld();
    // A change asked for inside an audio block, posted by the next drain.
    void PostLate() override { PostDeferredChangeHeld(); }

    uint32_t stamp_ = 0;
    uint8_t flagsA_ = 0xD8;
    uint8_t flagsB_ = 0x85;
    uint8_t flagsC_ = 0x4F;
    uint8_t flagsD_ = 0;
    KParameterOwner* owner_ = nullptr;
    KParameterBase* nextLinked_ = nullptr;
    int32_t hostIndex_ = 0;
    // In the room after the host index: no parameter grows for it.
    std::atomic<bool> linkTarget_{false};
    std::atomic<bool> readByMeter_{false};
    // Most identifiers the product defines are borrowed constants; the ones
    // composed at run time are at most 15 characters, which fit in place
    // with no heap block each (a longer one is shared on the heap).
    KString16 identifier_;
    KString4 help_;
    // The handler lists behind OnChange() and its kin.
    KParameterEventSet events_;
    // Declared after the events: the rows leave before the events go.
    KParameterRows rows_;
};
