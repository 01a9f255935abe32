#include "plugin/state/KStoreAttributes.h"

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "plugin/parameters/kinds/KParameterList.h"

#include <cmath>

namespace {

// Factors of the two oversampling lists by item index.
constexpr int32_t kOversamplingFactors[] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 32, 64, 128, 256, 512, 1024};
constexpr int32_t kOversamplingFactorCount = 15;

// The first item whose factor is at least f; 0 below 2 and above 1024.
int32_t OversamplingItemOfFactor(int32_t f) {
    if (f < 2) return 0;
    for (int32_t i = 0; i < kOversamplingFactorCount; ++i) {
        if (kOversamplingFactors[i] >= f) return i;
    }
    return 0;
}

// Text of a stored number: ',' counts as '.'; text that is no number is 0.
double NumberOfText(const KString& text) { return text.ToDouble(); }

}  // namespace

void StoreBoolAttribute(KXmlNode& node, const KStoreContext& context, KXmlKey key, bool& value, bool defaultValue) {
    const KXmlName name(key);
    if (context.IsStoring()) {
        if (value == defaultValue) return;
        KVariant v;
        v.SetBool(value);
        node.SetAttribute(name, v);
        return;
    }
    value = node.HasAttribute(name) ? node.GetAttribute().GetBool() != 0 : defaultValue;
}

void StoreIntAttribute(KXmlNode& node, const KStoreContext& context, KXmlKey key, int32_t& value,
                       int32_t defaultValue) {
    const KXmlName name(key);
    if (context.IsStoring()) {
        if (value == defaultValue) return;
        KVariant v;
        v.SetInteger(value);
        node.SetAttribute(name, v);
        return;
    }
    value = node.HasAttribute(name) ? node.GetAttribute().GetInteger() : defaultValue;
}

void StoreDoubleAttribute(KXmlNode& node, const KStoreContext& context, KXmlKey key, double& value,
                          double defaultValue) {
    const KXmlName name(key);
    if (context.IsStoring()) {
        if (std::fabs(value - defaultValue) < 1e-10) return;
        KVariant v;
        v.SetDouble(value);
        node.SetAttribute(name, v);
        return;
    }
    value = node.HasAttribute(name) ? node.GetAttribute().GetDouble() : defaultValue;
    if (!std::isfinite(value)) value = defaultValue;
}

void StoreTextAttribute(KXmlNode& node, const KStoreContext& context, const KXmlName& name, KString& value) {
    if (context.IsStoring()) {
        if (value.IsEmpty()) return;
        KVariant v;
        v.SetText(value);
        node.SetAttribute(name, v);
        return;
    }
    value = node.HasAttribute(name) ? node.GetAttribute().GetString() : KString();
}

void StoreOversamplingAttribute(KXmlNode& node, const KStoreContext& context, KXmlKey key, KParameterList& list) {
    const KXmlName name(key);
    if (context.IsStoring()) {
        const int32_t item = list.Value().Get();
        if (item <= 0 || item >= kOversamplingFactorCount) return;
        KVariant v;
        v.SetInteger(kOversamplingFactors[item]);
        node.SetAttribute(name, v);
        return;
    }
    const int32_t factor = node.HasAttribute(name) ? node.GetAttribute().GetInteger() : 1;
    list.Value().Set(OversamplingItemOfFactor(factor));
    list.Value().Validate();
}

void StoreDoubleAttributes(KXmlNode& node, const KStoreContext& context, std::vector<double>& values,
                           const char* prefix, int32_t first, double defaultValue) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const KString name = KString::FromLatin1(prefix) + KString::FromInteger(first + static_cast<int64_t>(i));
        const KXmlName key(name);
        if (context.IsStoring()) {
            if (std::fabs(values[i] - defaultValue) < 1e-10) continue;
            KVariant v;
            v.SetDouble(values[i]);
            node.SetAttribute(key, v);
            continue;
        }
        double value = defaultValue;
        if (KXmlNode* child = node.FindSubItem(name)) {
            const KXmlName valueKey{KString("value")};
            if (child->HasAttribute(valueKey)) value = NumberOfText(child->GetAttribute().GetString());
        } else if (node.HasAttribute(key)) {
            value = NumberOfText(node.GetAttribute().GetString());
        }
        values[i] = std::isfinite(value) ? value : defaultValue;
    }
}
