#include "modulation/controllers/ControllerStoreSupport.h"

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "plugin/base/KAudioPluginBase.h"

KString controllerstore::Numbered(int32_t number, const char* word) {
    KString name = KString::FromInteger(number);
    name.AppendChar(u' ');
    name.Append(KString::FromLatin1(word));
    return name;
}

void controllerstore::DefineUnit(KParameterDoubleOf<KValueDouble>& p, int32_t number, const char* word,
                                 double defaultValue) {
    p.Define(nullptr, Numbered(number, word), KString("~"), KString());
    KValueDouble& v = p.Value();
    v.SetRange(0.0, 1.0);
    v.SetIncrements(0.00025, 0.0025);
    v.SetDefault(defaultValue);
    v.Set(defaultValue);
    p.SyncProcessingValue();
}

void controllerstore::StoreName(KXmlNode& node, const KStoreContext& context, KString& name) {
    const KXmlName key("ParameterName");
    if (context.IsStoring()) {
        KVariant v;
        v.SetText(name);
        node.SetAttribute(key, v);
    } else {
        name = node.HasAttribute(key) ? node.GetAttribute().GetString() : KString();
    }
}

bool controllerstore::StoreHead(KXmlNode& node, const KStoreContext& context, KParameterBool& enabled, KString& name,
                                KParameterDouble& value, KParameterDouble& maxValue) {
    enabled.StoreAs(node, context, KString("Enabled"), false);
    StoreName(node, context, name);
    if (!context.IsStoring() && name.IsEmpty()) return false;
    value.StoreAs(node, context, KString("Value"), 0.0);
    maxValue.StoreAs(node, context, KString("MaxValue"), 1.0);
    return true;
}

int32_t controllerstore::Resolve(KAudioPluginBase& owner, KString& name) {
    if (name.IsEmpty()) return -1;
    KString resolved;
    const int32_t row = owner.ResolveParameterName(name, &resolved);
    if (row >= 0 && !resolved.IsEmpty()) name = resolved;
    return row;
}
