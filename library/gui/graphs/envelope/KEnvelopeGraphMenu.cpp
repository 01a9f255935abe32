// The envelope graph menu: its window, the envelope options, the point
// property edits and the point operations.
#include "gui/graphs/envelope/KEnvelopeGraphMenu.h"

#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "core/math/KSharedRandom.h"
#include "core/text/formatting/KNamedTexts.h"
#include "core/text/formatting/KStringFormatter.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/dialogs/KLabelFactories.h"
#include "gui/controls/entries/KMenuItem.h"
#include "gui/controls/lists/KItemList.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/values/KCheckBox.h"
#include "gui/drawing/labels/KIconLabels.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/style/dialogs/KOptionCheckbox.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

KEnvelopeGraphMenu::ToolHandler KEnvelopeGraphMenu::toolHandlers[KEnvelopeGraphMenu::ToolCount] = {};
KEnvelopeGraphMenu::StepEditor KEnvelopeGraphMenu::stepEditor = nullptr;
KEnvelopeGraphMenu::PresetItems KEnvelopeGraphMenu::presetItems = nullptr;

namespace {

// Standard icons of the window.
constexpr int32_t kIconSnapHorizontal = 56;
constexpr int32_t kIconSnapVertical = 57;
constexpr int32_t kIconCheckOff = 92;
constexpr int32_t kIconCheckOn = 93;

bool PointIsFixedX(const KEnvelopePoint& p) { return (p.flags & kEnvelopePointFixed) != 0; }
bool PointIsFixedY(const KEnvelopePoint& p) { return (p.flags & kEnvelopePointProtected) != 0; }

void SetFlag(KEnvelopePoint& p, uint32_t flag, bool on) { p.flags = on ? (p.flags | flag) : (p.flags & ~flag); }

int32_t FindPoint(const KEnvelope& envelope, const KEnvelopePoint* point) {
    for (int32_t i = 0; i < envelope.GetPointCount(); ++i)
        if (&envelope.GetPoint(i) == point) return i;
    return -1;
}

const char* const kMenuHelp =
    "<name>Envelope graph menu</name> provides additional features which are used to edit the graph. Open the menu "
    "using right mouse button in the graph. Please note that if you select some points in the graph, or click on a "
    "point for example, the menu will be different and will cover only those features related to the selected set "
    "of points.";

}  // namespace

KButton* CreateOptionButton(KControl* parent, const KString& name, const KString& title, const KString& description) {
    auto* button = new KButton(parent, name, KTextLabel(KString(), 24));
    // The label shows the bold title above its sentence, as an option box's
    // does, instead of its markup.
    KTextLabel label;
    SetOptionLabel(label, title, description);
    label.Edit().SetText(KStringFormatter::Format(KString("<p><b>{0}</b><p>{1}"), title, description));
    button->SetCaptionLabel(label);
    // Its texts keep their letter case in every style, as an option box's do.
    button->SetUpperCase(false);
    return button;
}

KString KEnvelopeGraphMenu::CaptionFor(int32_t n, int32_t count) {
    if (n == count) return KString("Properties of all points");
    if (n == 1) return KString("Point properties");
    return KStringFormatter::Format(KString("Properties of {0} points"), n);
}

KEnvelopeGraphMenu::KEnvelopeGraphMenu(KControl* owner, KEnvelopeGraph* graph, const KPoint* mouse,
                                       const std::vector<KEnvelopePoint*>& points, bool showInsert)
    : KEditorWindow(owner, KString("EnvelopeMenu")),
      owner_(owner),
      envelope_(graph ? graph->GetEnvelope() : nullptr),
      graph_(graph),
      points_(points),
      mouse_(mouse ? *mouse : KPoint{}) {
    KGuardedVoid("KEnvelopeGraphMenu::KEnvelopeGraphMenu", [&] { BuildWindow(showInsert); });
}

KEnvelopeGraphMenu::~KEnvelopeGraphMenu() = default;

void KEnvelopeGraphMenu::BuildWindow(bool showInsert) {
    SetHelp(KString::FromLatin1(kMenuHelp));
    if (presetItems && graph_) presetItems(*this, presets_);
    // A loaded preset, random combination or pasted settings replace the
    // points: the list is rebuilt, the window's options written back.
    presets_.OnPresetLoaded.AddHandler(this, &KEnvelopeGraphMenu::OnPresetLoaded);
    for (const KEnvelopePoint* p : points_)
        if (p->flags & kEnvelopePointLocked) ++lockedCount_;
    const int32_t n = static_cast<int32_t>(points_.size());
    const int32_t count = envelope_ ? envelope_->GetPointCount() : 0;
    caption_ = CaptionFor(n, count);
    SetCaption(caption_, 2);
    SetControlType(2);
    AddCloseButton(KTextLabel());
    if (!envelope_) return;

    // Each group docks to the top of its owner, in the order it was made.
    auto group = [](KControl* owner) { return new KSideLayout(owner, 2); };
    auto box = [&](KSideLayout* into, const char* name, const char* title, const char* description, bool initial) {
        KCheckBinding binding;
        binding.own = initial;
        KCheckBox* made = CreateOptionCheckbox(this, KString::FromLatin1(name), KString::FromLatin1(title),
                                               KString::FromLatin1(description), binding);
        if (made) {
            made->ChangeEvent.AddHandler(this, &KEnvelopeGraphMenu::OnCheckBox);
            into->AddControl(made);
        }
        return made;
    };
    // Buttons act through their modal value or the action kept with them.
    auto button = [&](KControl* parent, KSideLayout* into, const char* name, const KTextLabel& caption, int32_t modal,
                      const char* help, std::function<void()> action = {}) {
        auto* made = new KButton(parent, KString::FromLatin1(name), caption, this, &KEnvelopeGraphMenu::OnButton);
        if (modal) made->SetModalValue(modal);
        if (help) made->SetHelp(KString::FromLatin1(help));
        into->AddControl(made);
        buttons_.push_back(made);
        if (action) actions_.emplace_back(made, std::move(action));
        return made;
    };
    auto text = [](const char* caption) { return KTextLabel(KString::FromLatin1(caption), 24); };

    KSideLayout* a = group(this);
    drawingModeBox_ =
        box(a, "DrawingMode", "Drawing mode",
            "Drawing mode hides smoothing and curvatures and lets you draw the shape.", envelope_->drawingMode != 0);
    lockedBox_ = box(a, "Locked", "Locked", "Locked points cannot be moved or changed.", lockedCount_ == n);

    KSideLayout* b = group(this);
    const char* const snapDescription = "In snap to grid mode most operations are moved to the nearest grid.";
    snapXBox_ = box(b, "SnaptogridX", "Snap to grid X", snapDescription, envelope_->snapToGridX != 0);
    if (snapXBox_) {
        snapXBox_->SetHelp(
            KString("<name>Snap to grid X</name> activates the snap to grid feature. Alternatively you "
                    "can press <control>Alt</control> while dragging a point or selection."));
        // The grid divisions of the axis, docked right inside its snap box.
        button(snapXBox_, new KSideLayout(snapXBox_, 1), "SnapX", MakeIconLabel(kIconSnapHorizontal, 1), 0, nullptr,
               [this] { OnSnapButton(0); })
            ->TagSlots()
            .Set(0, KTagKind::Value, 0);
    }
    snapYBox_ = box(b, "SnaptogridY", "Snap to grid Y", snapDescription, envelope_->snapToGridY != 0);
    if (snapYBox_) {
        snapYBox_->SetHelp(
            KString("<name>Snap to grid Y</name> activates the snap to grid feature. Alternatively you "
                    "can press <control>Alt</control> while dragging a point or selection."));
        button(snapYBox_, new KSideLayout(snapYBox_, 1), "SnapY", MakeIconLabel(kIconSnapVertical, 1), 0, nullptr,
               [this] { OnSnapButton(1); })
            ->TagSlots()
            .Set(0, KTagKind::Value, 1);
    }

    KSideLayout* c = group(this);
    if (showInsert) {
        KButton* insert = button(this, c, "Insert", text("Insert points"), kResultInsert,
                                 "<name>Insert point</name> button creates a point at mouse position.");
        insert->SetFontIndex(4);
        insert->SetEnabled(count < graph_->maxPoints);
    }
    button(this, c, "StepSequencer", text("Step sequencer"), 0,
           "<name>Step sequencer</name> button generates the envelope from step sequencer.",
           [this] { OnStepSequencer(); })
        ->SetFontIndex(4);
    if (n >= 1) {
        KButton* clear = button(this, c, "", text("Clear points"), kResultClear,
                                "<name>Clear points</name> button deletes all points.");
        clear->SetFontIndex(4);
        clear->SetEnabled(count > graph_->minPoints);
    }

    KSideLayout* d = group(this);
    if (n >= 3)
        button(this, d, "", text("Distribute points"), 0,
               "<name>Distribute points</name> button makes all points equally spaced.", [this] { OnDistribute(); });
    if (n >= 1) {
        button(this, d, "", text("Randomize"), 0, "<name>Randomize</name> button slightly modifies the Y coordinates.",
               [this] { OnRandomize(); });
        button(this, d, "", text("Mirror X"), 0,
               "<name>Mirror X</name> button inverts the X coordinates of all points.", [this] { OnInvertX(); });
        button(this, d, "", text("Mirror Y"), 0,
               "<name>Mirror Y</name> button inverts the Y coordinates of all points.", [this] { OnInvertY(); });
    }
    button(this, d, "", text("Export CSV"), 0,
           "<name>Export CSV</name> feature lets you export the graph to a CSV file. CSV file is a simple text "
           "format, which has multiple lines with X and Y coordinates delimited by ';'. For example: "
           "<p>0.275;0.2<p>0.438;0.5<p>0.775;0.67",
           [this] { RunTool(ExportCSV); });
    button(this, d, "", text("Import CSV"), 0,
           "<name>Import CSV</name> feature lets you select a CSV file and imports the graph points from it. CSV "
           "file is a simple text format, which has multiple lines with X and Y coordinates delimited by ';'. For "
           "example: <p>0.275;0.2<p>0.438;0.5<p>0.775;0.67",
           [this] { RunTool(ImportCSV); });
    KButton* expression =
        button(this, d, "", text("Expression evaluator"), 0, nullptr, [this] { RunTool(ExpressionEvaluator); });
    expression->SetHelp(
        KString::FromLatin1("<name>Expression evaluator</name> lets you generate points based on a mathematic "
                            "formula. The only input variable is 'x', so as an example you may write 'ln(x^3 + 1) "
                            "- sin(x*x)'.<p><p>") +
        ReplaceTemplateVariables(KString("F_Expressions")));
    button(this, d, "", text("Analyse audio"), 0,
           "<name>Analyse audio</name> lets you analyse a portion of an audio file at specified intervals, extract "
           "its level envelope and use those levels to construct the graph's curve.",
           [this] { RunTool(AnalyseAudio); });

    if (n < 1) return;
    const KEnvelopePoint& first = *points_.front();
    for (int32_t t = 0; t < kPointTypeCount; ++t) DrawCurveTypeIcon(icons_[t], t);
    auto item = [&](KControl* panel, const char* name, const char* label, bool initial, const char* help,
                    void (KEnvelopeGraphMenu::*handler)(const KControlEventArgs&)) {
        KByteHolder value;
        value.value = initial ? 1 : 0;
        value.present = true;
        auto made = std::make_unique<KMenuItem>(KString::FromLatin1(name),
                                                MakeTextLabel(KString::FromLatin1(label), 24), true, value);
        made->help = KString::FromLatin1(help);
        made->OnAction.AddHandler(this, handler);
        KMenuItem* kept = made.get();
        panel->AttachItem(std::move(made));
        return kept;
    };

    auto* curvature = new KPanel(this, KString("Curvature"), true);
    curvature->SetCaption(KString("Curvature"), 2);
    group(this)->AddControl(curvature);
    curvatureSelector_ = new KItemList(curvature, KString("Value"), nullptr, false, false);
    for (int32_t t = 0; t < kPointTypeCount; ++t) {
        // The icon above the type's name.
        KTextLabel label = MakeMaskIconLabel(GetEnvelopePointTypeName(t), icons_[t], 1, 1);
        label.Edit().imagePosition = 3;
        label.Edit().layoutFlags = 9;
        curvatureSelector_->AddItem(label);
    }
    curvatureSelector_->SetSelection(std::clamp(first.type, 0, kPointTypeCount - 1), false);
    curvatureSelector_->ChangeEvent.AddHandler(this, &KEnvelopeGraphMenu::OnSelector);
    group(curvature)->AddControl(curvatureSelector_);
    KButton* clearCurvature = CreateOptionButton(curvature, KString("Clear"), KString("Clear curvature"),
                                                 KString("Sets the curvature to the default value, a straight line."));
    clearCurvature->OnClick.AddHandler(this, &KEnvelopeGraphMenu::OnClearCurvatureClick);
    group(curvature)->AddControl(clearCurvature);
    integralItem_ =
        item(curvature, "IntegralCurvature", "Integral curvature", (first.flags & kEnvelopePointIntegralCount) != 0,
             "<name>Integral curvature</name> makes the multi-curvature modes such as rectangles always "
             "have an integral number of items, e.g. 1, 2, 3, ... rectangles. If you disable this, it "
             "will be also possible to have for example 2.3 rectangles, which will however cause a "
             "discontinuity.",
             &KEnvelopeGraphMenu::OnIntegralItem);

    auto* smoothing = new KPanel(this, KString("Smoothing"), true);
    smoothing->SetCaption(KString("Smoothing"), 2);
    group(this)->AddControl(smoothing);
    lockSidesItem_ = item(smoothing, "LockSides", "Lock sides", (first.flags & kEnvelopePointSidesLocked) != 0,
                          "<name>Lock sides</name> makes the smoothing factor equal on both sides.",
                          &KEnvelopeGraphMenu::OnLockSidesItem);
    proportionalItem_ = item(smoothing, "Proportional", "Proportional", (first.flags & kEnvelopePointProportional) != 0,
                             "<name>Proportional</name> makes the smoothing area size defined by the smaller side.",
                             &KEnvelopeGraphMenu::OnProportionalItem);
    fasterItem_ = item(smoothing, "FasterSmoothness", "Faster smoothing", first.smoothingType != 0,
                       "<name>Faster smoothing</name> enables slightly faster algorithm, which can however often "
                       "cause unnecessary curving.",
                       &KEnvelopeGraphMenu::OnFasterItem);
    KButton* clearSmoothing =
        CreateOptionButton(smoothing, KString("Clear"), KString("Clear smoothing"),
                           KString("Sets the smoothing length to zero, thus smoothing is disabled."));
    clearSmoothing->OnClick.AddHandler(this, &KEnvelopeGraphMenu::OnClearSmoothingClick);
    group(smoothing)->AddControl(clearSmoothing);
}

void KEnvelopeGraphMenu::OnPresetLoaded(const KEventPayload&) { OnGlobalChange(); }

void KEnvelopeGraphMenu::OnSelector(const KControlEventArgs&) {
    KGuardedVoid("KEnvelopeGraphMenu::OnCurvatureChange", [&] {
        if (curvatureSelector_) OnCurvatureChange(curvatureSelector_->GetSelection());
    });
}

namespace {

bool ItemOn(KMenuItem* item) { return item && *item->value.Get() != 0; }

}  // namespace

void KEnvelopeGraphMenu::OnIntegralItem(const KControlEventArgs&) { OnIntegralCurvature(ItemOn(integralItem_)); }
void KEnvelopeGraphMenu::OnLockSidesItem(const KControlEventArgs&) { OnLockSidesChange(ItemOn(lockSidesItem_)); }
void KEnvelopeGraphMenu::OnProportionalItem(const KControlEventArgs&) {
    OnProportionalChange(ItemOn(proportionalItem_));
}
void KEnvelopeGraphMenu::OnFasterItem(const KControlEventArgs&) { OnSmoothnessCheckChange(ItemOn(fasterItem_)); }
void KEnvelopeGraphMenu::OnClearCurvatureClick(const KMouseEventArgs&) { OnClearCurvature(); }
void KEnvelopeGraphMenu::OnClearSmoothingClick(const KMouseEventArgs&) { OnClearSmoothing(); }

void KEnvelopeGraphMenu::OnButton(const KMouseEventArgs& args) {
    KGuardedVoid("KEnvelopeGraphMenu::OnButton", [&] {
        for (const auto& [button, action] : actions_)
            if (button == args.source) {
                action();
                return;
            }
    });
}

void KEnvelopeGraphMenu::OnCheckBox(const KControlEventArgs& args) {
    KGuardedVoid("KEnvelopeGraphMenu::OnCheckBox", [&] {
        if (args.source == lockedBox_ && lockedBox_) {
            OnLockChange(lockedBox_->GetBinding().Get());
        } else {
            OnGlobalChange();
        }
    });
}

int32_t KEnvelopeGraphMenu::ExecuteMenu() {
    return KGuarded("KEnvelopeGraphMenu::ExecuteMenu", 0, [&] {
        const int32_t result = PopupAtMouse();
        CarryOut(result);
        return result;
    });
}

void KEnvelopeGraphMenu::CarryOut(int32_t result) {
    if (result == kResultClear) ClearPoints();
    if (result == kResultInsert) InsertPointAtMouse();
}

void KEnvelopeGraphMenu::RepaintOwner() {
    if (owner_) owner_->Invalidate();
}

template <typename Change>
void KEnvelopeGraphMenu::Commit(const char* name, Change&& change) {
    KGuardedVoid(name, [&] {
        if (!envelope_) return;
        {
            KLockGuard hold = KLockGuard::LockIfPresent(graph_->GetEnvelopeLock(), true, true);
            change();
        }
        graph_->NotifyEnvelopeChanged();
        RepaintOwner();
    });
}

void KEnvelopeGraphMenu::RevalidatePoints(bool replaced) {
    if (!graph_ || !envelope_) {
        points_.clear();
        return;
    }
    if (replaced) {
        graph_->GetSelection(points_);
        return;
    }
    for (const KEnvelopePoint* p : points_)
        if (FindPoint(*envelope_, p) < 0) {
            graph_->GetSelection(points_);
            return;
        }
}

// ---- envelope options

void KEnvelopeGraphMenu::OnGlobalChange() {
    KGuardedVoid("KEnvelopeGraphMenu::OnGlobalChange", [&] {
        if (!envelope_) return;
        if (drawingModeBox_) envelope_->drawingMode = drawingModeBox_->GetBinding().Get() ? 1 : 0;
        if (snapXBox_) envelope_->snapToGridX = snapXBox_->GetBinding().Get() ? 1 : 0;
        if (snapYBox_) envelope_->snapToGridY = snapYBox_->GetBinding().Get() ? 1 : 0;
        RepaintOwner();
        graph_->GetSelection(points_);
    });
}

void KEnvelopeGraphMenu::SetGridDivisions(int32_t axis, int32_t value) {
    KGuardedVoid("KEnvelopeGraphMenu::OnSnapButton", [&] {
        if (!envelope_) return;
        const int32_t v = value >= 3 ? value : 0;
        (axis == 0 ? envelope_->overrideUnitsX : envelope_->overrideUnitsY) = v;
        if (auto* editor = dynamic_cast<KGraphEditor*>(owner_)) graph_->UpdateGrid(*editor);
        RepaintOwner();
    });
}

void KEnvelopeGraphMenu::OnSnapButton(int32_t axis) {
    KGuardedVoid("KEnvelopeGraphMenu::OnSnapButton", [&] {
        if (!envelope_) return;
        const int32_t current = axis == 0 ? envelope_->overrideUnitsX : envelope_->overrideUnitsY;
        KPopupMenu popup(this);
        popup.Add(KString("Disable"), KString(), current == 0 ? kIconCheckOn : kIconCheckOff, 0);
        for (int32_t v = 3; v <= 16; ++v)
            popup.Add(KString::FromInteger(v), KString(), current == v ? kIconCheckOn : kIconCheckOff, v);
        popup.ShowModal();
        const int64_t chosen = popup.GetResult();
        if (chosen < 0) return;
        SetGridDivisions(axis, static_cast<int32_t>(chosen));
    });
}

// ---- point properties

void KEnvelopeGraphMenu::OnLockChange(bool locked) {
    Commit("KEnvelopeGraphMenu::OnLockChange", [&] {
        for (KEnvelopePoint* p : points_) SetFlag(*p, kEnvelopePointLocked, locked);
    });
}

void KEnvelopeGraphMenu::OnCurvatureChange(int32_t type) {
    const int32_t t = std::clamp(type, 0, kPointTypeCount - 1);
    Commit("KEnvelopeGraphMenu::OnCurvatureChange", [&] {
        for (KEnvelopePoint* p : points_) p->type = t;
    });
}

void KEnvelopeGraphMenu::OnClearCurvature() {
    Commit("KEnvelopeGraphMenu::OnClearCurvature", [&] {
        for (KEnvelopePoint* p : points_) p->horizontalCurvature = p->curvature = 0.0;
    });
}

void KEnvelopeGraphMenu::OnIntegralCurvature(bool on) {
    Commit("KEnvelopeGraphMenu::OnIntegralCurvature", [&] {
        for (KEnvelopePoint* p : points_) SetFlag(*p, kEnvelopePointIntegralCount, on);
    });
}

void KEnvelopeGraphMenu::OnLockSidesChange(bool on) {
    Commit("KEnvelopeGraphMenu::OnLockSidesChange", [&] {
        for (KEnvelopePoint* p : points_) SetFlag(*p, kEnvelopePointSidesLocked, on);
    });
}

void KEnvelopeGraphMenu::OnProportionalChange(bool on) {
    Commit("KEnvelopeGraphMenu::OnProportionalChange", [&] {
        for (KEnvelopePoint* p : points_) SetFlag(*p, kEnvelopePointProportional, on);
    });
}

void KEnvelopeGraphMenu::OnSmoothnessCheckChange(bool faster) {
    Commit("KEnvelopeGraphMenu::OnSmoothnessCheckChange", [&] {
        for (KEnvelopePoint* p : points_) p->smoothingType = faster ? 1 : 0;
    });
}

void KEnvelopeGraphMenu::OnClearSmoothing() {
    Commit("KEnvelopeGraphMenu::OnClearSmoothing", [&] {
        for (KEnvelopePoint* p : points_) p->smoothLeft = p->smoothRight = 0.0;
    });
}

// ---- point operations

void KEnvelopeGraphMenu::ClearPoints() {
    RevalidatePoints();
    Commit("KEnvelopeGraphMenu::ClearPoints", [&] {
        for (KEnvelopePoint* p : points_) {
            // By identity first: a point the envelope no longer holds is never touched.
            const int32_t index = FindPoint(*envelope_, p);
            if (index < 0 || PointIsFixedX(*p) || PointIsFixedY(*p)) continue;
            envelope_->DeletePoint(index, false, true);
        }
    });
    RevalidatePoints();
}

void KEnvelopeGraphMenu::InsertPointAtMouse() {
    KGuardedVoid("KEnvelopeGraphMenu::ExecuteMenu", [&] {
        auto* editor = dynamic_cast<KGraphEditor*>(owner_);
        if (!editor || !graph_) return;
        graph_->InsertPoint(*editor, 0, mouse_.x, mouse_.y, 0, false);
        graph_->GetPointerState(0).Reset();
    });
}

void KEnvelopeGraphMenu::OnDistribute() {
    RevalidatePoints();
    Commit("KEnvelopeGraphMenu::OnDistribute", [&] {
        const size_t n = points_.size();
        if (n <= 2) return;
        const double x0 = points_.front()->x;
        const double x1 = points_.back()->x;
        for (size_t i = 1; i + 1 < n; ++i)
            points_[i]->x = (static_cast<double>(i) * (x1 - x0)) * (1.0 / static_cast<double>(n - 1)) + x0;
        envelope_->SortPoints();
    });
}

void KEnvelopeGraphMenu::OnRandomize() {
    Commit("KEnvelopeGraphMenu::OnRandomize", [&] {
        const double span = envelope_->maxY - envelope_->minY;
        for (int32_t i = 0; i < envelope_->GetPointCount(); ++i) {
            KEnvelopePoint& p = envelope_->GetPoint(i);
            if (PointIsFixedY(p)) continue;
            const uint32_t v = SharedRandom::Next();
            const double r = v == 0xFFFFFFFFu ? -1.0 : v * (2.0 / 4294967295.0) - 1.0;
            p.y += span * 0.1 * r;
        }
        envelope_->SortPoints();
        envelope_->Changed();
    });
}

void KEnvelopeGraphMenu::OnInvertX() {
    RevalidatePoints();
    bool changed = false;
    KGuardedVoid("KEnvelopeGraphMenu::OnInvertX", [&] {
        if (!envelope_) return;
        {
            KLockGuard hold = KLockGuard::LockIfPresent(graph_->GetEnvelopeLock(), true, true);
            for (KEnvelopePoint* p : points_)
                if (!PointIsFixedX(*p)) p->x = envelope_->maxX - p->x + envelope_->minX;
            if (points_.size() > 1 && PointIsFixedX(*points_.front()) && PointIsFixedX(*points_.back()))
                std::swap(points_.front()->y, points_.back()->y);
            envelope_->SortPoints();
            envelope_->Changed();
        }
        changed = true;
    });
    if (!changed) return;
    OnGlobalChange();
    graph_->NotifyEnvelopeChanged();
    RepaintOwner();
}

void KEnvelopeGraphMenu::OnInvertY() {
    RevalidatePoints();
    Commit("KEnvelopeGraphMenu::OnInvertY", [&] {
        for (KEnvelopePoint* p : points_)
            if (!PointIsFixedY(*p)) p->y = envelope_->maxY - p->y + envelope_->minY;
    });
}

void KEnvelopeGraphMenu::OnStepSequencer() {
    KGuardedVoid("KEnvelopeGraphMenu::OnStepSequencer", [&] {
        if (!envelope_) return;
        if (graph_->stepCount < 0) {
            graph_->stepCount = 8;
            const double base = static_cast<float>(envelope_->referenceValue);
            for (double& v : graph_->stepValues) v = base;
        }
        if (!stepEditor || stepEditor(*this, *graph_) != 1) return;
        ApplyStepSequence();
        EndModal(1);
    });
}

void KEnvelopeGraphMenu::ApplyStepSequence() {
    Commit("KEnvelopeGraphMenu::OnStepSequencer", [&] {
        const int32_t count = envelope_->GetPointCount();
        const bool firstFixed = count > 0 && PointIsFixedX(envelope_->GetPoint(0));
        const bool lastFixed = count > 1 && PointIsFixedX(envelope_->GetPoint(count - 1));
        envelope_->FreePoints();
        envelope_->GetPoints().Clear(true, true);
        envelope_->AdvanceChangeCounter();
        // A count from stored state is outside input: keep it to what the steps hold.
        const int32_t n = std::clamp(graph_->stepCount, 1, KEnvelopeGraph::kStepValueCount);
        const double span = envelope_->maxX - envelope_->minX;
        for (int32_t i = 0; i <= n; ++i) {
            KEnvelopePoint point(i * span / n + envelope_->minX, graph_->stepValues[std::min(i, n - 1)], 0.0);
            point.type = kPointTypeStairs;
            envelope_->AddPoint(point);
        }
        SetFlag(envelope_->GetPoint(0), kEnvelopePointFixed, firstFixed);
        SetFlag(envelope_->GetPoint(n), kEnvelopePointFixed, lastFixed);
    });
    // Every listed point is gone, even where a new one took its address.
    RevalidatePoints(true);
}

void KEnvelopeGraphMenu::RunTool(Tool tool) {
    if (tool < 0 || tool >= ToolCount) return;
    // The tools that change the envelope replace every point and move the
    // change counter; the one that only reads it leaves the list as it is.
    const int32_t counter = envelope_ ? envelope_->GetChangeCounter() : 0;
    if (ToolHandler handler = toolHandlers[tool]) {
        KGuardedVoid("KEnvelopeGraphMenu::RunTool", [&] { handler(*this); });
    }
    RevalidatePoints(envelope_ && envelope_->GetChangeCounter() != counter);
}
