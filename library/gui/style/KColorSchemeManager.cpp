#include "gui/style/KColorSchemeManager.h"

#include "core/text/formatting/KColorText.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/style/KStyle.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

KString MainColorKey(int32_t index) { return KString("MainColor") + KString::FromInteger(index); }

void ReadMainColors(KXmlNode& node, uint32_t (&colours)[5]) {
    for (int32_t i = 0; i < 5; ++i) {
        uint32_t fallback = 0xFF7F7F7Fu;
        if (i == 4) fallback = colours[3] & 0x00FFFFFFu;
        const KXmlName key(MainColorKey(i));
        colours[i] = node.HasAttribute(key) ? ColorFromHex(node.GetAttribute().GetString()) : fallback;
    }
}

void KColorSchemeTarget::MakeSwatch(KXmlNode& preset, KBitmap& picture) const {
    picture.Resize(KSize{5 * cellWidth, cellHeight});
    uint32_t colours[5];
    ReadMainColors(preset, colours);
    for (int32_t i = 0; i < 5; ++i) {
        KRect cell{i * cellWidth, 0, std::min((i + 1) * cellWidth, picture.Width()) - 1, picture.Height() - 1};
        picture.FillRect(cell, KColor(colours[i]));
    }
}

bool KColorSchemeTarget::GetPresetLabel(KXmlNode& /*preset*/, KString& label) {
    // The scheme shows as its picture (MakeSwatch), never by its name.
    label = KString();
    return true;
}

bool KColorSchemeTarget::SavePreset(KXmlNode& preset, int32_t /*count*/, bool /*silent*/, const KString& /*name*/) {
    if (!style) return false;
    for (int32_t i = 0; i < 5; ++i) {
        KVariant text;
        text.SetText(ColorToHex(style->GetChosenMainColor(i).argb));
        preset.SetAttribute(KXmlName(MainColorKey(i)), text);
    }
    KVariant flag;
    flag.SetBool(style->GetInvertColors());
    preset.SetAttribute(KXmlName("InvertColors"), flag);
    flag.SetBool(style->GetEnableUpperCase());
    preset.SetAttribute(KXmlName("EnableUpperCase"), flag);
    return true;
}

bool KColorSchemeTarget::LoadPreset(KXmlNode& preset) {
    if (!style) return false;
    uint32_t colours[5];
    ReadMainColors(preset, colours);
    for (int32_t i = 0; i < 5; ++i) {
        style->SetChosenMainColor(i, KColor(colours[i]));
        style->SetMainColor(i, KColor(colours[i]));
    }
    const KXmlName invert("InvertColors");
    style->SetInvertColors(preset.HasAttribute(invert) && preset.GetAttribute().GetInteger() != 0);
    const KXmlName upper("EnableUpperCase");
    style->SetEnableUpperCase(!preset.HasAttribute(upper) || preset.GetAttribute().GetInteger() != 0);
    return true;
}

KColorSchemeManager::KColorSchemeManager() { SetTarget(&target_, KString("StyleSettings")); }

KColorSchemeManager::~KColorSchemeManager() { target_.DisconnectAll(); }

void KColorSchemeManager::SetStyleName(KString& name) {
    KString reduced;
    for (int32_t i = 0; i < name.Length(); ++i) {
        const char16_t c = name.At(i);
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) reduced.AppendChar(c);
    }
    name = reduced;
    SetTarget(&target_, KString("StyleSettings_") + reduced);
}
