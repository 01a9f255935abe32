#include "presets/editor/KPresetsButton.h"

KPresetsButton::KPresetsButton(KPresetManager* manager, const KString& caption, const KTextLabel& label)
    : manager_(manager) {
    name = caption;
    this->label = label;
}

KPresetsButton::~KPresetsButton() {
    KEventPayload payload{nullptr, this};
    DestroyedEvent.ExecuteImmediately(&payload);
}
