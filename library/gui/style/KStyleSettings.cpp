// The settings operations of the base style: the settings node's keys are
// written onto the style definition document (the library's index root) for
// the next LoadDefinition, stored back from the style's fields, and compared.
// Settings nodes come from files and dialogs: every value is parsed, never
// trusted.
#include "core/errors/KException.h"
#include "core/text/formatting/KColorText.h"
#include "gui/style/KColorSchemeManager.h"
#include "gui/style/KStyle.h"
#include "gui/style/KStyleSettingsText.h"
#include "io/xml/KXmlNode.h"

#include <cmath>

int32_t ParseSchemeIndex(const KStringBase& text) {
    int32_t i = 0;
    const int32_t n = text.Length();
    bool negative = false;
    if (i < n && text.At(i) == u'-') {
        negative = true;
        ++i;
    }
    int64_t value = 0;
    for (; i < n && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) {
        // Saturate: a long digit run stays a large index, never wraps.
        if (value < 0x7FFFFFFF) value = value * 10 + (text.At(i) - u'0');
    }
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    return static_cast<int32_t>(negative ? -value : value);
}

namespace {

int32_t IntegerOr(KXmlNode& node, const KXmlName& key, int32_t fallback) {
    return node.HasAttribute(key) ? node.GetAttribute().GetInteger() : fallback;
}

}  // namespace

void KStyle::StoreSettings(KXmlNode& settings) {
    GetResourceLibrary();
    for (int32_t i = 0; i < kStyleColorCount; ++i) {
        KVariant text;
        text.SetText(ColorToHex(GetChosenMainColor(i).argb));
        settings.SetAttribute(KXmlName(MainColorKey(i)), text);
    }
    KVariant value;
    value.SetBool(GetInvertColors());
    settings.SetAttribute(KXmlName("InvertColors"), value);
    value.SetBool(GetEnableUpperCase());
    settings.SetAttribute(KXmlName("EnableUpperCase"), value);
    value.SetDouble(GetResize());
    settings.SetAttribute(KXmlName("Resize"), value);
    if (GetColorScheme() >= 0) {
        value.SetInteger(GetColorScheme());
        settings.SetAttribute(KXmlName("ColorScheme"), value);
    }
}

void KStyle::ApplySettings(KXmlNode& settings) {
    KXmlNode& document = GetResourceLibrary();
    const KXmlName resize("Resize");
    if (settings.HasAttribute(resize)) {
        document.SetAttribute(resize, settings.GetAttribute());
    } else {
        KVariant one;
        one.SetText(KString("1"));
        document.SetAttribute(resize, one);
    }
    KString scheme;
    settings.GetAttributeText(scheme, KXmlName("ColorScheme"), KString());
    SetColorScheme(ParseSchemeIndex(scheme));
    ApplyDefaultColorScheme(settings);
    for (const KXmlName& key : {KXmlName("InvertColors"), KXmlName("EnableUpperCase")}) {
        KVariant flag;
        flag.SetInteger(IntegerOr(settings, key, 0));
        document.SetAttribute(key, flag);
    }
    for (int32_t i = 0; i < kStyleColorCount; ++i) {
        const KXmlName key(MainColorKey(i));
        if (settings.HasAttribute(key)) document.SetAttribute(key, settings.GetAttribute());
    }
}

void KStyle::ApplyLiveSettings(KXmlNode& settings) {
    if (AreResourcesHandedOver()) {
        KStyle::ApplySettings(settings);
    } else {
        ApplySettings(settings);
    }
}

bool KStyle::HasSameSettings(KXmlNode& settings) {
    const KXmlName resize("Resize");
    const double r = settings.HasAttribute(resize) ? settings.GetAttribute().GetDouble() : 1.0;
    if (!(std::fabs(GetResize() - r) < 1e-10)) return false;
    ApplyDefaultColorScheme(settings);
    if ((IntegerOr(settings, KXmlName("InvertColors"), 0) != 0) != GetInvertColors()) return false;
    if ((IntegerOr(settings, KXmlName("EnableUpperCase"), 0) != 0) != GetEnableUpperCase()) return false;
    for (int32_t i = 0; i < kStyleColorCount; ++i) {
        const KXmlName key(MainColorKey(i));
        if (settings.HasAttribute(key) &&
            ColorFromHex(settings.GetAttribute().GetString()) != GetChosenMainColor(i).argb)
            return false;
    }
    return true;
}

void KStyle::ApplyDefaultColorScheme(KXmlNode& settings) {
    const KXmlName setDefault("SetDefaultColors");
    if (!settings.HasAttribute(setDefault) || settings.GetAttribute().GetInteger() == 0) return;
    const KXmlName schemeKey("ColorScheme");
    if (!settings.HasAttribute(schemeKey)) return;
    const int32_t scheme = settings.GetAttribute().GetInteger();
    KColorSchemeManager manager;
    manager.Target().style = this;
    KString name;
    settings.GetAttributeText(name, KXmlName("Style"), KString());
    if (name.IsEmpty()) name = KString("Tessaly");
    manager.SetStyleName(name);
    try {
        manager.LoadXML();
        KXmlNode preset;
        manager.CopyRootPreset(scheme, preset);
        settings.Merge(preset);
    } catch (const KException&) {
        settings.RemoveAttribute(KXmlName("InvertColors"));
        for (int32_t i = 0; i < kStyleColorCount; ++i) settings.RemoveAttribute(KXmlName(MainColorKey(i)));
    }
}
