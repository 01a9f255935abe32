#pragma once
// KColorEditor: the panel on which the user picks one colour with alpha:
// grey and coloured swatches, the HSV field, sliders for red, green, blue,
// alpha, hue, saturation and value, a hex text field, the current and the
// starting colour, random colours and colour presets. Every change goes
// through SetColor, which keeps all of these in step.
//
// The preset button bar and the Copy and Paste buttons are made by the
// preset editor layer, above this one: it installs the hook below, so the
// editor needs nothing of that layer to be built.
#include "gui/controls/KPresetPictureLabels.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/pickers/KBoundValue.h"
#include "plugin/presets/KPresetObject.h"
#include "plugin/values/numbers/KValueInt.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KCheckBox;
class KColorBox;
class KColorButton;
class KColorField;
class KEditControl;
class KPresetManager;

class KColorEditor : public KPanel, public KPresetObject, public KPresetPictureLabels {
public:
    enum Channel { kRed, kGreen, kBlue, kAlpha, kHue, kSaturation, kValue };

    // Adds the preset buttons of the editor's own manager to the editor;
    // none when nothing installed it.
    using PresetItems = void (*)(KColorEditor& editor, KPresetManager& presets);
    static PresetItems presetItems;

    KColorEditor(KControl* parent, const KString& name, const KBoundValue<uint32_t>& colour = {});
    ~KColorEditor() override;

    // Takes the colour of the binding (see KBoundValue::Take) and brings the
    // values, the sliders, the hex text and the current box up to date; the
    // field too when updateField, the previous box when setPrevious.
    void SetColor(const KBoundValue<uint32_t>& colour, bool updateField, bool setPrevious);
    uint32_t GetColor() const { return colour_.Get(); }
    // The colour of the four values red, green, blue and alpha.
    uint32_t GetEditedColour() const;
    KValueInt& Channel(int32_t channel) { return values_[static_cast<size_t>(channel)]; }

    KColorField& Field() { return *field_; }
    KEditControl& HexField() { return *hex_; }
    KColorBox& CurrentBox() { return *current_; }
    KColorBox& PreviousBox() { return *previous_; }
    KPresetManager& Presets() { return *presets_; }
    bool GetSaveSubcontrolState() const { return saveSubcontrolState_; }
    void SetSaveSubcontrolState(bool on) { saveSubcontrolState_ = on; }

    // ---- user actions (each raises the change event, but the mode change)
    void OnSwatchClicked(const KMouseEventArgs& args);
    void OnFieldChanged(const KControlEventArgs& args);
    void OnRGBAChanged(const KControlEventArgs& args);
    void OnHSVChanged(const KControlEventArgs& args);
    void OnHexChanged(const KControlEventArgs& args);
    void OnPreviousColorClicked(const KMouseEventArgs& args);
    void OnRandom();
    void OnRandomWithAlpha();
    // Shows the component of the given radio button (0 hue, 1 saturation,
    // 2 value) in the field's strip.
    void SelectFieldMode(int32_t mode);

    bool HasFullPresetLabels() const override { return true; }
    // Without a control to draw for: the colour as hex text.
    bool GetPresetLabel(KXmlNode& node, KString& label) override;
    // A 48 x 24 swatch of the preset's colour (style units of the control).
    bool GetPresetLabel(KXmlNode& node, KTextLabel& label, KControl& control) override;
    // The control's own preset state stays reachable beside the preset object's save.
    using KPanel::SavePreset;
    bool SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) override;
    bool LoadPreset(KXmlNode& node) override;
    void ReadProperties(KXmlNode& node) override;
    void GetContentSize(KSize& size) override;
    bool SaveWindowState(KXmlNode& node) override;
    void LoadWindowState(KXmlNode& node) override;

private:
    void Changed();
    void OnModeClicked(const KMouseEventArgs& args);
    void OnRandomItem(const KControlEventArgs& args);
    void OnRandomWithAlphaItem(const KControlEventArgs& args);
    void OnPresetLoadedHere(const KEventPayload& payload);
    KColorButton* AddSwatch(KControl* parent, uint32_t colour);

    KBoundValue<uint32_t> colour_;
    std::array<KValueInt, 7> values_;
    std::array<bool, 3> modes_{true, false, false};
    std::array<KCheckBox*, 3> modeBoxes_{};
    std::vector<KControl*> sliders_;
    std::unique_ptr<KPresetManager> presets_;
    KColorField* field_ = nullptr;
    KEditControl* hex_ = nullptr;
    KColorBox* current_ = nullptr;
    KColorBox* previous_ = nullptr;
    bool saveSubcontrolState_ = false;
};
