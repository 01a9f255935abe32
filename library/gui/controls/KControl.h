#pragma once
// KControl: the base of every GUI element. A window is a control whose
// window pointer is itself; top-level windows are created with the GUI root
// object as parent and become their own windows, without a parent.
//
// The record holds twelve state bytes (their bits are named where they are
// used; StateBit reads any of them), sixteen tagged slots (where other
// layers keep their per-control records, the window system its native
// window record), the name, the module, the style of a window, the window
// painter, the tree links (parent, owned children, window, Tab ring), the
// geometry that measuring and placing own, the painting fields, caption and
// help, the attached items, the thirteen events, and the focus, hover,
// capture and ownership links of input dispatch.
//
// Its operations live in files by concern:
//   KControl.cpp              construction, tree, names, slots
//   KControlCopy.cpp          copies of controls (Clone and the copy constructor)
//   KControlTeardown.cpp      the destructor's steps, the side record
//   KControlLayout.cpp        measuring and placing, sizes, resizing
//   KControlState.cpp         visible, enabled, collapsed, caption, style access
//   KControlDispatch.cpp      the input path through the tree, hit testing
//   KControlInput.cpp         focus, hover, capture, cursors, drag and drop
//   KControlWindow.cpp        top-level windows: create, show, modal, close
//   KControlWindowState.cpp   the stored state of windows and presets
//   KControlHelp.cpp          help texts and the help bubble
//   KControlPainting.cpp      dirty rectangles and the paint pass
#include "core/events/KEventReceiver.h"
#include "core/text/strings/KString.h"
#include "gui/controls/KControlEvents.h"
#include "gui/controls/KControlPaintState.h"
#include "gui/controls/KControlSideRecord.h"
#include "gui/controls/KControlTagSlots.h"
#include "gui/controls/KInputEvent.h"
#include "gui/drawing/KRect.h"
#include "gui/drawing/labels/KTextLabel.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

class KBitmap;
class KButton;
class KControl;
class KLabel;
class KRangedValue;
class KRotator;
class KDrawer;
class KDrawerOpenGL;
class KFont;
class KLayout;
class KManualWriter;
class KStyle;
class KStyleInterface;
class KWindowPainter;
class KWindowsModule;
class KXmlNode;

// An item attached to a control (a graph, a button line): owned by the
// control, told when the control was placed, and able to keep an on/off
// state in the control's state tree under its own name.
class KControlItem {
public:
    KControlItem() = default;
    virtual ~KControlItem() = default;
    // A copy for a copied owner: the same settings and label (shared until
    // changed), no handlers.
    virtual std::unique_ptr<KControlItem> Clone(KControl* newOwner) const;
    // Told after the owner was placed.
    virtual void OnOwnerPlaced() {}
    bool SaveState(KXmlNode& node) const;
    void LoadState(KXmlNode& node);

    KControl* owner = nullptr;
    uint32_t colour = 0;
    bool hasColour = false;
    // bit 0: its help joins the owner's help bubble; bit 5: it saves its on/off state.
    uint8_t flags = 0;
    KString name;
    KString help;
    uint8_t* onOff = nullptr;
    bool valueSet = false;

    // The manual: the item is documented while both are set.
    bool visible = true;
    bool inManual = true;
    // Its name in menus and its picture when no caption button shows it.
    KString text;
    KTextLabel label;
    // Fired while the owner's manual section is written (documentation runs only).
    KEvent<KManualEventArgs> DocumentEvent;
    // Records other layers keep for the item (the style keeps the caption
    // button it made for it here), and that button, or null.
    KTagSlotsN<8> attachments;
    KControl* captionButton = nullptr;
};

// The collapsed state a control uses: its own, or one shared by a ring of controls.
struct KCollapsedState {
    uint8_t collapsed = 0;
    KCollapsedState* inUse = nullptr;
    uint8_t stateSet = 0;
};

enum KControlType : int32_t {
    kControlTypeEmpty = 0,
    kControlTypeNoBackground = 1,
    kControlTypeWindow = 2,
    kControlTypePanel = 3,
    kControlTypeControl = 4,
    kControlTypeDisplay = 5,
    kControlTypeEditor = 6,
    kControlTypeStatic = 7,
    kControlTypeButton = 8,
    kControlTypeCaptionButton = 9,
    kControlTypeCheckBox = 10,
    kControlTypeTracker = 11,
    kControlTypeVerticalTracker = 12,
    kControlTypeRotator = 13,
    kControlTypeKnob = 14,
    kControlTypeHorizontalScrollBar = 15,
    kControlTypeVerticalScrollBar = 16,
    kControlTypeEdit = 17,
    kControlTypeSwitcher = 18,
    kControlTypeValue = 19,
    kControlTypeSelector = 20,
    kControlTypeProgressBar = 21,
    kControlTypeTabSet = 22,
    kControlTypeMenu = 23,
    kControlTypeMenuBar = 24,
};

class KControl;

// Enables or disables every control of the list.
void EnableControls(const std::vector<KControl*>& controls, bool enabled);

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

    // Writes the default name, state bytes, geometry and look.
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
    bool IsTabStop() const { return StateBit(1, 1); }
    bool IsShownWithResult() const { return StateBit(1, 2); }
    bool IsActiveWindow() const { return StateBit(1, 3); }
    bool ClosesOnEscape() const { return StateBit(1, 4); }
    bool IsClientControl() const { return StateBit(2, 1); }
    bool IsOverlay() const { return StateBit(4, 2); }
    bool IsPartOfParent() const { return StateBit(4, 6); }
    bool IsMouseTransparent() const { return StateBit(5, 3); }
    bool IsWholeWindowMode() const { return StateBit(6, 2); }
    bool KeepsInputWhileInactive() const { return StateBit(8, 6); }
    bool IsHovered() const { return StateBit(8, 3); }
    bool IsCreatedEmbedded() const { return StateBit(8, 6); }
    bool IsShownNonModal() const { return StateBit(8, 7); }
    bool IsEmbedded() const { return StateBit(9, 0); }
    bool IsResizableHorizontally() const { return StateBit(9, 3); }
    bool IsResizableVertically() const { return StateBit(9, 4); }
    bool ActivatesOnAnyMouse() const { return StateBit(10, 1); }
    bool ClosesOnDeactivation() const { return StateBit(10, 3); }
    bool AcceptsDroppedFiles() const { return StateBit(10, 5); }
    int8_t GetSortIndex() const { return sortIndex_; }
    void SetSortIndex(int8_t index) { sortIndex_ = index; }

    // ---- tagged slots (Set throws when all sixteen are taken)
    KControlTagSlots& TagSlots() { return tagSlots_; }
    const KControlTagSlots& TagSlots() const { return tagSlots_; }

    // ---- names
    const KString& GetName() const { return name_; }
    void SetName(const KString& name) { name_ = name; }
    // The names from the window down to this control joined with "_", each
    // cut to maxLength code units; empty names are left out.
    KString GetFullName(int32_t maxLength) const;

    // ---- tree
    KWindowsModule* GetModule() const { return module_; }
    void SetModule(KWindowsModule* module) { module_ = module; }
    KStyle* GetOwnStyle() const { return style_; }
    void SetOwnStyle(KStyle* style) { style_ = style; }
    KControl* GetWindow() const { return window_; }
    KControl* GetParent() const { return parent_; }
    bool IsTopLevel() const { return window_ == this; }
    bool HasFocus() const { return window_ && window_->focusedControl_ == this; }
    int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
    KControl* Child(int32_t index) const { return children_[static_cast<size_t>(index)]; }
    int32_t CountDescendants() const;
    // Stable, by sort index.
    void SortChildren();
    // Moves the control under another parent (null: it becomes its own window).
    void SetParent(KControl* parent);
    // Deletes the children from first on (from index 1 on, children marked
    // to survive stay); true when the window's focused control went with them.
    bool DeleteChildren(int32_t first);
    void SetWindowRecursive(KControl* window);
    KControl* BuildTabRing(KControl* previous);
    void LinkTabRing();
    KControl* GetTabNext() const { return tabNext_; }
    KControl* GetTabPrevious() const { return tabPrevious_; }
    bool PropagateAcceptFiles();
    void EndHover();
    void ClearHoverAndFocus();
    KControl* GetOwnerWindow() const { return ownerWindow_; }
    const std::vector<KControl*>& OwnedWindows() const { return ownedWindows_; }
    KWindowPainter* GetWindowPainter() const { return painter_.get(); }
    void SetWindowPainter(std::unique_ptr<KWindowPainter> painter);
    KControl* GetFocusedControl() const { return focusedControl_; }
    KControl* GetFocusPath() const { return focusPath_; }
    KControl* GetCapturePath() const { return capturePath_; }
    KControl* GetHoveredChild() const { return hoveredChild_; }
    KControl* GetAttachedLabel() const { return attachedLabel_; }
    void SetAttachedLabel(KControl* label) { attachedLabel_ = label; }
    const std::vector<KControl*>& DefaultButtons() const { return defaultButtons_; }
    void AddDefaultButton(KControl* button) { defaultButtons_.push_back(button); }

    // ---- geometry (pixels)
    KPoint GetPosition() const { return position_; }
    void SetPosition(KPoint position) { position_ = position; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    // Width and height as shown: a collapsed control keeps the larger of its
    // width and collapsed width, and its collapsed height.
    KSize GetEffectiveSize() const;
    KSize GetMinimalSize() const { return KSize{minWidth_, minHeight_}; }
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
    KSize GetMinimalClientSize() const { return minClientSize_; }
    void SetMinimalClientSize(KSize units) { minClientSize_ = units; }
    KSize GetCollapsedSize() const { return collapsedSize_; }
    void SetCollapsedSize(KSize size) { collapsedSize_ = size; }
    KPoint GetScrollOffset() const { return scrollOffset_; }
    void SetScrollOffset(KPoint offset) { scrollOffset_ = offset; }
    // The control's origin in its window's coordinates (0, 0 for a window),
    // as the last placing pass computed it.
    KPoint GetWindowPosition() const { return windowPosition_; }
    void SetWindowPosition(KPoint position) { windowPosition_ = position; }
    // The one rule that places a control in its parent, used alike by
    // layout, painting, dirty regions, clipping and hit testing. A position
    // counts from the parent's client origin (the top left of the client
    // rectangle its style gives it, before its layouts took their parts),
    // shifted by the control's scroll offset; an overlay control counts
    // from the parent's own origin without scrolling, and the client control
    // from the parent's own origin, with its scroll offset unless it ignores
    // it. (0, 0) for a window.
    KPoint GetOriginInParent() const;
    // The sum of the origins up to the window: the same as the window
    // position once the tree is placed, and right also before.
    KPoint GetOriginInWindow() const;
    const KRect& GetFrameRect() const { return frameRect_; }
    const KRect& GetClientRect() const { return clientRect_; }
    const KRect& GetStyleClientRect() const { return styleClientRect_; }
    // The part of the control not clipped by its ancestors (own coordinates).
    const KRect& GetVisibleRect() const { return visibleRect_; }
    void SetVisibleRect(const KRect& rect) { visibleRect_ = rect; }
    KPoint GetLayoutRatio() const { return layoutRatio_; }
    void SetLayoutRatio(KPoint ratio) { layoutRatio_ = ratio; }
    KPoint GetLayoutBorder() const { return layoutBorder_; }
    void SetLayoutBorder(KPoint border) { layoutBorder_ = border; }
    KPoint GetEffectiveBorder() const { return effectiveBorder_; }
    uint8_t GetPlacement() const { return placement_; }
    void SetPlacement(uint8_t placement) { placement_ = placement; }
    // The index of a "layoutplacement" name (0 for an unknown one).
    static uint8_t PlacementFromName(const KString& name);
    float GetPlasticScale() const { return plasticScale_; }
    void SetPlasticScale(float scale) { plasticScale_ = scale; }
    int32_t GetSpacing() const { return spacing_; }
    void SetSpacing(int32_t spacing) { spacing_ = spacing; }
    KControl* GetClientControl() const { return clientControl_; }
    // Makes a child the control that fills the client area (null: none).
    void SetClientControl(KControl* child);
    const std::vector<KLayout*>& Layouts() const { return layouts_; }
    KLayout* GetOwningLayout() const { return owningLayout_; }
    // Layout objects register themselves here.
    void AddLayout(KLayout* layout) { layouts_.push_back(layout); }
    void SetOwningLayout(KLayout* layout) { owningLayout_ = layout; }
    void MoveLayoutToFront(KLayout* layout);
    uint8_t GetResizeBorderCode() const { return resizeBorderCode_; }
    const KRect& GetResizeRect() const { return resizeRect_; }  // x, y, width, height

    // ---- layout
    void UpdateMinimalSize();
    virtual void ComputeLayoutBorder();
    virtual void AdjustMinimalSize(KSize& /*size*/) {}
    virtual void GetContentSize(KSize& size) { size = KSize{0, 0}; }
    virtual uint8_t GetResizableFlags();
    // Throws KException (NotImplemented): controls that are not plastic do
    // not implement it.
    virtual int32_t ComputePlasticSize(int32_t direction, int32_t value);
    virtual void UpdateRectangles();
    virtual void OnLayoutChanged(KSize /*before*/, KSize /*after*/) {}
    void UpdateTreeRectangles();
    void PlaceInRect(const KRect& rect);
    void RecalculateLayout();
    void InvalidateLayout();
    // The placing refresh after a state change.
    void RefreshLayout();
    // True when another call was running.
    bool UpdateNativeWindowRect();
    void SetSize(int32_t width, int32_t height);
    void RequestSize(int32_t width, int32_t height);
    void SetFixedSize(int32_t width, int32_t height);
    KSize GetScreenSize();
    virtual void StartResizing(KPoint point, uint8_t borderCode, int32_t captureArgument);
    void ComputeResizeRect(KPoint offset);
    virtual KRect ConstrainResizeSize(const KRect& proposed) { return proposed; }
    virtual int32_t GetResizeBorderWidth() const { return resizeBorderWidth_; }
    // The size a window's native window takes, asked before it is moved
    // there with the size the layout proposes (the base keeps it).
    virtual KSize AdjustNativeWindowSize(KSize proposed) { return proposed; }
    void DeleteLayouts();
    void PlasticAdaptSize(KSize& size);
    // True when the state file is missing or could not be read.
    bool LoadWindowStateFile();
    void ResetClientSizes();
    // Whether the minimal size is valid.
    bool IsMinimalSizeValid() const { return StateBit(3, 2); }

    // ---- visible, enabled, collapsed, caption
    bool SetVisible(bool visible);
    void SetEnabled(bool enabled);
    bool IsVisibleInTree() const;
    bool IsEnabledInTree() const;
    void SetCollapsedState(KCollapsedState& state);
    KCollapsedState& OwnCollapsedState() { return collapsed_; }
    bool IsCollapsed() const { return collapsed_.inUse->collapsed != 0; }
    void SetCollapsed(bool collapsed);
    // Joins another control's collapse ring (both then share this one's state).
    void ShareCollapsedStateWith(KControl* other);
    bool IsCollapsible() const { return StateBit(1, 5); }
    virtual void OnCollapsedChanged(KCollapsedState& /*state*/) {}
    virtual void Reset();
    void SetCaption(const KString& caption, int32_t captionType);
    const KString& GetCaption() const { return caption_; }
    int32_t GetCaptionType() const { return captionType_; }
    void SetCaptionType(int32_t type);
    KTextLabel GetCaptionObject() const;
    bool HasCaptionObject() const { return captionObject_ != nullptr; }
    int32_t GetControlType() const { return controlType_; }
    void SetControlType(int32_t type) { controlType_ = type; }
    int32_t GetFontIndex() const { return fontIndex_; }
    void SetFontIndex(int32_t index) { fontIndex_ = index; }
    uint8_t GetCaptionFlags() const { return captionFlags_; }
    void SetCaptionFlags(uint8_t flags) { captionFlags_ = flags; }
    void AttachItem(std::unique_ptr<KControlItem> item);
    const std::vector<std::unique_ptr<KControlItem>>& AttachedItems() const { return items_; }

    // ---- style
    KStyle* GetStyle() const;
    KStyleInterface* GetWindowStyle() const;
    void SetStyle(KStyle* style);
    void AdoptStyle(KControl* other);
    virtual void ReleaseStyleData();
    void ResetForStyleChange();
    KFont* GetFont() const;
    uint32_t GetStyleColor(int32_t index) const;
    uint32_t GetColorize() const { return colorize_; }
    // Look flags the style reads and sets: texts in upper case (bit 0) and
    // the control standing on an inverted background (bit 6).
    bool IsUpperCase() const { return (lookFlags_ & 1u) != 0; }
    void SetUpperCase(bool on) { lookFlags_ = static_cast<uint8_t>(on ? lookFlags_ | 1u : lookFlags_ & ~1u); }
    // Captions shown in upper case (bit 1).
    bool IsUpperCaseCaption() const { return (lookFlags_ & 2u) != 0; }
    void SetUpperCaseCaption(bool on) { lookFlags_ = static_cast<uint8_t>(on ? lookFlags_ | 2u : lookFlags_ & ~2u); }
    bool IsOnInvertedBackground() const { return (lookFlags_ & 0x40u) != 0; }
    void SetOnInvertedBackground(bool on) {
        lookFlags_ = static_cast<uint8_t>(on ? lookFlags_ | 0x40u : lookFlags_ & ~0x40u);
    }
    void SetColorize(uint32_t colour) { colorize_ = colour; }
    // Painting switches the style reads: the control's own inversion of the
    // colour set, window-border metrics as its borders, no style painting at
    // all (its owner paints it), and the resize grip of a window (on by default).
    bool IsInvertedByItself() const { return (paintFlags_ & kPaintOwnInvert) != 0; }
    void SetInvertedByItself(bool on) { SetPaintFlag(kPaintOwnInvert, on); }
    bool UsesMetricBorders() const { return (paintFlags_ & kPaintMetricBorder) != 0; }
    void SetUsesMetricBorders(bool on) { SetPaintFlag(kPaintMetricBorder, on); }
    bool IsExcludedFromStylePainting() const { return (paintFlags_ & kPaintExcluded) != 0; }
    void SetExcludedFromStylePainting(bool on) { SetPaintFlag(kPaintExcluded, on); }
    bool HasResizeGrip() const { return (paintFlags_ & kPaintGrip) != 0; }
    void SetResizeGrip(bool on) { SetPaintFlag(kPaintGrip, on); }
    int32_t GetInheritedControlType() const;
    // Value controls' alpha and colorize amount for the value and for the
    // selector (negative: the style's metric is taken instead).
    struct ValueLook {
        int16_t alpha = -1;
        int16_t colorize = -1;
        int16_t selectorAlpha = -1;
        int16_t selectorColorize = -1;
    };
    const ValueLook& GetValueLook() const { return valueLook_; }
    void SetValueLook(const ValueLook& look) { valueLook_ = look; }
    // The measured height alone (a collapse makes it be measured anew).
    void ResetHeightForCollapse() {
        height_ = 0;
        minHeight_ = 0;
    }
    virtual uint8_t GetPaintState() const;
    void NotifyHidden();
    void RescaleForDpi(double oldScale, double newScale);
    bool GetScreenshot(KBitmap& bitmap);
    // A style metric of the window's style (16: double-tap distance, 150:
    // two-finger-tap distance, in pixels).
    int32_t GetStyleMetric(int32_t metric) const;

    // ---- input dispatch
    int32_t DispatchEvent(KInputEvent& event);
    int32_t SendEvent(KInputEvent& event) { return DispatchEvent(event); }
    int32_t ForwardEvent(KControl* other, KInputEvent& event);
    int32_t HandleMouseEvent(KInputEvent& event, bool passToWindow);
    void TrackInputState(KInputEvent& event);
    int32_t FinishInputState(KInputEvent& event, int32_t result);
    KControl* FindChildAt(KPoint point, bool inputOnly) const;
    KControl* FindDeepestChildAt(KPoint point, bool inputOnly = true);
    KControl* FindNextSiblingAt(KPoint point, bool inputOnly) const;
    bool IsDisplayed() const;
    bool IsInputEnabled() const;
    virtual int32_t PreviewEvent(KControl* child, KInputEvent& event);
    virtual int32_t HandleResizeBorder(KInputEvent& event);
    virtual int32_t OnEvent(KInputEvent& event);
    uint8_t HitTestResizeBorder(KPoint point);
    bool IsResizable(bool both) const;
    void StartMoving(KPoint point);
    bool TrackWindowDrag(KPoint point, KInputEvent& event);
    bool FinishWindowDrag(KPoint point);

    // ---- focus, hover, capture, activation
    void SetFocus();
    bool IsFocusable() const;
    void FocusNext();
    void FocusPrevious();
    void UpdateHover(KPoint point, KControl* child);
    void StartHover();
    void OnCaptureLost();
    void TakeCapture();
    void ReleaseCapture();
    void Activate();
    bool IsInputAllowed() const;

    // ---- cursor
    void UpdateCursor(KPoint point);
    void UpdateCursorUnderMouse();
    virtual int32_t GetCursorAt(KPoint point, struct KCursorImage*& bitmap);

    // ---- drag and drop
    void StartDragDrop(const KString& dragData);
    void FinishDragDrop(KInputEvent& event);
    virtual bool CanAcceptDrop(KControl* source, const KString& dragData, KPoint point);
    virtual bool AcceptDrop(KControl* source, const KString& dragData, KPoint point);
    virtual void OnDragDropFinished(KControl* /*target*/, const KString& /*dragData*/, KPoint /*point*/,
                                    bool /*accepted*/) {}
    // Files dropped from the system onto this window; true when accepted.
    bool DispatchDroppedFiles(const std::vector<KString>& paths);
    // Files dropped onto this control: non-zero when accepted (the base asks
    // its parent).
    virtual int32_t AcceptFiles(const std::vector<KString>& paths);

    // ---- mouse position and keys
    uint8_t GetModifierKeys() const;
    KPoint GetWindowMousePosition() const;
    KPoint GetMousePosition() const;
    KPoint GetScreenMousePosition() const;
    KPoint SetMousePosition(KPoint point, KPoint fallback, bool keep);

    // ---- top-level windows
    void CreateWindow(KControl* owner, const KString& caption, bool appWindow, KPoint position, KSize size,
                      bool embedded);
    bool EnsureNativeWindow(bool appWindow, bool embedded);
    void SetOwner(KControl* owner);
    void SetHostWindow(uint64_t host);
    void DestroyWindow();
    int32_t ShowWindow();
    virtual int32_t ShowModal();
    virtual int32_t ShowNonModal();
    void PlaceNear(KControl* anchor, bool below);
    void SetWindowPositionClamped(KPoint point);
    void ApplyCollapsedSize(bool resize);
    void RepaintNow();
    bool IsWindowVisible() const;
    virtual bool QueryClose();
    // Closes the window when QueryClose agrees; inside a host's call the
    // question is asked non-modally and its "Yes" closes the window.
    void CloseWhenAgreed();
    virtual void OnCloseWindow();
    virtual void FireCloseEvent();
    // A close request (Escape, the caption, the system): result 2.
    virtual void Close();
    void CloseWindow();
    void EndModal(int32_t result);
    KControl* FindOpenOwnedWindow() const;
    void OnCollapseButton();
    void OnMinimizeButton();
    void OnMaximizeButton();
    void OnCloseButton();
    bool IsMaximized() const;
    bool CanMinimize() const;
    void Maximize();
    void Restore();
    int32_t GetEndResult() const { return endResult_; }
    void SetEndResult(int32_t result) { endResult_ = result; }
    // The native window was resized by the system to width x height.
    void OnNativeResize(int32_t width, int32_t height);

    // ---- stored state
    virtual bool SaveWindowState(KXmlNode& node);
    virtual void LoadWindowState(KXmlNode& node);
    virtual void ResetSavedState();
    int32_t SaveWindowStateFile();
    KString GetWindowStateFilePath() const;
    virtual bool SavePreset(KXmlNode& node);
    virtual bool LoadPreset(KXmlNode& node);

    // ---- description (gui/description/KControlProperties.cpp): applies one
    // element of a GUI description: the keys every control reads, then the
    // element's children through the type registry. Overrides call this first.
    virtual void ReadProperties(KXmlNode& node);

    // ---- help
    bool UsesParentHelp() const { return StateBit(6, 4); }
    bool ShowsHelp() const { return (captionFlags_ & 0x08) != 0; }
    void SetHelp(const KString& help);
    const KString& GetHelp() const { return help_; }
    virtual void WriteHelpInfo(KXmlNode& node);
    static void ShowHelpBubble(KWindowsModule* module, int32_t flags, KControl* control);
    // The bubble's rich text; empty when the control has no help to show.
    static KString HelpBubbleMarkup(KWindowsModule* module, int32_t flags, KControl* control);
    static KString CollectPartHelp(KWindowsModule* module, int32_t flags, KControl* control);
    // The one-entry "Help" context menu over the control; choosing "Help"
    // (value 2) shows the control's help bubble. Inside a host's call the
    // menu is non-modal and the bubble comes when it closes.
    static void ShowHelpMenu(KControl* control);

    // ---- manual (gui/manual/): documentation flags and the documentation run
    // The control gets a section of its own in the manual.
    bool IsHelpRoot() const { return (manualFlags_ & kManualHelpRoot) != 0; }
    void SetHelpRoot(bool on) { SetManualFlag(kManualHelpRoot, on); }
    // The manual documents the control (default on).
    bool IsInManual() const { return (manualFlags_ & kManualInManual) != 0; }
    void SetInManual(bool on) { SetManualFlag(kManualInManual, on); }
    // A part of a window's caption bar: never documented.
    bool IsCaptionBarControl() const { return (manualFlags_ & kManualCaptionBar) != 0; }
    void SetCaptionBarControl(bool on) { SetManualFlag(kManualCaptionBar, on); }
    // The root of a plug-in editor: its manual title is the module's name.
    bool IsPluginEditorRoot() const { return (manualFlags_ & kManualEditorRoot) != 0; }
    void SetPluginEditorRoot(bool on) { SetManualFlag(kManualEditorRoot, on); }
    // The manual visits the control's items and children (state byte 6 bit 6).
    bool DocumentsChildren() const { return StateBit(6, 6); }
    bool ShowsSubControlHelp() const { return StateBit(7, 0); }
    bool EnablesSubControls() const { return StateBit(8, 1); }
    // Lets the children take input (on by default) or keeps it from them
    // while the control itself stays enabled; the control is measured again
    // (its caption buttons follow).
    void SetEnablesSubControls(bool on);
    // Writes the control and its documented subtree as HTML.
    void WriteManualSection(KManualWriter& writer, const KString& titleHint, bool always);
    void WriteBareManualSection(KManualWriter& writer, bool& divisionOpen, const KString& title);
    // Whether any descendant (not the control itself) has a help text.
    bool HasHelpInSubtree() const;
    // Opens and documents the control's own sub-windows (the base has none).
    virtual void DocumentSubWindows(KManualWriter& writer);
    // Documents this window: its screenshot, then its section. mode 0 (or
    // negative at depth 0) a section of its own, else a nested one. A title
    // "#" is always written; another (empty: the name) only once per run.
    void DocumentWindow(KManualWriter& writer, const KString& title, int32_t mode, bool always);
    // Shows this window, documents it and closes it again.
    void DocumentSubWindow(KManualWriter& writer, const KString& title, int32_t mode);
    // The picture of the control cut out of the writer's screenshot, saved in
    // the images folder: the attributes of an HTML img element ("" when the
    // writer has no screenshot).
    KString SaveManualImage(KManualWriter& writer, const KString& prefix);
    KString SaveManualItemImage(KControlItem& item, KManualWriter& writer, const KString& prefix);
    // The caption bar's right-button release: with Ctrl and Shift a numbered
    // screenshot of the window; with Alt as well its control structure file.
    static void OnCaptionClick(KControl* window);
    // "ControlStructure_" + name + ".xml" in the temporary folder.
    static void WriteControlStructureFile(KControl* window);

    // ---- dialog helpers (gui/controls/standard/KDialogHelpers.cpp)
    // A button (owned by this control) ending the window with modalValue,
    // added to this control's last layout.
    KButton* AddDialogButton(const KTextLabel& caption, int32_t modalValue, bool makeDefault);
    // A bottom row "Ok" (1) and "Cancel" (2); defaultButton 0 makes Ok the
    // default, 1 Cancel, anything else neither. Returns Cancel.
    KButton* AddOkCancelButtons(int32_t defaultButton, KButton** ok, const KTextLabel& okCaption,
                                const KTextLabel& cancelCaption);
    KButton* AddCloseButton(const KTextLabel& caption);
    // A label named after control + "Label" before it in the last layout
    // (a two-column grid when there is none); it follows the control's
    // visibility and enabled state.
    KLabel* AddLabelFor(const KTextLabel& caption, KControl* control);
    KRotator* AddRotator(const KTextLabel& caption, const KString& name, KRangedValue* value, int32_t option);
    // A knob with a caption made from text in this control's last layout
    // (which must exist: without one the knob is made and left unplaced).
    KRotator* AddRotatorToLayout(const char* caption, const KString& name, KRangedValue* value, int32_t option);

    // ---- other operations of the table
    virtual bool IsInteractive() const { return false; }
    virtual void Trigger(int32_t /*argument*/) {}

    // ---- copies and teardown (KControlCopy.cpp, KControlTeardown.cpp)
    // A new control of this one's class with its settings, under parent (null
    // or the GUI root: a window of its own). The copy owns what it holds:
    // copies of the children (and so of a list's scroll bar), the caption
    // object, the side record, the layouts (placing the copied children) and
    // the tagged objects that can be copied; its events start without
    // handlers and its focus, hover, capture, Tab and owner links empty. Every
    // class that can be copied answers its own Clone from a copy constructor
    // (`KControl(const KControl&, KControl* parent)` and its own part); the
    // base throws KException for a derived class that has none.
    virtual KControl* Clone(KControl* parent) const;
    // Told on every child when the parent's teardown starts, before anything
    // of the parent is released.
    virtual void OnParentDestroying() {}
    // The side record, made on first use; null until then for Find.
    KControlSideRecord& SideRecord();
    KControlSideRecord* FindSideRecord() const { return sideRecord_.get(); }
    // Watches teardowns (diagnostics, tests): told of each of the 24 steps of
    // every control's teardown as the step begins. Null: nobody (the default).
    class TeardownObserver {
    public:
        virtual ~TeardownObserver() = default;
        virtual void OnTeardownStep(const KControl& control, int32_t step) = 0;
    };
    static void SetTeardownObserver(TeardownObserver* observer);

protected:
    // The copy constructor behind Clone (see there); parent as in Clone.
    KControl(const KControl& source, KControl* parent);
    // The copy's counterpart of a control in the source's subtree (the
    // source itself gives this copy), or null for a control outside it.
    // Derived copy constructors rebind their pointers to children with it.
    KControl* CopiedCounterpart(const KControl& source, const KControl* inSource) const;
    // Clone's body for a class with a copy constructor of its own: a class
    // derived from it without one is refused, not cut down to T.
    template <class T>
    static KControl* CopyOf(const T& self, KControl* parent) {
        if (typeid(self) != typeid(T)) ThrowCannotCopy();
        return new T(self, parent);
    }
    [[noreturn]] static void ThrowCannotCopy();

public:
    // ---- painting entries (gui/controls/KControlPainting.cpp)
    // Any thread: records a change of a part of the control (clipped in place
    // to its visible rectangle); the next flush hands it to the system.
    virtual void Invalidate();
    virtual void Repaint() { Invalidate(); }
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
    // this control's coordinates: its share of what its parent repaints)
    // joins this control's paint rectangles.
    void PropagateDirtyRegion(const KPaintRegion* extra);
    // Paints every visible control of the subtree that takes part in the pass.
    void UpdatePaintTree();
    // A new painter for this window; with a GL drawer holding a context, the
    // window's OpenGL set-up. False when OpenGL is not usable.
    bool SetUpWindowPainter(KDrawerOpenGL* drawer);
    // The control's picture, drawn in its own coordinates and clipped to what
    // is repainted. The base has the style paint it.
    virtual bool Paint(KDrawer& drawer);
    virtual void PaintContent(KDrawer& /*drawer*/) {}
    // Whether a change of the control (on a window: of any of its controls)
    // waits for the next paint pass.
    bool HasDirtyRegion() const;

    // ---- events
    KEvent<KMouseEventArgs> ClickEvent;
    KEvent<KMouseEventArgs> RightClickEvent;
    KEvent<KMouseEventArgs> MiddleClickEvent;
    KEvent<KMouseEventArgs> LeftDownEvent;
    KEvent<KMouseEventArgs> DoubleClickEvent;
    KEvent<KMouseEventArgs> RightDoubleClickEvent;
    KEvent<KMouseEventArgs> MiddleDoubleClickEvent;
    KEvent<KControlEventArgs> CollapseEvent;
    KEvent<KControlEventArgs> ChangeEvent;
    KEvent<KControlEventArgs> CloseEvent;
    KEvent<KControlEventArgs> DestroyEvent;
    KEvent<KInputFilterArgs> InputFilterEvent;
    KShortcutEvent ShortcutEvent;

private:
    friend class KDetachedControl;
    // The painter records changes in the paint state.
    friend class KWindowPainter;
    void NoteTeardownStep(int32_t step) const;
    void LeaveCollapseRing();
    void CopyLayoutsFrom(const KControl& source);
    void ResetFocusState();
    // Removes the entries of the subtree's controls from this window's default-button list.
    void DropDefaultButtonsIn(const KControl* subtree);
    void ClearCaptureUpwards();
    void PostMouseEvent(KEvent<KMouseEventArgs>& event, KPoint point);
    void PressRepaint();
    bool PointInOwnRect(KPoint windowPoint) const;
    void MoveFocusOffPath();
    int32_t DispatchMouse(KInputEvent& event);
    int32_t DispatchCommonTail(KInputEvent& event, int32_t result);
    void ApplyCollapsedValue(KCollapsedState& state, bool early);
    // The control becomes its own window: window state bits, type and caption type.
    void TakeWindowRole();
    // Focus to the next focusable control along a Tab ring link (back to this one when none is).
    void FocusAlong(KControl* KControl::*link);
    static constexpr uint8_t kManualHelpRoot = 0x01;
    static constexpr uint8_t kManualInManual = 0x02;
    static constexpr uint8_t kManualCaptionBar = 0x04;
    static constexpr uint8_t kManualEditorRoot = 0x08;
    void SetManualFlag(uint8_t flag, bool on) {
        manualFlags_ = static_cast<uint8_t>(on ? manualFlags_ | flag : manualFlags_ & ~flag);
    }

    uint8_t state_[12] = {};
    int8_t sortIndex_ = 0;
    KControlTagSlots tagSlots_;
    KString name_;
    KWindowsModule* module_ = nullptr;
    KStyle* style_ = nullptr;
    std::unique_ptr<KWindowPainter> painter_;
    KControlPaintState paint_;
    std::vector<KControl*> children_;  // owned
    KControl* window_ = nullptr;
    std::vector<KControl*> defaultButtons_;
    KControl* parent_ = nullptr;
    KControl* tabNext_ = nullptr;
    KControl* tabPrevious_ = nullptr;
    std::unique_ptr<KControlSideRecord> sideRecord_;

    KPoint position_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t minWidth_ = 0;
    int32_t minHeight_ = 0;
    int32_t maxWidth_ = 0x7FFFFFFF;
    int32_t maxHeight_ = 0x7FFFFFFF;
    KSize minClientSize_;
    KSize collapsedSize_;
    KPoint scrollOffset_;
    KPoint windowPosition_;
    KRect frameRect_ = KRect::Empty();
    KRect clientRect_ = KRect::Empty();
    KRect styleClientRect_ = KRect::Empty();
    KRect visibleRect_ = KRect::Empty();
    float plasticScale_ = 1.0f;
    KCollapsedState collapsed_;
    std::atomic<int32_t> busy_{0};
    KControl* collapseRing_ = nullptr;
    int32_t spacing_ = 0;
    KPoint layoutRatio_{100, 100};
    KPoint layoutBorder_;
    KPoint effectiveBorder_;
    KControl* clientControl_ = nullptr;
    std::vector<KLayout*> layouts_;  // owned
    KLayout* owningLayout_ = nullptr;
    uint8_t placement_ = 1;

    KString caption_;
    std::unique_ptr<KTextLabel> captionObject_;
    int32_t captionType_ = 0;
    int32_t controlType_ = kControlTypeControl;
    uint8_t lookFlags_ = 0;
    int32_t fontIndex_ = 0;
    uint8_t captionFlags_ = 0x1F;
    uint32_t colorize_ = 0x00808080u;
    std::vector<std::unique_ptr<KControlItem>> items_;
    KString help_;
    uint8_t manualFlags_ = kManualInManual;
    static constexpr uint8_t kPaintOwnInvert = 0x01;
    static constexpr uint8_t kPaintMetricBorder = 0x02;
    static constexpr uint8_t kPaintExcluded = 0x04;
    static constexpr uint8_t kPaintGrip = 0x08;
    void SetPaintFlag(uint8_t flag, bool on) {
        paintFlags_ = static_cast<uint8_t>(on ? paintFlags_ | flag : paintFlags_ & ~flag);
    }
    uint8_t paintFlags_ = kPaintGrip;
    ValueLook valueLook_;

    KControl* focusedControl_ = nullptr;
    KControl* focusPath_ = nullptr;
    KControl* attachedLabel_ = nullptr;
    KControl* hoveredChild_ = nullptr;
    KControl* capturePath_ = nullptr;
    int32_t endResult_ = 0;
    KControl* ownerWindow_ = nullptr;
    std::vector<KControl*> ownedWindows_;

    uint8_t resizeBorderWidth_ = 24;
    uint8_t resizeBorderCode_ = 0;
    KRect resizeRect_{0, 0, 0, 0};
    KPoint grabPoint_;
};
