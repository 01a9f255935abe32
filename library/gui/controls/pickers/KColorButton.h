#pragma once
// KColorButton: a captionless button showing one colour as a framed swatch.
// The colour is the button's own or one its owner holds. KColorSelectButton
// opens the colour dialog on a click; while the dialog is open the button
// follows the editor, Ok keeps the edited colour and Cancel puts back the
// one it had.
#include "gui/controls/pickers/KBoundValue.h"
#include "gui/controls/standard/KButton.h"

#include <cstdint>

class KColorEditor;

class KColorButton : public KButton {
public:
    // colour: the owner's holder, or an own one (opaque white unless it
    // carries a value).
    KColorButton(KControl* parent, const KString& name, const KBoundValue<uint32_t>& colour = {});

    uint32_t GetColour() const { return colour_.Get(); }
    // Stores the colour and repaints when it changed.
    void SetColour(uint32_t colour);
    bool IsColourChanged() const { return colour_.IsChanged(); }
    // Off: the swatch alone, without the button's background.
    void SetShowBackground(bool on);

    void ReadProperties(KXmlNode& node) override;
    void GetContentSize(KSize& size) override;
    void PaintContent(KDrawer& drawer) override;
    bool SaveWindowState(KXmlNode& node) override;
    void LoadWindowState(KXmlNode& node) override;

private:
    KBoundValue<uint32_t> colour_;
};

class KColorSelectButton : public KColorButton {
public:
    KColorSelectButton(KControl* parent, const KString& name, const KBoundValue<uint32_t>& colour = {});

    // Runs the colour dialog; its modal result (1 Ok).
    int32_t RunDialog();
    // Makes the editor the dialog "Select a color" owned by owner: Ok and
    // Cancel with room round their texts, laid out.
    static void PrepareDialog(KColorEditor& editor, KControl* owner);
    // The dialog's editor while it is open, else null.
    KColorEditor* GetOpenEditor() const { return editor_; }
    // Follows the editor's colour (live preview while the dialog is open).
    void OnEditorChanged(const KControlEventArgs& args);

private:
    void OnClicked(const KMouseEventArgs& args);
    void TakeEditorColour();

    KColorEditor* editor_ = nullptr;
};
