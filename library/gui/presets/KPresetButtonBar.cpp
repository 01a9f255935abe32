// The editor's preset buttons: caption items of the editor's control that
// its caption bar shows as buttons, in the order of their order keys.
#include "gui/controls/KControl.h"
#include "gui/controls/pickers/KColorEditor.h"
#include "gui/drawing/labels/KIconLabels.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "gui/presets/KPresetManagerEditor.h"
#include "gui/presets/KPresetsButton.h"

#include <memory>

// The Presets button tells its destruction before it goes, so that its
// preset manager forgets it.
KPresetsButton::KPresetsButton(KPresetManager* manager, const KString& caption, const KTextLabel& label)
    : manager_(manager) {
    name = caption;
    this->label = label;
}

KPresetsButton::~KPresetsButton() {
    KEventPayload payload{nullptr, this};
    DestroyedEvent.ExecuteImmediately(&payload);
}

// The colour editor's preset buttons: the preset bar (Presets, Previous,
// Next, Random) and the Copy and Paste buttons on the editor's own preset
// manager. The colour editor lives in the window layer below this one and
// reaches them through its hook; a program that makes preset buttons at
// all has it installed when it starts, and may call this itself as well.
void InstallColorEditorPresets();

namespace {

// The order keys are one byte; the caption items keep them in a signed
// byte, which keeps their order among themselves.
constexpr int8_t Order(int32_t key) { return static_cast<int8_t>(static_cast<uint8_t>(key)); }

using Handler = void (KPresetManagerEditor::*)(const KControlEventArgs&);

KCaptionMenuItem* Attach(KControl* parent, std::unique_ptr<KCaptionMenuItem> item, int32_t order, const char* help,
                         KPresetManagerEditor& side, Handler handler) {
    KCaptionMenuItem* attached = item.get();
    attached->order = Order(order);
    if (help != nullptr) attached->help = KString::FromUtf8(help);
    if (handler != nullptr) attached->ActivateEvent.AddHandler(&side, handler);
    parent->AttachItem(std::move(item));
    return attached;
}

std::unique_ptr<KCaptionMenuItem> MakeItem(const char* name, const KTextLabel& label) {
    auto item = std::make_unique<KCaptionMenuItem>();
    item->name = KString::FromLatin1(name);
    item->label = label;
    return item;
}

// Installed when this layer is part of the program, so that every colour
// editor made after start-up carries its buttons.
const bool colorEditorPresetsInstalled = (InstallColorEditorPresets(), true);

}  // namespace

void InstallColorEditorPresets() {
    KColorEditor::presetItems = [](KColorEditor& editor, KPresetManager& presets) {
        presets.CreateButtonBar(&editor, true, false, true, true);
        presets.CreateClipboardBar(&editor);
    };
}

void KPresetManager::CreateButtonBar(KControl* parent, bool showPresetName, bool menuOption, bool withRandom,
                                     bool withArrows) {
    if (parent == nullptr) return;
    KPresetManagerEditor& side = KPresetManagerEditor::Of(*this);
    auto presets = std::make_unique<KPresetsButton>(this, KString("Presets"),
                                                    MakeIconLabel(KPresetManagerEditor::kIconPresets, 0));
    KPresetsButton* button = presets.get();
    button->DestroyedEvent.AddHandler(&side, &KPresetManagerEditor::OnPresetsButtonDestroyed);
    Attach(parent, std::move(presets), 156,
           "<name><img icon=presets /> Presets</name> button displays a window where you can load and manage "
           "available presets. Hold <control>Ctrl</control> when clicking to load a random preset instead.",
           side, menuOption ? &KPresetManagerEditor::OnMenuPresets : &KPresetManagerEditor::OnPlainPresets);
    if (withArrows) {
        Attach(parent, MakeItem("Previous", MakeIconLabel(KPresetManagerEditor::kIconPrevious, 0)), 157,
               "<name><img icon=lefttriangle> Left arrow</name> button loads the previous preset.", side,
               &KPresetManagerEditor::OnPrevious);
        Attach(parent, MakeItem("Next", MakeIconLabel(KPresetManagerEditor::kIconNext, 0)), 158,
               "<name><img icon=righttriangle> Right arrow</name> button loads the next preset.", side,
               &KPresetManagerEditor::OnNext);
    }
    if (withRandom) {
        Attach(parent, MakeItem("Random", MakeIconLabel(KPresetManagerEditor::kIconRandom, 0)), 159,
               "<name><img icon=randomize> Randomize</name> button loads a random preset.", side,
               &KPresetManagerEditor::OnRandomPreset);
    }
    if (withArrows && showPresetName && PresetAuthoringEnabled) {
        Attach(parent, MakeItem("Save", MakeIconLabel(KPresetManagerEditor::kIconSave, 0)), 160,
               "<name><img icon=save> Save</name> button replaces the current preset.", side,
               &KPresetManagerEditor::OnSavePreset);
        Attach(parent, MakeItem("Create", MakeIconLabel(KPresetManagerEditor::kIconAdd, 0)), 161, nullptr, side,
               &KPresetManagerEditor::OnCreatePreset);
    }
    side.showPresetName = showPresetName;
    side.presetsButton = button;
    // The button shows the caption until a preset is current.
    button->label = KTextLabel(caption_, 24);
    side.UpdatePresetsButton();
}

KCaptionMenuItem* KPresetManager::CreateRandomButton(KControl* parent, bool showText, bool connect) {
    KPresetManagerEditor& side = KPresetManagerEditor::Of(*this);
    auto item = MakeItem(
        "Random", showText ? KTextLabel(KString("Random"), 24) : MakeIconLabel(KPresetManagerEditor::kIconRandom, 0));
    side.buttons.push_back(item.get());
    if (parent == nullptr) {
        // Nothing owns an item without a parent.
        side.buttons.pop_back();
        return nullptr;
    }
    return Attach(parent, std::move(item), 166,
                  "<name><img icon=randomize> Random</name> button generates random settings using the existing "
                  "presets.",
                  side, connect ? &KPresetManagerEditor::OnRandomize : nullptr);
}

void KPresetManager::CreateClipboardBar(KControl* parent) {
    if (parent == nullptr) return;
    KPresetManagerEditor& side = KPresetManagerEditor::Of(*this);
    side.buttons.push_back(
        Attach(parent, MakeItem("Copy", MakeIconLabel(KPresetManagerEditor::kIconCopy, 0)), 165,
               "<name><img icon=clipboardcopy> Copy</name> button copies the settings onto the system clipboard.", side,
               &KPresetManagerEditor::OnCopy));
    side.buttons.push_back(
        Attach(parent, MakeItem("Paste", MakeIconLabel(KPresetManagerEditor::kIconPaste, 0)), 165,
               "<name><img icon=clipboardpaste> Paste</name> button loads the settings from the system clipboard.",
               side, &KPresetManagerEditor::OnPaste));
}
