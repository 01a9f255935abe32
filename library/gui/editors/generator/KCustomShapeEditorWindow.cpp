#include "gui/editors/generator/KCustomShapeEditorWindow.h"

#include "gui/controls/KControlWindowLinks.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "modulation/generator/KSignalGenerator.h"
#include "presets/manager/KPresetManager.h"

KCustomShapeEditorWindow::KCustomShapeEditorWindow(KControl* editor, KSignalGenerator& generator)
    : KEnvelopeEditorWindow(editor, KString("SignalGenerator_EnvelopeEditor"), KString("Edit the signal shape"),
                            &generator.Operations().envelope),
      generator_(&generator) {
    SetHelp(
        KString("<name>Signal generator custom shape editor</name> controls the custom shape. You can edit "
                "virtually any shape that you can imagine and then blend it with the standard shapes, the step "
                "sequencer etc."));
    // Custom shapes are a preset category of their own, apart from the
    // envelope presets the base window chose; the manager is fresh, so only
    // its kind changes.
    Presets().SetTarget(Presets().GetTarget(), KString("KOscillatorCustomShape"));
    if (KGraphEditor* graphs = Editor()) {
        graphs->xScale = &beats_;
        graphs->SetXLabelFormatter(&FormatTwoDecimals);
        graphs->xRange[0] = 1.0;
        graphs->xRange[1] = 5.0;
    }
}

KCustomShapeEditorWindow::~KCustomShapeEditorWindow() {
    if (KGraphEditor* graphs = Editor()) graphs->xScale = nullptr;
}

KString& FormatTwoDecimals(KString& out, const KGraphEditor*, double value) {
    out = KString::FromDouble(value, 2);
    return out;
}

void ToggleCustomShapeEditorWindow(std::unique_ptr<KCustomShapeEditorWindow>& slot, KControl& editor,
                                   KSignalGenerator& generator,
                                   const std::function<void(KCustomShapeEditorWindow&)>& connect) {
    if (slot) {
        const bool shown = slot->IsDisplayed();
        slot->OnCloseWindow();
        slot.reset();
        if (shown) return;
    }
    slot = std::make_unique<KCustomShapeEditorWindow>(&editor, generator);
    if (connect) connect(*slot);
    slot->ShowWindow();
}

void DocumentCustomShapeEditorWindow(KControl& editor, KSignalGenerator& generator, KManualWriter& writer) {
    KCustomShapeEditorWindow window(&editor, generator);
    window.DocumentSubWindow(writer, KString(), -1);
}
