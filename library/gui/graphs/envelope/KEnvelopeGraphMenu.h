#pragma once
// KEnvelopeGraphMenu: the small modal window that the envelope graph opens
// at the mouse (right button) for a list of points: the selected points, the
// point under the pointer, or every point. It carries the envelope options
// (drawing mode, snap to grid and grid divisions), the properties of its
// points (locked, curve type, curvature and smoothing options), the point
// operations (insert, step sequencer, clear, distribute, randomize, mirror)
// and the entries that open the tools (CSV export and import, expression
// evaluator, audio analysis).
//
// The point list holds pointers into the envelope. Anything that may free
// points (a tool, a preset load, the step sequencer) is followed by
// RevalidatePoints, so that no handler writes through a freed point.
//
// Every point-changing handler ends with the commit sequence: the points
// change under the envelope's write lock, then the change counter, the edit
// event and a repaint of the owner follow, after the lock is released.
//
// The tools and the step sequence editor live with the envelope editors:
// they are reached through the hooks below, so the menu needs nothing of
// theirs to be built.
#include "gui/controls/standard/KEditorWindow.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/graphs/envelope/KEnvelopeGraph.h"
#include "presets/manager/KPresetManager.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class KButton;
class KCheckBox;
class KItemList;
class KMenuItem;

class KEnvelopeGraphMenu : public KEditorWindow {
public:
    // Modal values that end the window with a point operation.
    static constexpr int32_t kResultInsert = 10;
    static constexpr int32_t kResultClear = 12;

    enum Tool : int32_t { ExportCSV = 0, ImportCSV = 1, ExpressionEvaluator = 2, AnalyseAudio = 3, ToolCount = 4 };
    // A tool run from the menu; it may replace the envelope's points.
    using ToolHandler = void (*)(KEnvelopeGraphMenu& menu);
    static ToolHandler toolHandlers[ToolCount];
    // The step sequence editor: edits the graph's stepCount and step values
    // between MinY and MaxY and answers its modal result (1 for Ok).
    using StepEditor = int32_t (*)(KEnvelopeGraphMenu& menu, KEnvelopeGraph& graph);
    static StepEditor stepEditor;
    // The envelope preset items of the window (preset bar, Random, Copy and
    // Paste) on the menu's own preset manager.
    using PresetItems = void (*)(KEnvelopeGraphMenu& menu, KPresetManager& presets);
    static PresetItems presetItems;

    KEnvelopeGraphMenu(KControl* owner, KEnvelopeGraph* graph, const KPoint* mouse,
                       const std::vector<KEnvelopePoint*>& points, bool showInsert);
    ~KEnvelopeGraphMenu() override;

    // Shows the window at the mouse and carries out the result.
    int32_t ExecuteMenu();
    // The operation behind a modal result (12 clear, 10 insert; others nothing).
    void CarryOut(int32_t result);

    // ---- envelope options
    void OnGlobalChange();
    // The popup of grid divisions of an axis (0 X, 1 Y): "Disable", 3 .. 16.
    void OnSnapButton(int32_t axis);
    // The grid divisions of an axis (0 X, 1 Y): 0 or 3..16 (other values give the default grid).
    void SetGridDivisions(int32_t axis, int32_t value);

    // ---- point properties (each point of the list)
    void OnLockChange(bool locked);
    void OnCurvatureChange(int32_t type);
    void OnClearCurvature();
    void OnIntegralCurvature(bool on);
    void OnLockSidesChange(bool on);
    void OnProportionalChange(bool on);
    void OnSmoothnessCheckChange(bool faster);
    void OnClearSmoothing();

    // ---- point operations
    void ClearPoints();
    void InsertPointAtMouse();
    void OnDistribute();
    void OnRandomize();
    void OnInvertX();
    void OnInvertY();
    void OnStepSequencer();
    // Replaces the points by the graph's step sequence (stepCount + 1 points of type 8).
    void ApplyStepSequence();
    // Runs a tool hook, then revalidates the point list.
    void RunTool(Tool tool);

    // Rebuilds the list from the selection when the envelope's points were
    // replaced: when told so, or when a listed point is no longer held. A new
    // point may get a freed one's address, so a caller that knows the points
    // were replaced must say so: the addresses alone cannot show it.
    void RevalidatePoints(bool replaced = false);

    const std::vector<KEnvelopePoint*>& GetPoints() const { return points_; }
    KEnvelope* GetEnvelope() const { return envelope_; }
    KEnvelopeGraph* GetGraph() const { return graph_; }
    KControl* GetOwnerControl() const { return owner_; }
    KPoint GetMousePoint() const { return mouse_; }
    const KString& GetCaptionText() const { return caption_; }
    const KAlphaMask& GetIcon(int32_t type) const { return icons_[type]; }
    int32_t GetLockedCount() const { return lockedCount_; }
    KItemList* GetCurvatureSelector() const { return curvatureSelector_; }
    KPresetManager& Presets() { return presets_; }

    // The caption for n listed points out of count.
    static KString CaptionFor(int32_t n, int32_t count);

private:
    // The commit sequence around change, which edits the listed points.
    template <typename Change>
    void Commit(const char* name, Change&& change);
    void RepaintOwner();
    void BuildWindow(bool showInsert);
    void OnButton(const KMouseEventArgs& args);
    void OnCheckBox(const KControlEventArgs& args);
    void OnSelector(const KControlEventArgs& args);
    void OnPresetLoaded(const KEventPayload& payload);
    void OnIntegralItem(const KControlEventArgs& args);
    void OnLockSidesItem(const KControlEventArgs& args);
    void OnProportionalItem(const KControlEventArgs& args);
    void OnFasterItem(const KControlEventArgs& args);
    void OnClearCurvatureClick(const KMouseEventArgs& args);
    void OnClearSmoothingClick(const KMouseEventArgs& args);

    KControl* owner_;
    KEnvelope* envelope_;
    KEnvelopeGraph* graph_;
    std::vector<KEnvelopePoint*> points_;
    KPoint mouse_;
    int32_t lockedCount_ = 0;
    KString caption_;
    KCheckBox* drawingModeBox_ = nullptr;
    KCheckBox* snapXBox_ = nullptr;
    KCheckBox* snapYBox_ = nullptr;
    KCheckBox* lockedBox_ = nullptr;
    KItemList* curvatureSelector_ = nullptr;
    KMenuItem* integralItem_ = nullptr;
    KMenuItem* proportionalItem_ = nullptr;
    KMenuItem* lockSidesItem_ = nullptr;
    KMenuItem* fasterItem_ = nullptr;
    std::vector<KButton*> buttons_;
    std::vector<std::pair<KButton*, std::function<void()>>> actions_;
    KAlphaMask icons_[kPointTypeCount];
    KPresetManager presets_;
};

// A button whose caption is a bold title above a line of description, the
// button twin of an option check box.
KButton* CreateOptionButton(KControl* parent, const KString& name, const KString& title, const KString& description);
// A label showing text with mask as its image (tinted with image colour
// imageParameter), the image at imagePosition (0 right, 1 left, 2 below, 3 above).
KTextLabel MakeMaskIconLabel(const char* text, KAlphaMask& mask, int32_t imageParameter, int32_t imagePosition);

// The 48 x 48 coverage icon of a curve type, drawn as the menu shows it.
void DrawCurveTypeIcon(KAlphaMask& mask, int32_t type);
// Mask primitives of the icons: an antialiased line and a filled disc whose
// coverage adds up, saturating at 255.
void DrawMaskLine(KAlphaMask& mask, double x0, double y0, double x1, double y1, uint8_t alpha);
void FillMaskCircle(KAlphaMask& mask, int32_t cx, int32_t cy, int32_t radius, uint8_t alpha);
