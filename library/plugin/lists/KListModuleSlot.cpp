#include "plugin/lists/KListModuleSlot.h"

#include "core/errors/KException.h"
#include "io/xml/KXmlNode.h"
#include "plugin/containers/KAudioPluginWithFX.h"

namespace {

std::unique_ptr<KAudioPlugin> CreateModule(const KModuleType& type) {
    std::unique_ptr<KAudioPlugin> module = type.factory != nullptr ? type.factory() : nullptr;
    if (module == nullptr) {
        KString text("Could not create module ");
        text.Append(type.typeName);
        text.Append(KString("."));
        throw KException(text, KException::InvalidArgument);
    }
    return module;
}

void StoreText(KXmlNode& node, const KStoreContext& context, const char* key, KString& value) {
    const KXmlName name(KString::FromLatin1(key));
    if (context.IsStoring()) {
        KVariant v;
        v.SetText(value);
        node.SetAttribute(name, v);
    } else if (node.HasAttribute(name)) {
        value = node.GetAttribute().GetString();
    }
}

}  // namespace

KListModuleSlot::KListModuleSlot(KAudioPluginWithFX& list, const KModuleType& type, const KString& name)
    : KModuleSlot(list, CreateModule(type), type.key, name, type.typeName, &type), list_(list) {
    EnabledParameter().OnChangeDeferred().AddHandler(this, &KListModuleSlot::OnEnabledChanged);
    Module().LatencyChanged().AddHandler(this, &KListModuleSlot::OnModuleLatencyChanged);
}

void KListModuleSlot::OnEnabledChanged(const KParameterEvent&) { list_.Fire(list_.LatencyChanged()); }

void KListModuleSlot::OnModuleLatencyChanged(const KPluginEventPayload& payload) {
    list_.Fire(list_.LatencyChanged(), payload.flag);
}

void KListModuleSlot::Store(KXmlNode& node, const KStoreContext& context) {
    KString typeName = GetTypeName();
    StoreText(node, context, "Name", typeName);
    SetTypeName(typeName);
    SetTypeKey(typeName);
    KString name = GetName();
    StoreText(node, context, "FullName", name);
    SetName(name);
    EnabledParameter().StoreAs(node, context, KString("Enabled"), true);
    StorePluginSettings(node, context);
}

void KListModuleSlot::AddHostParameters(KAudioPlugin& container, const KString& prefix) {
    KModuleSlot::AddHostParameters(container, prefix);
    container.AddHostParameter(EnabledParameter(), prefix);
}
