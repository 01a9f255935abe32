#pragma once
// The window in which the user draws the custom shape that the "Custom" knob
// of the signal generator editor blends into the main waveform: an envelope
// editor window on the generator's custom shape envelope, with presets of
// their own kind ("KOscillatorCustomShape") and a time axis of four bars.
// Each edit changes the envelope at once and reaches the editor through the
// window's ChangeEvent; Cancel puts back the shape of the moment the window
// was made. GUI thread only.
#include "gui/editors/envelope/KEnvelopeEditor.h"
#include "gui/graphs/scales/KScale.h"

#include <functional>
#include <memory>

class KManualWriter;
class KSignalGenerator;

class KCustomShapeEditorWindow : public KEnvelopeEditorWindow {
public:
    KCustomShapeEditorWindow(KControl* editor, KSignalGenerator& generator);
    ~KCustomShapeEditorWindow() override;

    KSignalGenerator& Generator() const { return *generator_; }
    KBeatScale& BeatScale() { return beats_; }

private:
    KSignalGenerator* generator_;
    KBeatScale beats_;
};

// The x labels and hints of the window: the bar position with two decimals.
KString& FormatTwoDecimals(KString& out, const KGraphEditor* editor, double value);

// The editor's "edit" button: a shown window in the slot is closed and
// deleted; otherwise a window that is no longer shown is dropped and a fresh
// one (with a fresh backup) is made, handed to connect (which wires its
// ChangeEvent to the editor's change path) and shown.
void ToggleCustomShapeEditorWindow(std::unique_ptr<KCustomShapeEditorWindow>& slot, KControl& editor,
                                   KSignalGenerator& generator,
                                   const std::function<void(KCustomShapeEditorWindow&)>& connect = {});

// The manual hook of the same button: documents a temporary window.
void DocumentCustomShapeEditorWindow(KControl& editor, KSignalGenerator& generator, KManualWriter& writer);
