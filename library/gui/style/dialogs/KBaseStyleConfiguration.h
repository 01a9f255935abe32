#pragma once
// KBaseStyleConfiguration: the base of windows in which the user changes a
// style's settings while watching the result. Every change is applied to
// the live style at once and every window using it is laid out again;
// Cancel puts back the settings the style had when the window opened. The
// window owns the colour scheme manager of the configured style; loading a
// scheme re-applies the settings so the look is rebuilt.
#include "gui/controls/KControl.h"
#include "gui/style/KColorSchemeManager.h"
#include "io/xml/KXmlNode.h"

#include <cstdint>

class KStyle;

class KBaseStyleConfiguration : public KControl {
public:
    // A top-level window owned by the asking control's window (none when the
    // asking control is a GUI root), showing the configured style itself.
    KBaseStyleConfiguration(KControl* owner, KStyle* style);
    ~KBaseStyleConfiguration() override;

    // Writes the window's controls into the style and rebuilds it.
    virtual void Apply(bool styleChanged, bool reapplyOnly) = 0;
    // Reads the style's definition again (after a private copy of the
    // module's current style when asked) and lays out every window using it.
    void RefreshStyle(bool detach);
    // Puts the opening settings back and ends the window with 2.
    void OnCancel();

    bool HasChanged() const { return changed_ != 0; }
    KColorSchemeManager& Schemes() { return schemes_; }
    KStyle* GetConfiguredStyle() const { return configured_; }
    const KXmlNode& GetOpeningSettings() const { return opening_; }

protected:
    // Replaces the module's current style by a private copy when shared.
    void DetachModuleStyle();

private:
    void OnSchemeLoaded(const KEventPayload& payload);
    void OnCancelClick(const KMouseEventArgs& args);

    uint8_t changed_ = 0;
    KColorSchemeManager schemes_;
    KStyle* configured_;
    KXmlNode opening_;

    friend class KColorSettingsPanel;
};
