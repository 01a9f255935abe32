#include "presets/manager/KPresetManager.h"

#include "core/errors/KException.h"
#include "core/math/KSharedRandom.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "plugin/presets/KPresetTypeName.h"

#include <string>

KPresetManager::KPresetManager() = default;

KPresetManager::~KPresetManager() {
    // The preset window and the button links go before the tree they show.
    editor_.reset();
}

void KPresetManager::SetTarget(KPresetObject* target, const KString& typeName, const KString& overridePath) {
    RequirePresetTypeName(typeName);
    target_ = target;
    if (typeName.CompareNoCase(0, typeName_) == 0 && overridePath.CompareNoCase(0, overridePath_) == 0) return;
    presetTree_.Clear();
    typeName_ = typeName;
    overridePath_ = overridePath;
    if (editor_) editor_->ClosePresetWindow();
}

void KPresetManager::Fire(KEvent<KEventPayload>& event) {
    KEventPayload payload{nullptr, this};
    event.ExecuteImmediately(&payload);
}

void KPresetManager::AfterAcceptedLoad() {
    KEventPayload payload{nullptr, control_};
    OnPresetLoaded.ExecuteImmediately(&payload);
    if (editor_) editor_->AfterLoad();
}

void KPresetManager::UpdatePresetsButton() {
    if (editor_) editor_->UpdatePresetsButton();
}

bool KPresetManager::LoadPresetNode(KXmlNode& preset) {
    if (!IsBound() || target_ == nullptr) return false;
    const bool compact = preset.HasAttribute(KXmlName(KString("compressed")));
    KXmlNode unpacked;
    KXmlNode* loaded = &preset;
    if (compact) {
        try {
            DecompressPreset(preset, unpacked);
        } catch (const KException&) {
            // A preset whose packed value is broken loads nothing.
            return false;
        }
        CopySharedAttributes(preset, unpacked);
        loaded = &unpacked;
    }
    KXmlNode* top = loaded;
    while (top->GetParent() != nullptr) top = top->GetParent();
    top->SetFlags(static_cast<uint8_t>(top->GetFlags() | KXmlNode::kFlagPreset));
    bool result = false;
    try {
        result = target_->LoadPreset(*loaded);
    } catch (const KException&) { result = false; }
    top->SetFlags(static_cast<uint8_t>(top->GetFlags() & ~KXmlNode::kFlagPreset));
    if (result) AfterAcceptedLoad();
    return result;
}

void KPresetManager::SetCurrentFromList(const KPresetList& list, int32_t index) {
    KXmlNode& preset = *list[static_cast<size_t>(index)];
    CurrentPreset().identifier = GetPresetPath(preset, list);
    preset.GetAttributeText(CurrentPreset().name, KXmlName(KString("name")), KString());
}

bool KPresetManager::LoadNextPreset(int32_t step) {
    if (!IsBound()) return false;
    LoadXML();
    KPresetList list;
    CollectPresets(presetTree_, list, true);
    const int64_t count = static_cast<int64_t>(list.size());
    if (count == 0) return false;
    const int64_t current = FindPresetIndex(presetTree_, list, CurrentPreset().identifier);
    int64_t position = current + step;
    if (position < 0) {
        position += 100 * count;
        if (position <= 0) position = 0;
    }
    const int32_t index = static_cast<int32_t>(position % count);
    LoadPresetNode(*list[static_cast<size_t>(index)]);
    SetCurrentFromList(list, index);
    UpdatePresetsButton();
    if (editor_) editor_->ClosePresetWindow();
    return true;
}

bool KPresetManager::LoadRandomPreset() {
    if (!IsBound()) return false;
    LoadXML();
    KPresetList list;
    CollectPresets(presetTree_, list, true);
    if (list.empty()) return false;
    const uint32_t count = static_cast<uint32_t>(list.size());
    uint32_t index = 0;
    for (int32_t draw = 0; draw < 10; ++draw) {
        index = SharedRandom::Next() % count;
        if (GetPresetPath(*list[index], list).CompareNoCase(0, CurrentPreset().identifier) != 0) break;
    }
    LoadPresetNode(*list[index]);
    SetCurrentFromList(list, static_cast<int32_t>(index));
    UpdatePresetsButton();
    Fire(OnRandomPresetLoaded);
    if (editor_) editor_->ClosePresetWindow();
    return true;
}

bool KPresetManager::CreatePreset(const KString& name, bool silent) {
    if (!IsBound() || target_ == nullptr) return false;
    LoadXML();
    KXmlNode* preset = presetTree_.AddSubItem(KString("preset"));
    // A cancelled name leaves the empty element; the next compaction drops it.
    if (!target_->SavePreset(*preset, 0, silent, name)) return false;
    if (silent) {
        KVariant text;
        text.SetText(name);
        preset->SetAttribute(KXmlName(KString("name")), text);
    }
    try {
        SaveXML();
    } catch (const KException&) {
        // Not saved: the tree goes back to what the file holds, and the
        // caller tells the user why.
        preset->Delete();
        ReloadXML();
        throw;
    }
    return true;
}

bool PresetAuthoringEnabled = false;

bool KPresetManager::ReplaceCurrentPreset() {
    if (!IsBound() || target_ == nullptr) return false;
    LoadXML();
    KPresetList list;
    CollectPresets(presetTree_, list, false);
    const int32_t index = FindPresetIndex(presetTree_, list, CurrentPreset().identifier);
    if (index < 0 || CurrentPreset().identifier.IsEmpty()) throw KException(KString("No preset is selected."));
    KXmlNode& preset = *list[static_cast<size_t>(index)];
    const KXmlName nameKey(KString("name"));
    KString name;
    preset.GetAttributeText(name, nameKey, KString());
    preset.Clear();
    // Written as a preset of the tree, as the preset window's Replace does.
    presetTree_.SetFlags(static_cast<uint8_t>(presetTree_.GetFlags() | KXmlNode::kFlagPreset));
    target_->SavePreset(preset, index, true, name);
    presetTree_.SetFlags(static_cast<uint8_t>(presetTree_.GetFlags() & ~KXmlNode::kFlagPreset));
    if (!name.IsEmpty()) {
        KVariant text;
        text.SetText(name);
        preset.SetAttribute(nameKey, text);
    }
    SaveXML();
    return true;
}

bool KPresetManager::CreateNumberedPreset() {
    if (!IsBound()) return false;
    LoadXML();
    KPresetList list;
    CollectPresets(presetTree_, list, false);
    const KXmlName nameKey(KString("name"));
    for (int32_t n = 1;; ++n) {
        const KString name = KString::FromUtf8("Preset " + std::to_string(n));
        bool used = false;
        for (KXmlNode* preset : list) {
            KString existing;
            preset->GetAttributeText(existing, nameKey, KString());
            used = used || existing == name;
        }
        if (!used) return CreatePreset(name, true);
    }
}
