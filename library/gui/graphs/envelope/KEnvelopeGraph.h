#pragma once
// KEnvelopeGraph: the graph object that shows one KEnvelope inside a graph
// editor and lets the user edit it: points are selected, dragged, drawn and
// erased, segments get their curvature from a handle, points their corner
// smoothing from a bar, and a right click opens the envelope menu. The graph
// either owns its envelope (it makes one at construction) or shows one that
// somebody else owns (SetEnvelope with owns false).
//
// KEnvelopeSource is the narrow door through which envelope presets reach
// the envelope and its lock; the envelope editors hand the graph to their
// preset manager as the target.
//
// Coordinates: model values are the envelope's own X and Y; pixels are the
// editor's own frame (the event position minus the editor's window
// position). The view mapping is rebuilt on every view change; with graph
// flag bit 5 (6) the X (Y) mapping follows the editor's view, otherwise it
// spans the envelope's whole range.
//
// Locking: every access to the envelope's points and settings is made under
// the envelope's lock (shared for hit tests, painting and preset labels,
// exclusive for changes); the change notifications fire after the lock is
// released. GUI thread only.
//
// The operations live in files by concern:
//   KEnvelopeGraph.cpp          construction, envelope link, view mapping, grid, notifications
//   KEnvelopeGraphGeometry.cpp  handles, smoothing areas, pixel mapping, hit tests
//   KEnvelopeGraphPaint.cpp     painting
//   KEnvelopeGraphInput.cpp     mouse, wheel, keys, cursor, the context menu
//   KEnvelopeGraphDrawing.cpp   point insertion, deletion, freehand drawing and erasing
//   KEnvelopeGraphPresets.cpp   help, state, presets and the preview picture
#include "core/containers/KArray.h"
#include "core/locks/KCriticalSectionLock.h"
#include "dsp/envelopes/KEnvelope.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "gui/drawing/KDrawMode.h"
#include "gui/graphs/KGraph.h"
#include "gui/graphs/scales/KScale.h"

#include <cstdint>
#include <memory>
#include <vector>

class KControl;
class KDrawer;
class KEnvelopeGraph;
class KGraphEditor;
class KTextLabel;

// What the envelope presets need of their target.
class KEnvelopeSource {
public:
    virtual ~KEnvelopeSource() = default;
    // May be null.
    virtual KEnvelope* GetEnvelope() = 0;
    // The envelope's lock; null without an envelope (or when it has none).
    virtual KLock* GetEnvelopeLock() = 0;
    // Advances the change counter and fires the envelope's change event with
    // the source as sender; nothing without an envelope.
    virtual void NotifyEnvelopeChanged() = 0;
};

// The hint text of a point.
using KEnvelopeValueFormatter = KString& (*)(KString& out, KEnvelopeGraph& graph, const KEnvelopePoint& point);

// A model position (X, Y of the envelope).
struct KEnvelopeXY {
    double x = 0.0;
    double y = 0.0;
};

// The view mapping: model to editor pixels and back.
struct KEnvelopeViewMapping {
    double xOffset = 0.0;
    double xScale = 1.0;     // pixels per unit
    double xInvScale = 1.0;  // units per pixel
    double xOrigin = 0.0;    // pixel of the left edge
    double yOffset = 0.0;
    double yScale = -1.0;  // negative: Y grows upwards
    double yInvScale = -1.0;
    double yOrigin = 0.0;  // pixel of the bottom edge
    double xNorm = 1.0;    // 1 / (MaxX - MinX)
    double yNorm = 1.0;    // 1 / (MaxY - MinY)
    double minX = 0.0;     // the envelope's ranges at the last view change
    double maxX = 1.0;
    double minY = 0.0;
    double maxY = 1.0;

    double XToPixel(double x) const { return (x + xOffset) * xScale + xOrigin; }
    double YToPixel(double y) const { return (y + yOffset) * yScale + yOrigin; }
    double PixelToModelX(double px) const { return (px - xOrigin) * xInvScale - xOffset; }
    double PixelToModelY(double py) const { return (py - yOrigin) * yInvScale - yOffset; }
};

// The smoothing a point reaches at 1.0 (left and right X), and the area its
// current smoothing covers. Both need at least two points.
void GetEnvelopeSmoothingLimits(const KEnvelope& envelope, int32_t index, double& left, double& right);
void GetEnvelopeSmoothingRange(const KEnvelope& envelope, int32_t index, double& left, double& right);

// Handles: a type carries one when its flags adjust cx or c; flag 4 puts it
// on the curve (dragged relatively).
bool EnvelopeTypeHasHandle(int32_t type);
bool EnvelopeTypeHandleOnCurve(int32_t type);

// The shape of an envelope as one line over the drawer's whole area (the
// preset pictures); nothing unless both sides exceed 2 pixels.
void PaintEnvelopePreview(const KEnvelope& envelope, KDrawer& drawer, KDrawMode mode);

class KEnvelopeGraph : public KGraph, public KEnvelopeSource {
public:
    enum DragMode : int32_t {
        DragRectangle = 0,
        DragPoint = 1,
        DragSelection = 2,
        DragCurvature = 3,
        DragLine = 4,
        DragSmoothingLeft = 5,
        DragSmoothingRight = 6,
    };

    // One per pointer index (0 the mouse, higher ones touch contacts).
    struct PointerState {
        int32_t index = -1;  // point or segment, -1 no drag
        int32_t mode = DragPoint;
        int32_t lastX = 0;  // editor pixels
        int32_t lastY = 0;
        uint8_t cursorHeld = 0;  // a fine drag keeps the system cursor in place

        void Reset(int32_t x = 0, int32_t y = 0) {
            index = -1;
            mode = DragPoint;
            lastX = x;
            lastY = y;
            cursorHeld = 0;
        }
    };

    static constexpr int32_t kPointerCount = 16;
    static constexpr int32_t kStepValueCount = 32;

    KEnvelopeGraph();
    ~KEnvelopeGraph() override;
    KEnvelopeGraph(const KEnvelopeGraph&) = delete;
    KEnvelopeGraph& operator=(const KEnvelopeGraph&) = delete;

    // ---- KEnvelopeSource
    KEnvelope* GetEnvelope() override { return envelope_; }
    KLock* GetEnvelopeLock() override { return envelope_ ? envelope_->GetLock() : nullptr; }
    void NotifyEnvelopeChanged() override;

    // ---- preset target
    bool HasFullPresetLabels() const override { return true; }
    // The node's name as label.
    bool GetPresetLabel(KXmlNode& node, KString& label) override;
    // The preset's picture as the label's icon, drawn in the control's style.
    bool GetPresetLabel(KXmlNode& node, KTextLabel& label, KControl& control);
    // Unless silent, the base asks for the name first; false when cancelled.
    bool SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) override;
    bool LoadPreset(KXmlNode& node) override;

    // ---- graph operations
    void GetDefaultRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum) override;
    void Paint(KGraphEditor& editor, KDrawer& drawer) override;
    int32_t OnMouse(KGraphEditor& editor, KInputEvent& event) override;
    int32_t GetCursor(KGraphEditor& editor, KPoint point, KCursorImage*& extra) override;
    void GetHelp(KXmlNode& node) override;
    void WriteSubWindowHelp(KGraphEditor& editor, KManualWriter& writer) override;
    void OnViewChanged(KGraphEditor& editor) override;
    bool StoreState(KXmlNode& node) override;
    void LoadState(KXmlNode& node) override;

    // ---- the envelope
    // A fresh envelope with default settings, owned by the graph.
    void CreateEnvelope();
    // Attaches envelope (may be null); owns: the graph deletes it.
    void SetEnvelope(KEnvelope* envelope, bool owns);
    bool OwnsEnvelope() const { return ownedEnvelope_ != nullptr; }

    // The editor's grid from OverrideUnitsX and OverrideUnitsY (3..100
    // divisions; otherwise no override scale).
    void UpdateGrid(KGraphEditor& editor);

    // ---- change notifications (after the envelope's lock is released)
    void NotifyChanged();
    void NotifyPointChanged(int32_t index);
    void NotifyDragged(const PointerState& state);
    // The point index of the last notification (-1: all points may have changed).
    int32_t GetLastNotifiedPoint() const { return lastNotifiedPoint_; }

    // The selected points, or every point when none is selected.
    void GetSelection(std::vector<KEnvelopePoint*>& list);

    // ---- geometry (KEnvelopeGraphGeometry.cpp)
    // The model position of segment's handle; the evaluator must be built.
    KEnvelopeXY GetHandlePosition(int32_t segment);
    double PixelToX(KGraphEditor& editor, double column, bool snap) const;
    double PixelToY(KGraphEditor& editor, double row, bool snap) const;
    // x0, y0, x1, y1 of the visible part of the envelope's ranges.
    void GetVisibleRange(KGraphEditor& editor, double& x0, double& y0, double& x1, double& y1) const;
    // The index under the pixel, or -1; touch doubles the grab distances.
    int32_t HitTestPoint(KGraphEditor& editor, bool touch, int32_t x, int32_t y);
    int32_t HitTestHandle(KGraphEditor& editor, bool touch, int32_t x, int32_t y);
    int32_t HitTestLine(KGraphEditor& editor, bool touch, int32_t x, int32_t y);
    // leftSide: the pointer is left of the point.
    int32_t HitTestSmoothing(KGraphEditor& editor, bool touch, int32_t x, int32_t y, bool& leftSide);

    // ---- points (KEnvelopeGraphDrawing.cpp)
    // direction: previous pointer X minus the current one (0 for one insertion).
    void InsertPoint(KGraphEditor& editor, int32_t pointer, int32_t x, int32_t y, int32_t direction, bool onCurve);
    // 1 when a point was deleted.
    int32_t DeletePointAt(KGraphEditor& editor, int32_t pointer, int32_t x, int32_t y);
    void DrawPoints(KGraphEditor& editor, int32_t pointer, int32_t x, int32_t y, int32_t lastX);
    void ErasePoints(KGraphEditor& editor, int32_t pointer, int32_t x, int32_t y, int32_t lastX);

    // Opens the envelope menu for list at the pointer and runs it.
    virtual void ShowMenu(KGraphEditor& editor, KPoint position, std::vector<KEnvelopePoint*>& list, bool showInsert);

    // ---- state
    const KEnvelopeViewMapping& GetMapping() const { return mapping_; }
    PointerState& GetPointerState(int32_t pointer) { return pointers_[ClampPointer(pointer)]; }
    // The selection rectangle in model units (x0, y0, x1, y1).
    const double* GetSelectionRectangle() const { return selection_; }
    KEnvelopeEvaluator& GetEvaluator() { return evaluator_; }
    const KScale& GetGridX() const { return gridX_; }
    const KScale& GetGridY() const { return gridY_; }

    // Deleting stops at minPoints, inserting at maxPoints.
    int32_t minPoints = 0;
    int32_t maxPoints = 2147483647;
    // Null: the editor's own point text.
    KEnvelopeValueFormatter valueFormatter = nullptr;
    // The step sequencer of the menu: -1 until first used.
    int32_t stepCount = -1;
    double stepValues[kStepValueCount] = {};

private:
    static int32_t ClampPointer(int32_t pointer) {
        return pointer < 0 ? 0 : pointer >= kPointerCount ? kPointerCount - 1 : pointer;
    }
    void FireEdit(int32_t index);
    void ResetPointers();
    // The grab distance in pixels for style units, doubled for touch.
    static int32_t GrabDistance(KGraphEditor& editor, int32_t units, bool touch);
    int32_t PixelOfX(double x) const { return static_cast<int32_t>(mapping_.XToPixel(x)); }
    int32_t PixelOfY(double y) const { return static_cast<int32_t>(mapping_.YToPixel(y)); }
    // The handle of segment in envelope (the evaluator built from it).
    KEnvelopeXY HandleOf(const KEnvelope& envelope, int32_t segment);
    // The text of a point for the hint.
    KString PointText(KGraphEditor& editor, const KEnvelopePoint& point);
    void PaintMarkers(KGraphEditor& editor, KDrawer& drawer, const KEnvelope& copy, KColor curveColour,
                      const KRect& saved);
    void PaintHint(KGraphEditor& editor, const KEnvelope& copy);
    // Mouse gestures (KEnvelopeGraphInput.cpp).
    int32_t OnLeftDown(KGraphEditor& editor, KInputEvent& event, KPoint at);
    int32_t OnMove(KGraphEditor& editor, KInputEvent& event, KPoint at);
    int32_t OnLeftUp(KGraphEditor& editor, KInputEvent& event);
    int32_t OnRightUp(KGraphEditor& editor, KInputEvent& event, KPoint at);
    int32_t OnDoubleClick(KGraphEditor& editor, KInputEvent& event, KPoint at);
    int32_t OnWheel(KGraphEditor& editor, KInputEvent& event, KPoint at);
    int32_t OnKeyUp(KGraphEditor& editor, KInputEvent& event);
    void DragPoints(KGraphEditor& editor, PointerState& state, KInputEvent& event, KPoint at);
    void DragLineTo(KGraphEditor& editor, PointerState& state, KInputEvent& event, KPoint at);
    void DragCurvatureTo(KGraphEditor& editor, PointerState& state, KInputEvent& event, KPoint at);
    void DragSmoothingTo(KGraphEditor& editor, PointerState& state, KPoint at);

    KEnvelope* envelope_ = nullptr;
    std::unique_ptr<KEnvelope> ownedEnvelope_;
    KEnvelopeViewMapping mapping_;
    PointerState pointers_[kPointerCount];
    double selection_[4] = {0.0, 0.0, 0.0, 0.0};
    KEnvelopeEvaluator evaluator_;
    KCriticalSectionLock gridLock_;
    KScale gridX_;
    KScale gridY_;
    KArray<KPoint2D> fillPoints_;
    int32_t lastNotifiedPoint_ = -1;
};
