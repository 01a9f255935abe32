#pragma once
// KCustomPluginEditor: the root control of the product's editor. The editor
// builder (KEditorBuilder.h) fills it from the plug-in definition's image
// layout: a background image and image controls placed at rectangles in the
// background's design pixels (the pixels of its largest size variant). The
// editor's layout pass scales every rectangle by the content scale, the
// editor's width over the design width, or its height over the design
// height where the width's scale would cut the design's bottom off (a size a
// host gave): then the design is centred across the width. A user's resize
// keeps the design's aspect ratio.
//
// Threads: the GUI thread only.
#include "core/events/KEvent.h"
#include "gui/controls/editor/KPluginEditorControl.h"
#include "gui/drawing/images/KImageLibrary.h"
#include "plugin/parameters/base/KParameterEvents.h"
#include "plugin/product/editor/KEditorActions.h"
#include "plugin/product/editor/KEditorAnalyzers.h"
#include "plugin/product/editor/KModelMeterFeeds.h"
#include "plugin/product/editor/KMultiParameterControls.h"

#include <cstdint>
#include <memory>
#include <vector>

class CustomPlugin;
class KMeterContainer;
class KMeterFactory;
class KTimeGraph;
class KTimeGraphMeterContainer;

// One placed control: its rectangle in design pixels (inclusive) and whether
// the layout pass gives it the content scale as its drawing scale.
struct KEditorLayoutItem {
    KControl* control = nullptr;  // a child of the editor, not owned here
    bool scaled = false;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;
};

class KCustomPluginEditor : public KPluginEditorControl, private KEditorActionRunner {
public:
    KCustomPluginEditor(KControl* parent, const KString& name, CustomPlugin& plugin);
    ~KCustomPluginEditor() override;

    CustomPlugin& Plugin() const { return plugin_; }

    // --- what the builder writes ------------------------------------------------
    KImageSet& Background() { return background_; }
    // The pixel size of the largest background variant; (0, 0) without one.
    KSize GetDesignSize() const;
    int32_t GetBottomStretch() const { return bottomStretch_; }
    void SetBottomStretch(int32_t rows) { bottomStretch_ = rows; }
    uint32_t GetBottomColor() const { return bottomColor_; }
    void SetBottomColor(uint32_t colour) { bottomColor_ = colour; }
    double GetDrawingScaleX() const { return drawingScaleX_; }
    double GetDrawingScaleY() const { return drawingScaleY_; }
    void SetDrawingScale(double x, double y) {
        drawingScaleX_ = x;
        drawingScaleY_ = y;
    }
    std::vector<KEditorLayoutItem>& LayoutTable() { return layout_; }
    void SetResizingBorderSize(int32_t size) { resizingBorder_ = static_cast<int8_t>(size); }
    // The editor-side bookkeeping of the multiparameters' controls.
    KMultiParameterControls& MultiControls() { return multiControls_; }
    // The analyzers and tuners the layout placed, by source.
    KEditorAnalyzers& Analyzers() { return analyzers_; }
    KEditorActionTable& Actions() { return actions_; }
    // What a module's meter feeds are made with and attached to while the
    // editor is open: the editor's factory, and the container that registers
    // a feed's objects with the module's meter display (one per display).
    KMeterFactory& MeterFactory() const;
    KMeterContainer& MeterContainer(KTimeGraph& display);
    // The models' meter feeds, attached while the editor is open.
    const KModelMeterFeeds& ModelMeters() const { return modelMeters_; }
    // The images the controls are read from (null: the global library).
    KImageLibrary* GetImageLibrary() const { return images_; }
    void SetImageLibrary(KImageLibrary* library) { images_ = library; }

    double GetContentScale() const { return contentScale_; }
    const KRect& GetContentRect() const { return contentRect_; }

    // --- KControl ------------------------------------------------------------------
    uint8_t GetResizableFlags() override { return 3; }
    // The layout pass: stores the size (before the style's zoom) in the
    // plug-in, fixes a non-resizable editor at the background's drawn size,
    // then places every layout item at its rectangle times the content scale.
    void UpdateRectangles() override;
    // The background: stretched over the content rectangle, its bottom rows
    // stretched or the bottom colour below it when the window is taller.
    void PaintContent(KDrawer& drawer) override;
    KRect ConstrainResizeSize(const KRect& proposed) override;
    int32_t GetResizeBorderWidth() const override;

    // The design's aspect ratio kept: the height follows the width when the
    // design is at least as wide as high, the width follows the height
    // otherwise (integer arithmetic). Without a background the proposed size.
    KSize ConstrainSize(KSize proposed) const;
    // The largest size of the design's aspect ratio inside a box (the box
    // without a background).
    KSize FitInside(KSize box) const;
    // The size at the design's aspect (ConstrainSize); one too large for the
    // room on the screen becomes the largest of the design's aspect inside
    // that room, never below the minimal size.
    KSize FitSizeToScreen(KSize size) override;

    // --- actions --------------------------------------------------------------------
    // Posted by the "gui" control; the handler runs from the GUI queue, so the
    // clicked control is off the stack when it is deleted. The next variant
    // is stored and the plug-in builds the controls again.
    void PostGuiVariantSwitch();
    void SwitchGuiVariant(const KEventPayload&);
    void OpenHelpLink();
    void OpenSupportMail();
    // Ctrl: save a settings file; Alt: load one; otherwise the A/B copy.
    // An error is shown in a message box.
    void OnCopyClick(uint8_t modifiers);
    void OnTitleEnableChanged();
    void OnTitleEnableParameterChanged(const KParameterEvent&) { OnTitleEnableChanged(); }
    // A new bypass state shows or hides the controls that hide on bypass.
    void OnBypassChanged(const KParameterEvent&);
    // A multiparameter shown by a "menu" control changed elsewhere (the
    // host, a preset, undo): its list shows the entry of the new value.
    // A multiparameter's Value (shown by a menu), Enabled or Visible changed
    // (a host, a link): its controls follow.
    void OnMultiParameterChanged(const KParameterEvent& event);
    // The settings menu over the editor (a right click on its free area, the
    // "menu" control).
    void OpenSettingsMenu();
    void OnRightClick(const KMouseEventArgs&);

private:
    // Drops the controls' bookkeeping and the controls themselves.
    void RemoveControls();
    // What the action table asks: a control's action run; a KException is
    // shown in an error box over the editor and goes no further.
    void RunAction(const KEditorActionRecord& record, bool fromChange) override;

    // PaintContent's own drawing of the background.
    void PaintBackground(KDrawer& drawer);

    CustomPlugin& plugin_;
    KImageSet background_;
    // The background as the software drawer paints it at the editor's size,
    // with what it was painted from: a change under a meter then copies its
    // part instead of stretching the artwork again. Kept only when the
    // picture does not depend on what was beneath it (usable).
    struct BackgroundPicture {
        KBitmap picture;
        bool usable = false;
        KSize size{0, 0};
        KRect content = KRect::Empty();
        const void* source = nullptr;
        KSize sourceSize{0, 0};
        uint32_t bottomColor = 0;
        int32_t bottomStretch = 0;
    };
    BackgroundPicture backgroundPicture_;
    KImageLibrary* images_ = nullptr;
    int32_t bottomStretch_ = 0;
    uint32_t bottomColor_ = 0;
    KEvent<KEventPayload> variantSwitch_;
    std::vector<KEditorLayoutItem> layout_;
    KMultiParameterControls multiControls_;
    KEditorAnalyzers analyzers_;
    KEditorActionTable actions_{*this};
    std::vector<std::unique_ptr<KTimeGraphMeterContainer>> meterContainers_;
    // After the containers: its feeds are disconnected before they go.
    KModelMeterFeeds modelMeters_;
    double drawingScaleX_ = 0.0;
    double drawingScaleY_ = 0.0;
    double contentScale_ = 1.0;
    KRect contentRect_ = KRect::Empty();
    int8_t resizingBorder_ = 0;
};
