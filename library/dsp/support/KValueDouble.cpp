#include "dsp/support/KValueDouble.h"

#include <cmath>

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

bool KValueDouble::IsDefault() const { return std::fabs(value - defaultValue) < 1e-10; }

void KValueDouble::Validate() {
    if (value < min) value = min;
    if (value > max) value = max;
}

double KValueDouble::ValueToNormalized() const {
    const double span = max - min;
    return span == 0.0 ? 0.0 : (value - min) / span;
}

KString KValueDouble::GetValueText() const { return KString::FromDouble(value, 10); }

void KValueDouble::SetValueText(const KString& text) {
    value = text.ToDouble();
    Validate();
}

void KValueDouble::Store(KXmlNode& node, const KStoreContext& context) {
    const KXmlName key(name);
    if (context.IsStoring()) {
        if (!IsDefault()) {
            KVariant v;
            v.SetText(GetValueText());
            node.SetAttribute(key, v);
        }
    } else if (node.HasAttribute(key)) {
        SetValueText(node.GetAttribute().GetString());
    } else {
        ResetToDefault();
    }
    Validate();
}
