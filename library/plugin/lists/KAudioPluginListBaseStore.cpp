// The ordered list's state: "Plugins" with one "Plugin" per module in list
// order (the slot's "Name", "FullName", "Enabled" and "PluginSettings"), the
// base state with "#Order", and the order code as "Order".
#include "core/errors/KException.h"
#include "core/errors/KWarningBox.h"
#include "io/xml/KXmlNode.h"
#include "plugin/containers/KStoredModuleList.h"
#include "plugin/lists/KAudioPluginListBase.h"

void KAudioPluginListBase::Store(KXmlNode& node, const KStoreContext& context) {
    StoreChildren(node, context);
    if (!context.IsStoring()) order_.SetCount(GetSlotCount());
    StoreOrder(node, context);
}

void KAudioPluginListBase::StoreOrder(KXmlNode& node, const KStoreContext& context) {
    const KXmlName key("Order");
    if (context.IsStoring()) {
        if (order_.GetCode() == 0) return;
        KVariant v;
        v.SetInteger(order_.GetCode());
        node.SetAttribute(key, v);
        return;
    }
    // Outside input: SetCode keeps the code in 0 .. 12! - 1.
    order_.SetCode(node.HasAttribute(key) ? node.GetAttribute().GetInteger() : 0);
}

void KAudioPluginListBase::StoreChildren(KXmlNode& node, const KStoreContext& context) {
    if (context.IsStoring()) {
        KXmlNode* plugins = node.GetOrAddSubItem(KString("Plugins"));
        plugins->Clear();
        for (int32_t i = 0; i < GetSlotCount(); ++i)
            GetListSlot(i)->Store(*plugins->AddSubItem(KString("Plugin")), context);
        KAudioPlugin::Store(node, context);
        return;
    }
    ReadChildren(node, context);
    // Reads "#Order" into the code; the stored "Order" overrides it.
    KAudioPlugin::Store(node, context);
}

void KAudioPluginListBase::ReadChildren(KXmlNode& node, const KStoreContext& context) {
    Fire(ParametersInvalidated());
    KString failure;
    try {
        DeleteModules();
        ReadStoredModuleList(node, Registry(), [&](KXmlNode& item, const KModuleType& type, const KString& name) {
            if (GetSlotCount() >= kMaxModules) {
                // The order covers twelve modules; one more could never run in order.
                KString text("Too many modules in the list: ");
                text.Append(name);
                ShowWarningBox(text);
                LoadWarnings().Add(text, GetName());
                return;
            }
            AddModule(type, false).Store(item, context);
        });
    } catch (const KException& e) {
        ShowWarningBox(e.Message());
        DeleteModules();
        failure = e.Message();
    }
    RepairDuplicateNames();
    // Every record laid out before names modules that are gone.
    AdvanceContextId();
    Fire(ParameterListChanged());
    if (!failure.IsEmpty()) LoadWarnings().Add(failure, failure);
}
