#pragma once
// KControl: the base of every GUI element. A window is a control whose
// window pointer is itself; top-level windows are created with the GUI root
// object as parent and become their own windows, without a parent.
//
// This is the part of the control the window layer stands on: the twelve
// state bytes, the sixteen tagged slots (where the window system keeps a
// window's native record), name, caption, geometry, the tree links, the
// painting fields, the end result of a window shown with a result, the links
// the input path uses, and the operations the window procedure and the
// window system call. Event routing through the tree, layout, style and the
// top-level window behaviour build on these fields.
#include "core/events/KEventReceiver.h"
#include "core/text/KString.h"
#include "gui/controls/KControlTagSlots.h"
#include "gui/drawing/KRect.h"
#include "gui/windows/KInputEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

class KDrawer;
class KDrawerOpenGL;
class KStyle;
class KWindowPainter;
class KWindowsModule;

class KControl : public KEventReceiver {
public:
    // A control in parent's tree; with the GUI root as parent it becomes its
    // own window.
    KControl(KControl* parent, const KString& name);
    // The GUI root object.
    KControl();
    ~KControl() override;
    KControl(const KControl&) = delete;
    KControl& operator=(const KControl&) = delete;

    // Writes the default name, state bytes and geometry.
    void SetDefaults();

    // ---- state bytes: bit `bit` of byte `byte`
    bool StateBit(int32_t byte, int32_t bit) const { return (state_[byte] >> bit) & 1u; }
    void SetStateBit(int32_t byte, int32_t bit, bool on) {
        state_[byte] = static_cast<uint8_t>(on ? state_[byte] | (1u << bit) : state_[byte] & ~(1u << bit));
    }
    uint8_t StateByte(int32_t byte) const { return state_[byte]; }
    bool IsGuiRoot() const { return StateBit(0, 0); }
    bool IsEnabled() const { return StateBit(0, 1); }
    bool IsVisible() const { return StateBit(0, 3); }
    bool IsWindowLaidOut() const { return StateBit(0, 5); }
    bool HasNativeWindow() const { return StateBit(0, 7); }
    bool IsShownWithResult() const { return StateBit(1, 2); }
    bool IsActiveWindow() const { return StateBit(1, 3); }
    bool IsWholeWindowMode() const { return StateBit(6, 2); }
    bool KeepsInputWhileInactive() const { return StateBit(7, 6); }
    bool IsCreatedEmbedded() const { return StateBit(8, 6); }
    bool IsResizableHorizontally() const { return StateBit(9, 3); }
    bool IsResizableVertically() const { return StateBit(9, 4); }
    bool ActivatesOnAnyMouse() const { return StateBit(10, 1); }
    bool ClosesOnDeactivation() const { return StateBit(10, 3); }
    bool AcceptsDroppedFiles() const { return StateBit(10, 5); }

    // ---- tagged slots
    KControlTagSlots& TagSlots() { return tagSlots_; }
    const KControlTagSlots& TagSlots() const { return tagSlots_; }

    // ---- names and caption
    const KString& GetName() const { return name_; }
    void SetName(const KString& name) { name_ = name; }
    const KString& GetCaption() const { return caption_; }
    void SetCaption(const KString& caption) { caption_ = caption; }

    // ---- tree
    KWindowsModule* GetModule() const { return module_; }
    void SetModule(KWindowsModule* module) { module_ = module; }
    KStyle* GetOwnStyle() const { return style_; }
    void SetOwnStyle(KStyle* style) { style_ = style; }
    KControl* GetWindow() const { return window_; }
    KControl* GetParent() const { return parent_; }
    bool IsTopLevel() const { return window_ == this; }
    int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
    KControl* Child(int32_t index) const { return children_[static_cast<size_t>(index)]; }
    KControl* GetOwnerWindow() const { return ownerWindow_; }
    void SetOwnerWindow(KControl* owner) { ownerWindow_ = owner; }
    KWindowPainter* GetWindowPainter() const { return painter_.get(); }
    void SetWindowPainter(std::unique_ptr<KWindowPainter> painter);

    // ---- geometry (pixels)
    KPoint GetPosition() const { return position_; }
    void SetPosition(KPoint position) { position_ = position; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    void SetSize(int32_t width, int32_t height) {
        width_ = width;
        height_ = height;
    }
    int32_t GetMinimalWidth() const { return minWidth_; }
    int32_t GetMinimalHeight() const { return minHeight_; }
    void SetMinimalSize(int32_t width, int32_t height) {
        minWidth_ = width;
        minHeight_ = height;
    }
    int32_t GetMaximalWidth() const { return maxWidth_; }
    int32_t GetMaximalHeight() const { return maxHeight_; }
    void SetMaximalSize(int32_t width, int32_t height) {
        maxWidth_ = width;
        maxHeight_ = height;
    }
    // The window's position on the screen (or in its host window).
    KPoint GetWindowPosition() const { return windowPosition_; }
    void SetWindowPosition(KPoint position) { windowPosition_ = position; }
    // This control's origin in its window's client coordinates.
    KPoint GetOriginInWindow() const;
    // The part of the control not clipped by its ancestors (own coordinates).
    const KRect& GetVisibleRect() const { return visibleRect_; }
    void SetVisibleRect(const KRect& rect) { visibleRect_ = rect; }

    // ---- painting fields (kept under the paint lock)
    KRect dirtyRect = KRect::Empty();
    KRect paintRect = KRect::Empty();
    // Window coordinates, right and bottom exclusive.
    KRect pendingRect = KRect::Empty();
    uint8_t dirtyFlag = 0;
    uint8_t paintFlag = 0;
    uint8_t pendingFlag = 0;

    // ---- windows shown with a result
    int32_t GetEndResult() const { return endResult_; }
    void SetEndResult(int32_t result) { endResult_ = result; }

    // ---- input: what the window procedure calls
    // The event's handling by this control (the base handles nothing).
    virtual int32_t OnEvent(KInputEvent& event);
    // Hands the event to the control tree at this window; the result is
    // non-zero when a control handled it.
    int32_t DispatchEvent(KInputEvent& event);
    // Lets this control handle a mouse event directly (touch keeps its
    // target like a capture).
    int32_t HandleMouseEvent(KInputEvent& event, bool singleTouch);
    // The innermost visible control under a point of this control's client
    // area (this control when no child is there).
    KControl* FindDeepestChildAt(KPoint point);
    // Makes this window the active one (it takes the keyboard focus as the
    // window system allows).
    void Activate();
    // Whether no modal window blocks input to this window.
    bool IsInputAllowed() const;
    void UpdateCursorUnderMouse();
    KPoint GetWindowMousePosition() const;
    uint8_t GetModifierKeys() const;
    // Moves the mouse to a point of this control's window.
    void SetMousePosition(KPoint point);
    void EndHover();
    void OnCaptureLost();
    // A close request from the system.
    virtual void Close();
    // Files dropped from the system onto this window; true when accepted.
    bool DispatchDroppedFiles(const std::vector<KString>& paths);
    // Files dropped onto this control: non-zero when accepted (the base asks
    // its parent).
    virtual int32_t AcceptFiles(const std::vector<KString>& paths);
    // The window's display scale changed from oldScale to newScale.
    void RescaleForDpi(double oldScale, double newScale);
    // The native window was resized by the system to width x height.
    void OnNativeResize(int32_t width, int32_t height);
    // A style metric of the window's style (16: double-tap distance, 150:
    // two-finger-tap distance, in pixels).
    int32_t GetStyleMetric(int32_t metric) const;

    // ---- painting entries (gui/controls/KControlPainting.cpp)
    // Any thread: records a change of a part of the control (clipped in place
    // to its visible rectangle); the next flush hands it to the system.
    virtual void Invalidate();
    void InvalidateRect(KRect& rect);
    bool AddDirtyRect(const KRect& rect);
    void AddWholeDirtyRect();
    // GUI thread, on a window: the pending region to the window system.
    void FlushDirtyRegion();
    // Flushes the control's window and repaints it now.
    void UpdateNow();
    // The paint pass of a window's control tree (only the window system's
    // PaintWindow calls it).
    void PerformPaintDispatch();
    // Moves dirty rectangles into paint rectangles down the tree; extra (in
    // this control's coordinates) joins this control's paint rectangle.
    void PropagateDirtyRegion(const KRect* extra);
    // Paints every visible control of the subtree that takes part in the pass.
    void UpdatePaintTree();
    // A new painter for this window; with a GL drawer holding a context, the
    // window's OpenGL set-up. False when OpenGL is not usable.
    bool SetUpWindowPainter(KDrawerOpenGL* drawer);
    // The control's picture, drawn in its own coordinates and clipped to what
    // is repainted. The base paints nothing.
    virtual bool Paint(KDrawer& drawer);

private:
    uint8_t state_[12] = {};
    int8_t sortIndex_ = 0;
    KControlTagSlots tagSlots_;
    KString name_;
    KWindowsModule* module_ = nullptr;
    KStyle* style_ = nullptr;
    std::unique_ptr<KWindowPainter> painter_;
    std::vector<KControl*> children_;  // owned
    KControl* window_ = nullptr;
    KControl* parent_ = nullptr;
    KControl* ownerWindow_ = nullptr;
    KPoint position_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t minWidth_ = 0;
    int32_t minHeight_ = 0;
    int32_t maxWidth_ = 0x7FFFFFFF;
    int32_t maxHeight_ = 0x7FFFFFFF;
    KPoint windowPosition_;
    KRect visibleRect_ = KRect::Empty();
    KString caption_;
    int32_t endResult_ = 0;
    KControl* hoveredChild_ = nullptr;
    KControl* focusedControl_ = nullptr;
    KControl* capturePath_ = nullptr;
};
