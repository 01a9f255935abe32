#pragma once
// What the plug-in base asks of its editor's root control. The root is a
// control of the window layer, which is built after the plug-in layer, so the
// plug-in holds it through this interface; the window layer's
// KPluginEditorControl implements it.
#include "core/text/strings/KString.h"

#include <cstdint>

class KControl;

class KPluginEditorRoot {
public:
    virtual ~KPluginEditorRoot() = default;

    // The root as a control (the host adapters embed it into their window).
    virtual KControl& RootControl() = 0;
    // Whether the root has its native window now.
    virtual bool HasEditorWindow() const = 0;
    // The modifier byte of the root's native window (0x01 left, 0x02 middle,
    // 0x04 right mouse button, 0x10 Ctrl, 0x20 Alt, 0x40 Shift); 0 without one.
    virtual uint8_t GetEditorModifierKeys() const = 0;
    // Creates the native window (embeddable unless standAlone); false when
    // the window system could not make one.
    virtual bool CreateEditorWindow(bool standAlone) = 0;
    // Readies the root as an embedded editor: Esc does not close it, no saved
    // window state, placed by the host, reduced help; focused. With
    // fitToScreen it is made to fit the screen; then the Tab ring is closed
    // and the layout refreshed.
    virtual void PrepareEmbeddedEditor(bool fitToScreen) = 0;
    // The host stopped showing the editor: the window's state is saved when
    // it asks for it, the root is detached from the host's window and its
    // native window destroyed (the controls stay).
    virtual void CloseEditorWindow() = 0;
    // The layout refreshed; with remeasure the tree's minimal sizes first.
    virtual void RefreshEditorLayout(bool remeasure) = 0;
    virtual void InvalidateEditorRoot() = 0;
    // The visible flag of the root (answers the old one), so that a batch of
    // changes does not re-lay the window out for each.
    virtual bool SetEditorVisibleFlag(bool visible) = 0;
    // The stored size (before the style's zoom) applied to the window: no
    // larger than the screen and, with keepMinimum, no smaller than the
    // root's minimal size.
    virtual void ApplyStoredEditorSize(int32_t width, int32_t height, bool keepMinimum) = 0;
    // The report of resources a state load did not find, as a modal window
    // over the editor titled "Errors".
    virtual void ShowMissingResources(const KString& message) = 0;
};
