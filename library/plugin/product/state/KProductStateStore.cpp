#include "plugin/product/state/KProductStateStore.h"

#include "core/errors/KGuard.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/formatting/KStringScanner.h"

#include "plugin/base/KAudioPlugin.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

using Slot = KPluginDefinition::Slot;

static_assert(std::endian::native == std::endian::little, "slot values are stored as little-endian doubles");

KXmlName Key(const char* word, const KString& suffix) { return KXmlName(KString::FromLatin1(word) + suffix); }

void StoreText(KXmlNode& node, const KStoreContext& context, const KXmlName& key, KString& text,
               bool (*valid)(const KString&)) {
    if (context.IsStoring()) {
        if (!text.IsEmpty()) {
            KVariant v;
            v.SetText(text);
            node.SetAttribute(key, v);
        }
        return;
    }
    KString read;
    if (node.HasAttribute(key)) node.GetAttribute().GetText(read);
    text = valid(read) ? read : KString();
}

int32_t ReadInteger(KXmlNode& node, const KXmlName& key, int32_t fallback) {
    return node.HasAttribute(key) ? node.GetAttribute().GetInteger() : fallback;
}

void WriteInteger(KXmlNode& node, const KXmlName& key, int32_t value, bool eightBit) {
    KVariant v;
    if (eightBit) {
        v.SetInt8(static_cast<int8_t>(value));
    } else {
        v.SetInteger(value);
    }
    node.SetAttribute(key, v);
}

void StoreEditorSize(KProductStateHost& host, KXmlNode& node, const KStoreContext& context) {
    const KXmlName key("EditorSize2");
    if (context.IsStoring()) {
        int32_t w = 0, h = 0;
        host.GetEditorSize(w, h);
        KVariant v;
        v.SetText(KStringFormatter::Format(KString("{0.6},{1.6}"), w, h));
        node.SetAttribute(key, v);
        return;
    }
    if (!node.HasAttribute(key)) return;
    KString text;
    node.GetAttribute().GetText(text);
    int32_t w = 0, h = 0;
    KStringScanner comma(KString("{0},{1}"), text);
    if (comma.ItemCount() == 2) {
        comma.GetInteger(w).GetInteger(h);
    } else {
        KStringScanner semicolon(KString("{0};{1}"), text);
        semicolon.GetInteger(w).GetInteger(h);
    }
    host.SetEditorSize(w, h);
}

double ValidSlotValue(const KProductStateHost& host, int32_t i, double value) {
    if (std::isfinite(value) && value >= host.GetMultiMin(i) && value <= host.GetMultiMax(i)) return value;
    return host.GetMultiDefault(i);
}

}  // namespace

void StoreStoredModules(KPluginDefinition& definition, KXmlNode& node, const KStoreContext& context) {
    const bool presetDocument = (node.GetRootFlags() & KXmlNode::kFlagPreset) != 0;
    for (KPluginDefinition::StoreModule& entry : definition.StoreModules()) {
        if (entry.module == nullptr || (presetDocument && !entry.presets)) continue;
        KXmlNode* child = node.GetOrAddSubItem(entry.name);
        entry.module->Store(*child, context);
    }
}

void SaveActiveSlot(KPluginDefinition& definition, const KProductStateHost& host) {
    std::vector<double>& active = definition.Values(definition.GetActiveSlot());
    for (size_t i = 0; i < active.size(); ++i) active[i] = host.GetMultiValue(static_cast<int32_t>(i));
    if (!definition.IsOtherSlotFilled()) {
        const Slot other = definition.GetActiveSlot() == Slot::A ? Slot::B : Slot::A;
        definition.Values(other) = active;
        definition.SetOtherSlotFilled(true);
    }
}

void ApplyActiveSlot(const KPluginDefinition& definition, KProductStateHost& host) {
    const std::vector<double>& active = definition.Values(definition.GetActiveSlot());
    for (size_t k = 0; k < active.size(); ++k) {
        const int32_t i = static_cast<int32_t>(k);
        if (!host.IsMultiRestoredBySlots(i)) continue;
        host.ApplyMultiValue(i, std::clamp(active[k], host.GetMultiMin(i), host.GetMultiMax(i)));
    }
}

void SelectSlot(KPluginDefinition& definition, KProductStateHost& host, Slot slot) {
    if (slot == definition.GetActiveSlot()) return;
    SaveActiveSlot(definition, host);
    definition.SetActiveSlot(slot);
    definition.SyncSlotSwitches();
    ApplyActiveSlot(definition, host);
}

void ToggleSlot(KPluginDefinition& definition, KProductStateHost& host) {
    SelectSlot(definition, host, definition.GetActiveSlot() == Slot::A ? Slot::B : Slot::A);
}

void CopyActiveSlot(KPluginDefinition& definition, const KProductStateHost& host) {
    SaveActiveSlot(definition, host);
    const Slot active = definition.GetActiveSlot();
    const Slot other = active == Slot::A ? Slot::B : Slot::A;
    definition.Values(other) = definition.Values(active);
    for (KPluginDefinition::PresetGroup& group : definition.PresetGroups()) {
        group.Folder(other) = group.Folder(active);
        group.Name(other) = group.Name(active);
    }
    definition.SetOtherSlotFilled(true);
}

void StoreSlotValues(KPluginDefinition& definition, const KProductStateHost& host, KXmlNode& node,
                     const KStoreContext& context, const char* name, Slot slot) {
    KXmlNode* element = node.GetOrAddSubItem(KString::FromLatin1(name));
    std::vector<double>& values = definition.Values(slot);
    const int64_t bytes = static_cast<int64_t>(values.size() * sizeof(double));
    if (context.IsStoring()) {
        element->SetValueData(values.data(), bytes, false);
        return;
    }
    std::vector<double> read(values.size(), 0.0);
    int64_t copied = 0;
    try {
        if (!element->Value().IsEmpty()) copied = element->GetValueData(read.data(), bytes, false, 1);
    } catch (const KException&) {
        copied = 0;  // a value that is no byte block holds no slot values
    }
    const size_t whole = static_cast<size_t>(std::clamp<int64_t>(copied, 0, bytes)) / sizeof(double);
    for (size_t i = 0; i < values.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        values[i] = i < whole ? ValidSlotValue(host, index, read[i]) : host.GetMultiDefault(index);
    }
}

void StoreProductState(KPluginDefinition& definition, KProductStateHost& host, KXmlNode& node,
                       const KStoreContext& context) {
    KGuardedVoid("CustomPlugin::Store", [&] {
        const bool storing = context.IsStoring();
        const KXmlName bypassKey("Bypass"), oversamplingKey("Oversampling"), abKey("AB");
        KPowerOfTwoValue& oversampling = definition.Oversampling();
        if (storing) {
            if (host.GetBypass()) WriteInteger(node, bypassKey, 1, true);
            if (oversampling.Get() != 0) WriteInteger(node, oversamplingKey, oversampling.Get(), false);
        } else {
            host.SetBypass(ReadInteger(node, bypassKey, 0) != 0);
            oversampling.Set(ReadInteger(node, oversamplingKey, 0));
            oversampling.Validate();
        }
        host.ApplyOversamplingChoice(oversampling.Get());
        if (storing) {
            if (definition.GetActiveSlot() == Slot::B) WriteInteger(node, abKey, 1, true);
        } else {
            definition.SetActiveSlot(ReadInteger(node, abKey, 0) == 1 ? Slot::B : Slot::A);
        }
        definition.SyncSlotSwitches();
        if (definition.IsResizable()) StoreEditorSize(host, node, context);
        const bool folders = definition.GetPresetFolders();
        for (KPluginDefinition::PresetGroup& group : definition.PresetGroups()) {
            if (folders) {
                StoreText(node, context, Key("PresetFolderA", group.name), group.folderA, IsRelativePresetFolder);
                StoreText(node, context, Key("PresetFolderB", group.name), group.folderB, IsRelativePresetFolder);
            }
            StoreText(node, context, Key("PresetNameA", group.name), group.presetA, IsPresetName);
            StoreText(node, context, Key("PresetNameB", group.name), group.presetB, IsPresetName);
        }
        StoreStoredModules(definition, node, context);
        if (storing) SaveActiveSlot(definition, host);
        StoreSlotValues(definition, host, node, context, "a", Slot::A);
        StoreSlotValues(definition, host, node, context, "b", Slot::B);
        if (!storing) ApplyActiveSlot(definition, host);
        definition.SetOtherSlotFilled(true);
    });
}
