#pragma once
// KEditorWindow: the plain popup window (value menus, graph menus): no
// caption, control type "menu", activated by any mouse event, closed with
// result 2 when it loses the activation, never moved to the screen centre,
// never saving its state.
#include "gui/controls/KControl.h"

class KEditorWindow : public KControl {
public:
    KEditorWindow(KControl* owner, const KString& name);
    ~KEditorWindow() override;

    // Places the window at the mouse, inside the work area of the monitor
    // there, and shows it modally.
    int32_t PopupAtMouse();
};

// The record that lets a panel live in a window of its own and come back.
class KDetachedControl {
public:
    // Moves control out of its tree into a window owned by owner's window.
    void Detach(KControl* control, KControl* owner, const KString& caption);
    // Puts the detached control back where it was.
    void Reattach();

    KControl* GetControl() const { return control_; }
    bool HasSavedRect() const { return rectSaved_; }
    const KRect& SavedRect() const { return rect_; }

private:
    KControl* control_ = nullptr;
    KControl* parent_ = nullptr;
    KLayout* layout_ = nullptr;
    int32_t layoutIndex_ = -1;
    bool wasClient_ = false;
    bool wasVisible_ = false;
    int32_t captionType_ = 0;
    int32_t controlType_ = 0;
    KRect rect_ = KRect::Empty();
    bool rectSaved_ = false;
};
