#pragma once
// KParameterGroup: the head of a group of parameters (kind 7); its value is
// the group's open state (or, for a synchronisation panel, synchronisation on).
// NestedGroup: a section store does not stop at this head; Collapsible: the
// bound control shows the open state. The store keeps the open state like an
// on/off value.
//
// Group presets: a group given a preset type keeps the current preset of its
// presets (stored in the child "<store name>PresetManager" as long as it is
// not empty) and may own the preset manager that the presets area attaches
// to it, which then randomizes the group and labels its Presets button.
#include <memory>

#include "plugin/parameters/base/KParameter.h"
#include "plugin/presets/KCurrentPreset.h"
#include "plugin/presets/KPresetManagerLink.h"
#include "plugin/presets/KPresetTypeName.h"

class KParameterGroup : public KParameter {
public:
    static constexpr uint8_t kNestedGroup = 0x04;
    static constexpr uint8_t kCollapsible = 0x10;
    static constexpr uint8_t kDefineFlag = 0x20;

    KParameterGroup() = default;

    // Collapsible; default and value := open.
    void Define(KParameterOwner* owner, const KString& name, const KString& identifier, const KString& help, bool flag,
                bool open);
    // FixedGroup; value and default 0, not collapsible.
    void DefineFixed(KParameterOwner* owner, const KString& name, const KString& identifier, const KString& help,
                     bool flag);

    int32_t GetType() const override { return kGroup; }
    bool SetNormalizedValue(double x) override;
    double GetNormalizedValue() const override { return *value_ != 0 ? 1.0 : 0.0; }
    double GetDefaultNormalized() const override { return default_ != 0 ? 1.0 : 0.0; }
    int32_t GetStepCount() const override { return 2; }
    KString GetText() const override { return *value_ != 0 ? KString("On") : KString("Off"); }
    KString FormatValue(double x) const override { return x >= 0.5 ? KString("On") : KString("Off"); }
    double ParseText(const KString& text) const override;
    void Store(KXmlNode& node, const KStoreContext& context, bool force) override;
    void DetachControl() override;
    void RefreshControl() override;
    void RandomizeGroup() override;

    bool IsOpen() const { return *value_ != 0; }
    void SetOpen(bool open) {
        *value_ = open ? 1 : 0;
        changed_ = 1;
        StampOwner();
    }
    void BindValue(uint8_t* variable) {
        value_ = variable != nullptr ? variable : &own_;
        StampOwner();
    }
    uint8_t GetGroupFlags() const { return groupFlags_; }
    void SetGroupFlags(uint8_t flags) { groupFlags_ = flags; }
    bool IsChanged() const { return changed_ != 0; }
    void ClearChanged() { changed_ = 0; }

    // Gives the group presets of that type; value is the integer the group's
    // preset manager is built with. A manager attached before is destroyed
    // (it was bound to the old type). A type name that cannot name preset
    // files (plugin/presets/KPresetTypeName.h) throws KException and changes
    // nothing; the empty one takes the group's presets away.
    void SetGroupPresets(const KString& typeName, int32_t value) {
        RequirePresetTypeName(typeName);
        presetTypeName_ = typeName;
        presetValue_ = value;
        presetManager_.reset();
    }
    bool HasGroupPresets() const { return presetTypeName_.Length() != 0; }
    const KString& GetPresetTypeName() const { return presetTypeName_; }
    int32_t GetPresetValue() const { return presetValue_; }
    KCurrentPreset& CurrentPreset() { return currentPreset_; }
    // Replaces (and destroys) a manager attached before.
    void SetPresetManager(std::unique_ptr<KPresetManagerLink> manager) { presetManager_ = std::move(manager); }
    KPresetManagerLink* GetPresetManager() const { return presetManager_.get(); }

private:
    void Prepare();
    void StoreCurrentPreset(KXmlNode& node, const KStoreContext& context, const KString& name);

    uint8_t own_ = 0;
    uint8_t* value_ = &own_;
    uint8_t changed_ = 0;
    uint8_t default_ = 0;
    uint8_t mark80_ = 0;
    uint8_t groupFlags_ = 0;
    uint8_t zero_ = 0;
    KString presetTypeName_;
    int32_t presetValue_ = 0;
    KCurrentPreset currentPreset_;
    std::unique_ptr<KPresetManagerLink> presetManager_;
    void* editorLink_ = nullptr;
};
