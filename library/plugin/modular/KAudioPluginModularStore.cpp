// The modular container's state: "Output" + column for switched-off column
// outputs, "Plugins" with one "Plugin" per module (row by row, column by
// column) carrying "X", "Y" and the slot's state, then the base state.
#include "core/errors/KException.h"
#include "core/errors/KWarningBox.h"
#include "plugin/containers/KStoredModuleList.h"
#include "plugin/modular/KAudioPluginModular.h"

#include <string>

namespace {

KString Numbered(const char* base, int32_t index) {
    return KString::FromLatin1(std::string(base) + std::to_string(index));
}

void StoreOutputEnabled(uint8_t& enabled, KXmlNode& node, bool writing) {
    const KXmlName key("Enabled");
    if (writing) {
        if (enabled != 0) return;
        KVariant v;
        v.SetInt8(0);
        node.SetAttribute(key, v);
    } else {
        enabled = node.HasAttribute(key) ? (node.GetAttribute().GetBool() != 0 ? 1 : 0) : 1;
    }
}

// Finds text in name without regard to letter case and removes every occurrence.
KString RemoveAllNoCase(KString name, const KString& text) {
    for (int32_t at = name.FindNoCase(text); at >= 0; at = name.FindNoCase(text, at)) {
        KString rest;
        KString head;
        for (int32_t i = 0; i < at; ++i) head.AppendChar(name.At(i));
        for (int32_t i = at + text.Length(); i < name.Length(); ++i) head.AppendChar(name.At(i));
        name = head;
    }
    return name;
}

KString Drop(const KString& text, int32_t first, int32_t last) {
    KString out;
    for (int32_t i = first; i < text.Length() - last; ++i) out.AppendChar(text.At(i));
    return out;
}

}  // namespace

void KAudioPluginModular::Store(KXmlNode& node, const KStoreContext& context) {
    if (context.IsStoring()) {
        for (int32_t c = 0; c < columnCount_; ++c) {
            KXmlNode* output = node.GetOrAddSubItem(Numbered("Output", c));
            StoreOutputEnabled(columnOutputEnabled_[c], *output, true);
            if (output->Attributes().Count() == 0 && output->GetChildCount() == 0) output->Delete();
        }
        KXmlNode* plugins = node.GetOrAddSubItem(KString("Plugins"));
        plugins->Clear();
        for (int32_t y = 0; y < rowCount_; ++y) {
            for (int32_t x = 0; x < columnCount_; ++x) {
                KModularModuleSlot* slot = grid_.Row(x)[y];
                if (slot == nullptr) continue;
                KXmlNode* item = plugins->AddSubItem(KString("Plugin"));
                KVariant v;
                v.SetInteger(x);
                item->SetAttribute(KXmlName("X"), v);
                v.SetInteger(y);
                item->SetAttribute(KXmlName("Y"), v);
                slot->Store(*item, context, x);
            }
        }
        KAudioPlugin::Store(node, context);
        return;
    }

    KXmlNode* source = &node;
    if (node.FindSubItem(KString("Plugins")) == nullptr) {
        KXmlNode* band = node.FindSubItem(KString("band0"));
        if (band != nullptr && band->FindSubItem(KString("Plugins")) != nullptr) source = band;
    }
    // Every module read below announces its new parameters, and each
    // announcement rebuilt the whole host table (and resolved every link)
    // while the next module was still to come. The modules' announcements
    // wait: the section pass of the plug-in's own store below rebuilds the
    // table from scratch and announces it; without sections (or when that
    // store fails) one announcement here does.
    const bool wasDeferred = DeferredListBit();
    SetDeferredListBit(true);
    try {
        ClearModules();
        const bool foreign = KModuleTypeRegistry::SameName(source->GetName(), KString("KPellorysettings")) &&
                             !KModuleTypeRegistry::SameName(KAudioPluginBase::GetName(), KString("KPellory"));
        if (source->FindSubItem(KString("Plugins")) != nullptr && !foreign) {
            ReadModules(*source, context);
        } else {
            ConvertSingleSettings(*source, context);
        }
    } catch (const KException& e) {
        ShowWarningBox(e.Message());
        ClearModules();
        if (!e.Message().IsEmpty()) LoadWarnings().Add(e.Message(), e.Message());
    }
    SetDeferredListBit(wasDeferred);
    const bool announce = !wasDeferred;
    if (announce && (Options().noSections || GetSections() == nullptr)) Fire(ParameterListChanged());
    RepairDuplicateNames();
    BuildGraph(true);
    try {
        KAudioPlugin::Store(node, context);
    } catch (...) {
        // An empty table is rebuilt; a built one stays.
        if (announce) Fire(ParameterListChanged());
        throw;
    }
}

void KAudioPluginModular::ReadModules(KXmlNode& source, const KStoreContext& context) {
    for (int32_t c = 0; c < columnCount_; ++c) {
        KXmlNode* output = source.FindSubItem(Numbered("Output", c));
        uint8_t enabled = 1;
        if (output != nullptr) StoreOutputEnabled(enabled, *output, false);
        columnOutputEnabled_[c] = enabled;
    }
    ReadStoredModuleList(source, Registry(), [&](KXmlNode& item, const KModuleType& type, const KString& name) {
        const int32_t x = item.GetRequiredAttribute(KXmlName("X")).GetInteger();
        const int32_t y = item.GetRequiredAttribute(KXmlName("Y")).GetInteger();
        if (x < 0 || x >= columnCount_ || y < 0 || y >= rowCount_) {
            // A position past the grid would index outside it: the module is left out.
            KString text("Module outside the grid: ");
            text.Append(name);
            ShowWarningBox(text);
            LoadWarnings().Add(text, KString("Modular"));
            return;
        }
        if (KModularModuleSlot* slot = PlaceModule(x, y, type, false)) slot->Store(item, context, x);
    });
}

void KAudioPluginModular::ConvertSingleSettings(KXmlNode& source, const KStoreContext& context) {
    ShowWarningBox(KString("Modular with incorrect settings."));
    for (uint8_t& on : columnOutputEnabled_) on = 1;
    const KXmlNode* root = &source;
    while (root->GetParent() != nullptr) root = root->GetParent();
    KString name = root->GetName();
    if (name.IsEmpty()) return;
    if (name.At(0) == u'K') name = Drop(name, 1, 0);
    const KString own = KAudioPluginBase::GetName().Length() < 2 ? KString() : Drop(KAudioPluginBase::GetName(), 1, 0);
    if (KModuleTypeRegistry::SameName(name, own)) return;
    name = RemoveAllNoCase(name, KString("MultiBand"));
    name = RemoveAllNoCase(name, KString("settings"));
    if (name.Length() > 2 && name.EndsWith(KString("MB"))) name = Drop(name, 0, 2);
    name = Registry().ResolveStoredChainName(name);
    const KModuleType* type = Registry().FindByNameOrAlias(name);
    if (type == nullptr || rowCount_ < 2) return;
    KModularModuleSlot* slot = PlaceModule(0, 1, *type, false);
    if (slot == nullptr) return;
    slot->Module().StoreLock(source, context);
    if (type->inputMode == 2) slot->Routing().SetInput(1, columnCount_ - 1);
}
