#pragma once
// KPointGraph: the bands of a band EQ as points in a graph editor, x the
// band's frequency (log10 Hz), y its gain (dB). It paints every band with its
// guide lines, width handles, dynamic-gain handles and selection ring, shows
// the cursor and the drag hint, and turns mouse and touch input into edits of
// the band values (position, width, dynamic gain, enabled state, selection),
// alone or for the whole selection at once. KEqBandGraph adds the right
// button's help line. The points are the EQ's own band records: an edit goes
// straight into them.
//
// Locking. The EQ's cascade rebuild, which may run on the audio thread,
// reads the bands under the band list lock (KEqBandListHold). Painting holds
// it shared while it walks the bands; every edit here holds it exclusively
// while it changes band values (and so marks the EQ's settings changed), and
// every event is fired or posted after the release, so handlers may take the
// lock themselves. The audio thread only ever tries the lock.
//
// Its operations live in two files: KPointGraph.cpp (mapping, painting,
// cursor, help, state) and KPointGraphInput.cpp (OnMouse).
#include "core/events/KEvent.h"
#include "gui/controls/KInputEvent.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/graphs/KGraph.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

class KBitmap;
class KEqShapeProcessor;
struct KEqBand;
class KPointGraph;

struct KPointGraphEventArgs {
    KEventQueue* queue;
    KPointGraph* graph;
    int32_t band;
    KInputEvent input;  // the press, for the three pressed events
};

class KPointGraph : public KGraph {
public:
    // Handle flags.
    static constexpr uint8_t kDynamicHandles = 0x01;
    static constexpr uint8_t kDynamicAbove = 0x02;
    static constexpr uint8_t kDynamicBelow = 0x04;
    static constexpr uint8_t kWidthHandles = 0x08;
    static constexpr uint8_t kWidthLeft = 0x10;
    static constexpr uint8_t kWidthRight = 0x20;
    static constexpr uint8_t kDynamicOneSided = 0x40;
    static constexpr uint8_t kWidthOneSided = 0x80;
    // Display flags.
    static constexpr uint8_t kLiveChanges = 0x01;
    static constexpr uint8_t kGuideLeft = 0x02;
    static constexpr uint8_t kGuideRight = 0x04;
    static constexpr uint8_t kGuideTop = 0x08;
    static constexpr uint8_t kGuideBottom = 0x10;
    static constexpr uint8_t kRings = 0x20;
    static constexpr uint8_t kRubberBand = 0x40;
    // Graph flags: the axes follow the editor's zoom.
    static constexpr uint8_t kFollowZoomX = 0x20;
    static constexpr uint8_t kFollowZoomY = 0x40;

    static constexpr int32_t kPointers = 16;
    static constexpr int32_t kCursorHidden = 13;
    static constexpr int32_t kCursorMove = 9;
    static constexpr int32_t kCursorLeftRight = 12;
    static constexpr int32_t kCursorUpDown = 11;

    // One gesture per input pointer (0 the mouse, 1 to 15 touch contacts).
    struct PointerState {
        int32_t draggedBand = -1;
        int32_t widthBand = -1;
        int32_t dynamicBand = -1;
        bool inverted = false;
        bool rubberBand = false;
        KPoint anchor{0, 0};
        std::bitset<256> changed;
        bool Dragging() const { return draggedBand >= 0 || widthBand >= 0 || dynamicBand >= 0; }
    };

    using HintFunction = KString (*)(const KPointGraph& graph, const KEqBand& band);

    // Handle flags by the EQ's variant: both handle kinds and one dynamic
    // handle by sign in the compressor EQ, no dynamic handles in the
    // side-chain EQ; width handles on both sides.
    explicit KPointGraph(KEqShapeProcessor& eq);
    ~KPointGraph() override = default;

    // ---- graph operations
    void GetDefaultRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum) override;
    void Paint(KGraphEditor& editor, KDrawer& drawer) override;
    int32_t OnMouse(KGraphEditor& editor, KInputEvent& event) override;
    int32_t GetCursor(KGraphEditor& editor, KPoint point, KCursorImage*& extra) override;
    void GetHelp(KXmlNode& node) override;
    void OnViewChanged(KGraphEditor& editor) override;
    bool StoreState(KXmlNode& node) override;
    void LoadState(KXmlNode& node) override;
    // One band's guide lines in the guide colour (rings on) or its marker colour.
    virtual void PaintPointGuides(KGraphEditor& editor, KDrawer& drawer, const KEqBand& band, const KRect& plot,
                                  KPoint point, KColor guideColour, KColor markerColour);

    // ---- mapping (valid after OnViewChanged)
    double ToPixelX(double x) const { return (x + xOffset_) * xScale_ + xOrigin_; }
    double ToPixelY(double y) const { return (y + yOffset_) * yScale_ + yOrigin_; }
    double ToValueX(double px) const { return (px - xOrigin_) * xInverse_ - xOffset_; }
    double ToValueY(double py) const { return (py - yOrigin_) * yInverse_ - yOffset_; }

    // ---- band properties of the EQ's variant
    bool HasWidthHandle(const KEqBand& band) const;
    bool HasGain(const KEqBand& band) const;
    bool ShowsDynamicHandle(const KEqBand& band) const;
    // "Q " and the Q, or the width as a percentage for the compressor EQ's
    // high-order shelves.
    KString WidthReadout(const KEqBand& band) const;

    // Hit tests in editor coordinates; -1 when nothing is hit. The handle
    // tests set the state's inverted flag when a state is given.
    int32_t HitPoint(KPoint p) const;
    int32_t HitWidthHandle(KGraphEditor& editor, KPoint p, PointerState* state) const;
    int32_t HitDynamicHandle(KGraphEditor& editor, KPoint p, PointerState* state) const;

    // The selection: bands of the EQ, kept by the graph.
    bool IsSelected(const KEqBand& band) const;
    void SetSelected(const KEqBand& band, bool selected);
    void ClearSelection() { selection_.clear(); }

    const PointerState& Pointer(int32_t index) const { return pointers_[static_cast<size_t>(index)]; }
    int32_t RightButtonBand() const { return rightBand_; }
    KEqShapeProcessor& Eq() const { return eq_; }

    // ---- settings
    uint8_t handleFlags = 0x3F;
    uint8_t displayFlags = 0x7B;
    int32_t markerRadius = 8;        // style units
    int32_t markerRadiusPixels = 8;  // of the last paint
    HintFunction hintFunction = nullptr;
    int32_t* listenBand = nullptr;   // the band being edited, -1 none
    uint8_t* widthListen = nullptr;  // 1 while Alt+Shift edits a width
    // The marker image of band i (not owned; null or empty: a disc).
    std::vector<KBitmap*> markerImages;

    // ---- events
    KEvent<KPointGraphEventArgs> OnSelectionChanged;
    KEvent<KPointGraphEventArgs> OnBandClicked;  // posted
    KEvent<KPointGraphEventArgs> OnBandMenu;     // posted
    KEvent<KPointGraphEventArgs> OnBandChanged;
    KEvent<KPointGraphEventArgs> OnBandToggled;
    KEvent<KPointGraphEventArgs> OnBandPressed;
    KEvent<KPointGraphEventArgs> OnWidthHandlePressed;
    KEvent<KPointGraphEventArgs> OnDynamicHandlePressed;

    // Fires OnBandChanged with live changes (when fire), else records the
    // band in the state's changed set (below 256).
    void MarkBandChanged(PointerState& state, bool fire, int32_t band);

protected:
    // The handle distances in pixels from the marker radius in style units.
    struct Reach {
        int32_t nearest;   // D
        int32_t farthest;  // A
    };
    Reach HandleReach(KGraphEditor& editor) const;
    KPoint PixelOf(const KEqBand& band) const;     // rounded to the nearest, halves to even
    KPoint HitPixelOf(const KEqBand& band) const;  // truncated
    void Fire(KEvent<KPointGraphEventArgs>& event, int32_t band, const KInputEvent* input = nullptr);
    void PostEvent(KEvent<KPointGraphEventArgs>& event, int32_t band);
    int32_t BandCount() const;
    KEqBand& BandAt(int32_t index) const;
    int32_t SelectedCount() const;
    void ClampPositions();
    void ResetForActivation(KEqBand& band);
    void NotifyGroup(PointerState& state, int32_t except);

private:
    void PaintHandles(KDrawer& drawer, const KEqBand& band, KPoint at, const Reach& reach, int32_t t, int32_t k,
                      KColor colour);
    void PaintHint(KGraphEditor& editor, const KEqBand& band, const PointerState& state);
    int32_t OnLeftDown(KGraphEditor& editor, KInputEvent& event, KPoint p, PointerState& state);
    int32_t OnMove(KGraphEditor& editor, KInputEvent& event, KPoint p, PointerState& state);
    int32_t OnLeftUp(KGraphEditor& editor, PointerState& state);
    int32_t OnDoubleClick(KGraphEditor& editor, KPoint p, PointerState& state);
    int32_t OnRightUp(KGraphEditor& editor, KPoint p);
    int32_t OnWheel(KGraphEditor& editor, KInputEvent& event, KPoint p, PointerState& state);
    void HoldCursor(KGraphEditor& editor, KInputEvent& event, KPoint p, PointerState& state, bool hold);
    // A drag's edit of one band inside the frame every band drag shares;
    // edit(band) answers whether the cursor is held.
    template <typename Edit>
    int32_t DragBand(KGraphEditor& editor, KInputEvent& event, KPoint p, PointerState& state, int32_t band,
                     Edit&& edit);

    KEqShapeProcessor& eq_;
    double xOffset_ = 0.0, xScale_ = 1.0, xInverse_ = 1.0, xOrigin_ = 0.0;
    double yOffset_ = 0.0, yScale_ = -1.0, yInverse_ = -1.0, yOrigin_ = 0.0;
    std::array<PointerState, kPointers> pointers_;
    double rubber_[4] = {0.0, 0.0, 0.0, 0.0};
    int32_t rightBand_ = -1;
    KAlphaMask ring_;
    std::vector<const KEqBand*> selection_;
};

// The EQ's band graph: the point graph with the right button's help line.
class KEqBandGraph : public KPointGraph {
public:
    using KPointGraph::KPointGraph;
    void GetHelp(KXmlNode& node) override;
};
