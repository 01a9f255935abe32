#include "gui/graphs/envelope/tools/KEnvelopeToolWindows.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/files/KFileSelectionWindow.h"
#include "gui/controls/files/KFileSelector.h"
#include "gui/controls/values/KCheckBox.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/envelope/KEnvelopeGraph.h"
#include "gui/graphs/envelope/tools/KEnvelopeCsv.h"
#include "gui/graphs/envelope/tools/KEnvelopeGenerators.h"
#include "io/files/KFile.h"
#include "io/files/filters/KFileFilter.h"
#include "io/files/streams/KFileStream.h"

namespace {

constexpr int32_t kCsvWindowOptions = 0x3E;

void ShowError(KControl* owner, const KException& error) { ShowErrorMessage(owner, KTextLabel(error.Message())); }

}  // namespace

void ExportEnvelopeCsvFile(KControl* owner, KEnvelopeGraph& graph) {
    try {
        KFileFilterList filters;
        filters.Add(KString("CSV files"), KString("csv"));
        KFileSelectionWindow window(owner, KString("ImportCSV"), true, kCsvWindowOptions, &filters, KString(),
                                    KFileSelector::kTreeIcons | KFileSelector::kFileIcons);
        window.SetCaption(KString("Export a CSV file"), 0);
        if (window.ShowModal() != 1) return;
        const KString path = window.GetFilePath();
        if (path.IsEmpty() || graph.GetEnvelope() == nullptr) return;
        KFileStream file(path, KFileStream::kCreateOrReplace);
        WriteEnvelopeCsv(*graph.GetEnvelope(), file);
    } catch (const KException& error) { ShowError(owner, error); }
}

void ImportEnvelopeCsvFile(KControl* owner, KEnvelopeGraph& graph, KGraphEditor* editor) {
    try {
        KFileFilterList filters;
        filters.Add(KString("CSV files"), KString("csv;txt"));
        KFileSelectionWindow window(owner, KString("ImportCSV"), false, kCsvWindowOptions, &filters, KString(),
                                    KFileSelector::kTreeIcons | KFileSelector::kFileIcons);
        window.SetCaption(KString("Import a CSV file"), 0);
        bool replacePoints = true;
        KCheckBinding replace;
        replace.shared = &replacePoints;
        if (KPanel* panel = window.GetCustomPanel()) {
            auto* row = new KSideLayout(panel, 2);
            auto* box =
                new KCheckBox(panel, KString("Replace"), KTextLabel(KString("Replace existing points")), replace);
            box->SetHelp(
                KString("<name>Replace existing points</name> option makes the import replace the existing "
                        "points. If you switch this off, the new points will be added to the current set of "
                        "points."));
            row->AddControl(box);
            if (window.ShowModal() != 1) return;
        } else if (window.ShowModal() != 1) {
            return;
        }
        const KString path = window.GetFilePath();
        if (path.IsEmpty() || graph.GetEnvelope() == nullptr) return;
        KFileStream file(path, KFileStream::kRead);
        int32_t imported = 0;
        try {
            imported = ReadEnvelopeCsv(*graph.GetEnvelope(), file, replacePoints);
        } catch (...) {
            // The points read before the error stay; the curve's users hear of them.
            graph.NotifyChanged();
            if (editor != nullptr) editor->Invalidate();
            throw;
        }
        graph.NotifyChanged();
        if (editor != nullptr) editor->Invalidate();
        ShowInformationMessage(
            owner, KTextLabel(KStringFormatter::Format(KString("{0} points have been imported."), imported)));
    } catch (const KException& error) { ShowError(owner, error); }
}

KGraphExpressionDialog::KGraphExpressionDialog(KControl* parent, KEnvelopeGraph& graph)
    : KDialogWindow(parent, KString("GraphExpression"), KString("Expression evaluator"), KString(), true, 0, false,
                    kSingleLine, false),
      count_(16, 2, 256),
      graph_(&graph) {
    count_.SetDefault(16);
    ChangeEvent.AddHandler(this, &KGraphExpressionDialog::OnEdited);
    ConfirmEvent.AddHandler(this, &KGraphExpressionDialog::OnConfirmed);
    KRotator* rotator = AddRotator(KTextLabel(KString("Number of points")), KString("Count"), &count_, 0);
    rotator->ChangeEvent.AddHandler(this, &KGraphExpressionDialog::OnEdited);
}

KGraphExpressionDialog::~KGraphExpressionDialog() = default;

void KGraphExpressionDialog::Evaluate() {
    KEnvelope* envelope = graph_->GetEnvelope();
    if (envelope == nullptr || GetEditor() == nullptr) return;
    try {
        BuildEnvelopeFromExpression(*envelope, GetEditor()->GetText(), count_.Get());
    } catch (const KException&) {
        // A half-typed formula: the points stay as they were, no message.
    }
}

void RunExpressionEvaluator(KControl* owner, KEnvelopeGraph& graph) {
    try {
        KGraphExpressionDialog dialog(owner, graph);
        dialog.ShowModal();
    } catch (const KException& error) { ShowError(owner, error); }
}
