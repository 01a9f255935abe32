#pragma once
// The colour schemes of a style: presets of a preset manager whose type is
// "StyleSettings_" followed by the style's name reduced to letters and
// digits, so every style keeps a scheme list of its own. A scheme holds the
// five main colours, "InvertColors" and "EnableUpperCase".
#include "presets/manager/KPresetManager.h"

#include <cstdint>

class KBitmap;
class KStyle;

class KColorSchemeTarget : public KPresetObject, public KEventReceiver {
public:
    KStyle* style = nullptr;
    int32_t cellWidth = 24;
    int32_t cellHeight = 24;

    // The scheme's picture: five cells of its main colours.
    void MakeSwatch(KXmlNode& preset, KBitmap& picture) const;
    bool GetPresetLabel(KXmlNode& preset, KString& label) override;
    bool SavePreset(KXmlNode& preset, int32_t count, bool silent, const KString& name) override;
    bool LoadPreset(KXmlNode& preset) override;
};

class KColorSchemeManager : public KPresetManager {
public:
    KColorSchemeManager();
    ~KColorSchemeManager() override;

    KColorSchemeTarget& Target() { return target_; }
    // Keeps only '0'..'9', 'A'..'Z', 'a'..'z' of name (the caller's text is
    // changed) and binds the manager to "StyleSettings_" + that.
    void SetStyleName(KString& name);

private:
    KColorSchemeTarget target_;
};

// The five main colours of a node ("MainColor0" ... "MainColor4"; missing:
// 0xFF7F7F7F, the fifth "MainColor3" without alpha).
void ReadMainColors(KXmlNode& node, uint32_t (&colours)[5]);
// "MainColor" followed by the index in decimal.
KString MainColorKey(int32_t index);
