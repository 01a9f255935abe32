#pragma once
// KParameter: a named parameter: display name and optional short name, flag
// bytes E and F, eight tagged object slots, editor hints and the bound GUI
// control, with the definition core (Define), the refresh after a change made
// by code (Update), the name it is stored under (GetStoreName) and the store
// of its attachment (StoreAttachment). The kinds (parameters/kinds/) add the
// value and its store.
//
// Stored names: "#" + identifier (short form; always written) or "parameter"
// + identifier (the older form, read from documents without the "#" mark).
// In force mode, with NormaliseStoreName, trailing digits and blanks are
// trimmed, so Gain3 and Gain4 are both stored as #Gain; KeepLastChar and
// KeepSecondLastChar put those characters back.
#include <array>
#include <memory>

#include "plugin/parameters/base/KParameterBase.h"
#include "plugin/parameters/base/KParameterSlotObject.h"

class KBoundControl;

class KParameter : public KParameterBase {
public:
    // Flag byte E.
    static constexpr uint8_t kVisible = 0x02;
    static constexpr uint8_t kSectionStart = 0x08;
    static constexpr uint8_t kNormaliseStoreName = 0x10;
    static constexpr int32_t kSlotCount = 8;

    // A tagged slot: tag -1 when empty; the object is owned when owned is set.
    struct Slot {
        int32_t tag = -1;
        void* object = nullptr;
        std::unique_ptr<KParameterSlotObject> owned;
    };

    // The editor hints; nothing in the parameter model reads them.
    struct EditorHints {
        uint8_t layout = 0;  // group heads: 2
        uint8_t second = 0;
        uint8_t third = 1;
        uint32_t width = 100;
        uint32_t color = 0x00808080u;  // 0xAARRGGBB; alpha 0: no colour
    };

    KParameter();
    ~KParameter() override;

    KString GetName(bool shortForm) const override;

    virtual void DetachControl() { control_ = nullptr; }
    // Enables or disables, then shows or hides the bound control by the
    // Enabled and Visible flags.
    virtual void UpdateControlState();
    virtual void RefreshControl() { UpdateControlState(); }
    // 1.7e308 ("none").
    virtual double GetMarkerValue() const { return kNoValue; }

    // The definition core. Identifier "~": the name is set, Persistent is
    // cleared and the identifier stays empty. Otherwise a non-empty name
    // becomes the name and the identifier (or the name when the identifier is
    // empty); an empty name changes neither. The help is always set; with an
    // owner the parameter records it and is appended to its list.
    void Define(KParameterOwner* owner, const KString& name, const KString& identifier, const KString& help);

    // After code changed the value: NotifyChanged, or for a continuous
    // parameter in the host table (HostRegistered without Discrete, unless
    // skipHostPath) OnHostChange; then OnEdit when reportEdit, and a deferred
    // change when postDeferred.
    void Update(bool reportEdit, bool skipHostPath, bool postDeferred);

    KString GetStoreName(bool shortForm, bool force) const;
    // Stores the attachment, when there is one, into the child "MOD" + name,
    // removing the child again when it stays empty.
    void StoreAttachment(KXmlNode& node, const KStoreContext& context, const KString& name);

    const KString16& GetNameText() const { return name_; }
    void SetName(const KStringBase& name) { name_ = name; }
    const KString4& GetShortName() const { return shortName_; }
    void SetShortName(const KStringBase& name) { shortName_ = name; }
    // The name becomes prefix - name (no second dash when the prefix ends
    // with "- "); a parameter without a short name keeps its old name as one.
    void AddNamePrefix(const KString& prefix);
    uint8_t GetFlagsE() const { return flagsE_; }
    void SetFlagsE(uint8_t flags) { flagsE_ = flags; }
    bool HasFlagE(uint8_t bit) const { return (flagsE_ & bit) != 0; }
    void SetFlagE(uint8_t bit, bool on) { flagsE_ = static_cast<uint8_t>(on ? flagsE_ | bit : flagsE_ & ~bit); }
    uint8_t GetFlagsF() const { return flagsF_; }
    void SetFlagsF(uint8_t flags) { flagsF_ = flags; }
    // The slots are made on first use: few parameters ever fill one.
    Slot& GetSlot(int32_t index) {
        if (!slots_) slots_ = std::make_unique<std::array<Slot, kSlotCount>>();
        return (*slots_)[static_cast<size_t>(index)];
    }
    EditorHints& Hints() { return hints_; }
    const EditorHints& Hints() const { return hints_; }
    KBoundControl* GetControl() const { return control_; }
    void SetControl(KBoundControl* control) { control_ = control; }

    static constexpr double kNoValue = 1.7e308;

protected:
    // The common frame of every kind's Store: false unless Persistent is set
    // and the parameter belongs in this document (InPresets, or not a preset).
    bool TakesPartInStore(const KXmlNode& node) const;
    // The attribute name a kind reads: "#" form when the context's bit 1 is
    // set, else the older "parameter" form.
    KString ReadName(const KStoreContext& context, bool force) const;

private:
    uint8_t flagsE_ = 0x5E;
    uint8_t flagsF_ = 0;
    // Beside the two flag bytes, in the room before the name: a parameter
    // gives no padding to them.
    EditorHints hints_;
    // Up to 15 characters in place, with no heap block each; a longer one
    // goes to a block. Most of the product's names are borrowed constants,
    // and of those composed at run time only one in eight is longer.
    KString16 name_;
    KString4 shortName_;
    std::unique_ptr<std::array<Slot, kSlotCount>> slots_;
    KBoundControl* control_ = nullptr;
};
