#pragma once
// KGraphEditor: the control that shows graphs (KGraph.h) over a grid with
// axis labels and lets the user zoom and scroll the visible part of the data
// area: two zoomers (one per axis, below and right of the plot) hold the
// view; the wheel, Alt gestures and the arrow keys move them.
//
// Coordinates. The plot rectangle is inclusive, in the control's own frame.
// The view is four relative positions 0..1 of the data area (x start, x end,
// y start at the bottom, y end at the top); a data value on an axis is
// minimum + (maximum - minimum) x position, for three ranges: x, left y and
// right y. Y grows upwards: relative y maps to plot.bottom - (y - y start) x
// (plot.bottom - plot.top) / (y end - y start).
//
// Its operations live in files by concern:
//   KGraphEditor.cpp         construction, graph list, view, layout, snapping
//   KGraphEditorPaint.cpp    the paint pass, hint and label boxes
//   KGraphEditorInput.cpp    gestures, wheel, keys, cursors
//   KGraphEditorState.cpp    help, window state, KGraphView::Store
#include "gui/controls/KControl.h"
#include "gui/graphs/KGraph.h"
#include "gui/graphs/editor/KGraphView.h"
#include "gui/graphs/scales/KAxisLabelFormatters.h"

#include <cstdint>
#include <vector>

class KDrawer;
class KFont;
class KLock;
class KScale;
class KZoomer;

class KGraphEditor;
class KLayout;

// A new corner layout (the bottom and the right strip of the owner's client
// area) in the owner's layout list.
KLayout* MakeCornerLayout(KControl* owner);

// The text of the data pair (x, y) under the mouse.
using KHintFormatter = KString& (*)(KString& out, const KGraphEditor* editor, const double* xy);

// A value in seconds as a time text ("0 ms", "12.5 ms", "1500 ms").
KString& FormatTimeLabel(KString& out, const KGraphEditor* editor, double value);

// A double the owner keeps, or the holder's own one, with a changed mark.
class KValueReference {
public:
    explicit KValueReference(double initial) : own_(initial) {}
    KValueReference(const KValueReference&) = delete;
    KValueReference& operator=(const KValueReference&) = delete;
    double Get() const { return *value_; }
    void Set(double value) {
        *value_ = value;
        changed_ = true;
    }
    // null: back to the own storage.
    void Bind(double* outside) {
        double* to = outside ? outside : &own_;
        if (to != value_) changed_ = true;
        value_ = to;
    }
    bool IsBound() const { return value_ != &own_; }
    bool Changed() const { return changed_; }
    void ClearChanged() { changed_ = false; }

private:
    double own_;
    double* value_ = &own_;
    bool changed_ = true;
};

// Two events the editor fires: after a reset, and while its sub-windows are
// documented for the manual.
class KGraphEditorBase : public KControl {
public:
    KGraphEditorBase(KControl* parent, const KString& name) : KControl(parent, name) {}
    // The control's reset, then OnReset with the editor as sender.
    void Reset() override;
    // Runs OnWriteSubWindowHelp; true when a handler ran.
    virtual bool WriteSubWindowHelp(KManualWriter& writer);
    void DocumentSubWindows(KManualWriter& writer) override { WriteSubWindowHelp(writer); }

    KEvent<KControlEventArgs> OnReset;
    KEvent<KManualEventArgs> OnWriteSubWindowHelp;
};

class KGraphEditor : public KGraphEditorBase {
public:
    // ---- display flags
    static constexpr uint8_t kRectangleZoomRunning = 0x01;
    static constexpr uint8_t kPanRunning = 0x02;
    static constexpr uint8_t kZoomX = 0x04;
    static constexpr uint8_t kZoomY = 0x08;
    static constexpr uint8_t kXLabels = 0x10;
    static constexpr uint8_t kLeftLabels = 0x20;
    static constexpr uint8_t kRightLabels = 0x40;
    static constexpr uint8_t kLeftLabelsFollowView = 0x80;
    // ---- axis flags
    static constexpr uint8_t kRightLabelsFollowView = 0x01;
    static constexpr uint8_t kXGrid = 0x02;
    static constexpr uint8_t kYGrid = 0x04;
    static constexpr uint8_t kAxisLines = 0x08;
    static constexpr uint8_t kRisingDiagonal = 0x10;
    static constexpr uint8_t kFallingDiagonal = 0x20;
    static constexpr uint8_t kValueHint = 0x40;
    static constexpr uint8_t kVerticalCrosshair = 0x80;
    // ---- crosshair flags
    static constexpr uint8_t kHorizontalCrosshair = 0x01;

    static constexpr int32_t kUnsetHintPosition = 0x7FFFFFFF;

    KGraphEditor(KControl* parent, const KString& name);
    // Every listed graph loses its owner and overlay pointer; none is deleted.
    ~KGraphEditor() override;

    // ---- graphs
    // Appends the graph; with fit, the first graph sets the editor's ranges.
    void AddGraph(KGraph* graph, bool fit);
    int32_t GraphCount() const { return static_cast<int32_t>(graphs_.size()); }
    KGraph* Graph(int32_t index) const { return graphs_[static_cast<size_t>(index)]; }

    // ---- control operations
    void GetContentSize(KSize& size) override;
    uint8_t GetResizableFlags() override { return 3; }
    void UpdateRectangles() override;
    void PaintContent(KDrawer& drawer) override;
    void WriteHelpInfo(KXmlNode& node) override;
    bool IsInteractive() const override { return true; }
    void Reset() override;
    bool WriteSubWindowHelp(KManualWriter& writer) override;
    int32_t OnEvent(KInputEvent& event) override;
    int32_t GetCursorAt(KPoint point, KCursorImage*& extra) override;
    bool SaveWindowState(KXmlNode& node) override;
    void LoadWindowState(KXmlNode& node) override;
    // Invalidates, then lays the plot out again.
    void Refresh();

    // ---- formatters (null restores the default)
    void SetXLabelFormatter(KLabelFormatter formatter);
    void SetLeftYLabelFormatter(KLabelFormatter formatter);
    void SetRightYLabelFormatter(KLabelFormatter formatter);
    void SetHintFormatter(KHintFormatter formatter);
    KString FormatXValue(double value) const;
    KString FormatYValue(double value) const;
    KString FormatRightYValue(double value) const;
    // The x text, a line feed, the left y text.
    static KString& DefaultHintText(KString& out, const KGraphEditor* editor, const double* xy);

    // A hint for this paint only (graphs call it from their Paint).
    void SetHint(const KString& text, uint32_t colour);
    const KString& GetHintText() const { return hintText_; }

    // The nearest grid line of the last paint (0 and 1 included), the larger
    // at a tie; the value itself when the last paint drew no scale grid.
    double SnapX(double x);
    double SnapY(double y);

    // Points the view at an outside record and the zoom locks at its LX, LY.
    void BindViewRange(KGraphView& view);
    // No zooming, no axis lines, no labels.
    void SetPlainDisplay();

    // One zoom step around a point (own coordinates); axes: 1 x, 2 y.
    void ZoomInAt(KPoint point, int32_t axes);
    void ZoomOutAt(KPoint point, int32_t axes);
    // The view from the zoomers, a refresh and every graph's OnViewChanged.
    void SyncViewFromZoomers();

    // ---- geometry and view
    const KRect& GetPlotRect() const { return plot_; }
    const KRect& GetFrameRectOfPlot() const { return frame_; }
    const KRect& GetOverlayRect() const { return overlayRect_; }
    double ViewXStart() const { return xStart_.Get(); }
    double ViewXEnd() const { return xEnd_.Get(); }
    double ViewYStart() const { return yStart_.Get(); }
    double ViewYEnd() const { return yEnd_.Get(); }
    KValueReference& ViewReference(int32_t index);
    // Relative positions to pixels and back.
    double RelativeToPixelX(double x) const;
    double RelativeToPixelY(double y) const;
    double PixelToRelativeX(double px) const;
    double PixelToRelativeY(double py) const;
    KZoomer* GetXZoomer() const { return xZoomer_; }
    KZoomer* GetYZoomer() const { return yZoomer_; }
    KPoint GetLastMousePosition() const { return mouse_; }
    int32_t GetSnapCount(bool y) const { return static_cast<int32_t>((y ? ySnap_ : xSnap_).size()); }

    // ---- shared painting
    // The hint box near the mouse (position x kUnsetHintPosition) or at the
    // position, kept inside the plot. A colour with alpha 0 becomes the
    // contrast colour of style colour 1 and is written back.
    void PaintHint(KDrawer& drawer, const KString& text, uint32_t& colour, KPoint position);
    // Outline, shaded fill, then the text top left.
    static void PaintLabelBox(KDrawer& drawer, const KString& text, uint32_t textColour, uint32_t boxColour,
                              KFont* font, const KRect& rect);
    // The hint's placement near a point, the offset of 20 style units per axis when asked.
    KRect PlaceLabelBox(KDrawer& drawer, KPoint point, KSize size, bool offsetX, bool offsetY) const;
    // Normalises rect in place, fills it shaded in the style colour, then outlines it.
    static void PaintSelectionRect(KDrawer& drawer, KRect& rect, int32_t colourIndex);
    // The brightest colour of the same hue for a dark colour, black for a bright one.
    static uint32_t ContrastColor(uint32_t colour);

    // ---- settings, set directly by the code that builds the editor
    uint8_t displayFlags = 0xBC;
    uint8_t axisFlags = 0x0F;
    uint8_t crosshairFlags = 0;
    double xRange[2] = {0.0, 1.0};
    double leftYRange[2] = {0.0, 1.0};
    double rightYRange[2] = {0.0, 1.0};
    KScale* xScale = nullptr;
    KScale* leftYScale = nullptr;
    KScale* rightYScale = nullptr;
    KScale* xOverrideScale = nullptr;
    KScale* leftYOverrideScale = nullptr;
    KScale* rightYOverrideScale = nullptr;
    KLock* paintLock = nullptr;
    int32_t xLabelSpacing = 60;
    int32_t yLabelSpacing = 30;
    int32_t xMinorDivisions = 4;
    int32_t yMinorDivisions = 4;
    uint32_t labelColor = 0;
    uint32_t gridColor = 0;
    uint32_t hintColor = 0xFFFFFFFFu;
    KPoint hintPosition{kUnsetHintPosition, kUnsetHintPosition};

    KEvent<KControlEventArgs> OnBeforePaint;

private:
    friend class KGraph;
    struct Margins {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };
    Margins ComputeMargins() const;
    void UpdatePlotRect();
    void RemoveGraph(KGraph* graph);
    void SetZoomersFromView();
    void NotifyGraphsOfView();
    void OnZoomerChange(const KControlEventArgs& args);
    double Snap(std::vector<double>& list, bool& sorted, double value);
    // One zoom step of a zoomer about z: in or out.
    void StepZoomer(KZoomer* zoomer, double z, bool in, bool force);
    // The relative position under a point (own coordinates).
    double MouseX(KPoint point) const { return PixelToRelativeX(point.x); }
    double MouseY(KPoint point) const { return PixelToRelativeY(point.y); }

    // painting (KGraphEditorPaint.cpp)
    struct PaintColours;
    void PaintAxes(KDrawer& drawer, const PaintColours& colours);
    bool PaintScaleAxis(KDrawer& drawer, const PaintColours& colours, int32_t axis);
    void PaintBuiltInX(KDrawer& drawer, const PaintColours& colours);
    void PaintBuiltInLeftY(KDrawer& drawer, const PaintColours& colours);
    void PaintBuiltInRightY(KDrawer& drawer, const PaintColours& colours);
    void PaintGraphs(KDrawer& drawer);
    KRect ControlRect() const;

    std::vector<KGraph*> graphs_;
    KRect plot_ = KRect::Empty();
    KRect frame_ = KRect::Empty();
    KRect overlayRect_ = KRect::Empty();
    KValueReference xStart_{0.0};
    KValueReference xEnd_{1.0};
    KValueReference yStart_{0.0};
    KValueReference yEnd_{1.0};
    KLabelFormatter xFormatter_ = FormatPercentLabel;
    KLabelFormatter leftFormatter_ = FormatPercentLabel;
    KLabelFormatter rightFormatter_ = FormatPercentLabel;
    KHintFormatter hintFormatter_ = DefaultHintText;
    KZoomer* xZoomer_ = nullptr;
    KZoomer* yZoomer_ = nullptr;
    std::vector<double> xSnap_;
    std::vector<double> ySnap_;
    bool xSnapSorted_ = false;
    bool ySnapSorted_ = false;
    double dragAnchor_[2] = {0.0, 0.0};
    double dragEnd_[2] = {0.0, 0.0};
    KPoint mouse_;
    KString hintText_;
    int32_t pixelSpacingX_ = 60;
    int32_t pixelSpacingY_ = 30;
};
