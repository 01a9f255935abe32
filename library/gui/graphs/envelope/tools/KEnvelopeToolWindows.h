#pragma once
// The envelope menu's tools with their windows: CSV export and import
// through the file window, the expression dialog, and the window that turns
// the level of an audio file into points. Each works on the envelope of
// the given graph under its lock; errors are shown to the user, never
// passed on.
#include "gui/controls/dialogs/KDialogWindow.h"
#include "plugin/values/numbers/KValueInt.h"

#include <memory>

class KEnvelopeGraph;
class KGraphEditor;

// "Export CSV": asks for a file and writes the envelope's points into it.
void ExportEnvelopeCsvFile(KControl* owner, KEnvelopeGraph& graph);
// "Import CSV": asks for a file (with the "Replace" option), reads its
// points, tells the envelope's listeners, repaints editor and reports the
// number of points read.
void ImportEnvelopeCsvFile(KControl* owner, KEnvelopeGraph& graph, KGraphEditor* editor);

// A formula of x and a number of points; every change rebuilds the
// envelope at once. A formula that does not parse leaves the points.
class KGraphExpressionDialog : public KDialogWindow {
public:
    KGraphExpressionDialog(KControl* parent, KEnvelopeGraph& graph);
    ~KGraphExpressionDialog() override;

    void Evaluate();
    void OnEdited(const KControlEventArgs&) { Evaluate(); }
    void OnConfirmed(const KDialogConfirmArgs&) { Evaluate(); }
    KValueInt& CountValue() { return count_; }

private:
    KValueInt count_;
    KEnvelopeGraph* graph_;
};

// "Expression evaluator": runs the dialog modally; the result is not used
// (Cancel keeps what the dialog already changed).
void RunExpressionEvaluator(KControl* owner, KEnvelopeGraph& graph);
