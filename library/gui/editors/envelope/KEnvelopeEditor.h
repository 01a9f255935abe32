#pragma once
// The two reusable envelope editors. KEnvelopeEditor is a control for any
// window that edits an envelope live; KEnvelopeEditorWindow is a top-level
// dialog with Ok and Cancel that keeps a backup copy for Cancel. Both show
// the envelope through a KEnvelopeGraph in a graph editor named
// "EnvelopeEditorGraph", with presets of type "kenvelope"; neither owns a
// given envelope.
#include "core/events/KEventReceiver.h"
#include "gui/controls/KControl.h"
#include "gui/graphs/envelope/KEnvelopeGraph.h"
#include "gui/graphs/scales/KScale.h"

#include <memory>

class KEnvelope;
class KGraphEditor;
class KStepSequence;
class KPresetManager;
struct KEventPayload;

namespace kenvelopeeditor {

// Repaints an editor on an envelope's second change event; its own
// receiver, so that it can leave an envelope without touching anybody
// else's subscriptions.
class Repainter : public KEventReceiver {
public:
    void OnEnvelopeChanged(const KEventPayload&);
    KGraphEditor* editor = nullptr;
};

// Percent labels of a range, each end rounded to the nearest integer, period 20.
void BuildPercentScale(KScale& scale, double minimum, double maximum);

// The step sequence window of the envelope graph's menu, on owner: it edits
// the graph's step count and values in place, in the envelope's Y range,
// with the envelope's base value as the default step.
std::unique_ptr<KStepSequence> MakeStepSequencer(KControl* owner, KEnvelopeGraph& graph);

}  // namespace kenvelopeeditor

class KEnvelopeEditor : public KControl {
public:
    // minimalSize > 0: the graph editor's minimal client size is that square.
    KEnvelopeEditor(KControl* parent, const KString& name, KEnvelope* envelope, const KString& caption,
                    int32_t minimalSize, bool showPresetName);
    ~KEnvelopeEditor() override;

    // Nothing when the graph already shows envelope; none gives the graph a
    // private envelope and disables the control.
    void SetEnvelope(KEnvelope* envelope);
    // The one place that sets the envelope preset type.
    static void BindPresets(KPresetManager& presets, KEnvelopeGraph& graph);

    KEnvelopeGraph& Graph() { return graph_; }
    KGraphEditor* Editor() const { return editor_; }
    KPresetManager& Presets() { return *presets_; }
    KScale& XScale() { return xScale_; }
    KScale& YScale() { return yScale_; }

    void OnEnvelopeEdited(const KEventPayload&);

private:
    KEnvelopeGraph graph_;
    std::unique_ptr<KPresetManager> presets_;
    KScale xScale_;
    KScale yScale_;
    KGraphEditor* editor_ = nullptr;
    KEnvelope* forwarded_ = nullptr;
    kenvelopeeditor::Repainter repainter_;
};

class KEnvelopeEditorWindow : public KControl {
public:
    KEnvelopeEditorWindow(KControl* owner, const KString& name, const KString& title, KEnvelope* envelope);
    ~KEnvelopeEditorWindow() override;

    // Puts the backup back, tells the envelope's listeners and the window's.
    void OnCancel(const KMouseEventArgs&);
    void OnEnvelopeEdited(const KEventPayload&);

    KEnvelopeGraph& Graph() { return graph_; }
    KGraphEditor* Editor() const { return editor_; }
    KPresetManager& Presets() { return *presets_; }
    const KEnvelope& Backup() const { return backup_; }
    KScale& XScale() { return xScale_; }
    KScale& YScale() { return yScale_; }

private:
    void Build();

    KEnvelope* envelope_;
    KEnvelope backup_;
    KScale xScale_;
    KScale yScale_;
    KEnvelopeGraph graph_;
    std::unique_ptr<KPresetManager> presets_;
    KGraphEditor* editor_ = nullptr;
    kenvelopeeditor::Repainter repainter_;
};
