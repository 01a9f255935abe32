#pragma once
// KPresetManagerEditor: the editor side of one preset manager (see
// KPresetEditorSide): the Presets button and the buttons the manager made,
// whether the Presets button shows the current preset's name, and the
// preset window the manager opened (owned). It is the receiver of the
// buttons' handlers, so a manager that goes disconnects them.
//
// The preset window is made through the factory below: the preset
// management window (KPresetWindow) unless another is set; a factory that
// makes none throws "Preset window is not implemented.".
//
// Every handler catches KException and shows its message in an error box
// over the button. GUI thread only.
#include "core/events/KEventReceiver.h"
#include "gui/controls/KControlEvents.h"
#include "presets/manager/KPresetManager.h"

#include <functional>
#include <memory>
#include <vector>

class KCaptionMenuItem;
class KPresetsButton;
class KTextLabel;

class KPresetManagerEditor : public KPresetEditorSide, public KEventReceiver {
public:
    // Standard icons of the preset buttons and menu rows.
    static constexpr int32_t kIconNext = 8;
    static constexpr int32_t kIconPrevious = 9;
    static constexpr int32_t kIconAdd = 12;
    static constexpr int32_t kIconSave = 36;
    static constexpr int32_t kIconEdit = 48;
    static constexpr int32_t kIconCopy = 63;
    static constexpr int32_t kIconPaste = 64;
    static constexpr int32_t kIconPresets = 111;
    static constexpr int32_t kIconRandom = 112;
    // Modifier bits of KControl::GetModifierKeys.
    static constexpr uint8_t kModifierCtrl = 0x10;
    static constexpr uint8_t kModifierAlt = 0x20;

    // The manager's editor side, attached on first use.
    static KPresetManagerEditor& Of(KPresetManager& manager);

    explicit KPresetManagerEditor(KPresetManager& manager) : manager_(&manager) {}
    ~KPresetManagerEditor() override;

    void AfterLoad() override;
    void UpdatePresetsButton() override;
    void ClosePresetWindow() override;

    // The manager's preset window: made by control's request, owned here.
    // nullptr puts the preset management window back.
    using WindowFactory = std::function<std::unique_ptr<KControl>(KPresetManager& manager, KControl* control)>;
    static void SetPresetWindowFactory(WindowFactory factory);
    static const WindowFactory& GetPresetWindowFactory();

    KPresetManager& Manager() const { return *manager_; }

    KPresetsButton* presetsButton = nullptr;
    // The Random, Copy and Paste buttons the manager made (their parent owns them).
    std::vector<KCaptionMenuItem*> buttons;
    bool showPresetName = true;
    KString fileTypeName{"XML files"};
    KString fileExtension{"xml"};
    std::unique_ptr<KControl> presetWindow;

    // The handlers.
    int32_t OnPresetsButtonDestroyed(const KEventPayload& payload);
    void OnMenuPresets(const KControlEventArgs& args);
    void OnPlainPresets(const KControlEventArgs& args);
    void OnPrevious(const KControlEventArgs& args);
    void OnNext(const KControlEventArgs& args);
    void OnRandomPreset(const KControlEventArgs& args);
    void OnSavePreset(const KControlEventArgs& args);
    void OnCreatePreset(const KControlEventArgs& args);
    void OnRandomize(const KControlEventArgs& args);
    void OnCopy(const KControlEventArgs& args);
    void OnPaste(const KControlEventArgs& args);

private:
    template <class F>
    void Guarded(KControl* source, F action);

    KPresetManager* manager_;
};

// The label a preset is listed by: the target's picture, made in the
// control's style, when the target draws one and there is a control; else
// its text label (style 24). False: the target does not list the node.
bool GetPresetListLabel(KPresetObject& target, KXmlNode& node, KTextLabel& label, KControl* control);
