#pragma once
// KPresetsButton: the editor's Presets button, a caption item that knows its
// preset manager and tells its destruction (DestroyedEvent, second word: the
// button) before it goes, so that the manager forgets it.
#include "core/events/KEvent.h"
#include "gui/style/elements/KCaptionButtonBar.h"

class KPresetManager;

class KPresetsButton : public KCaptionMenuItem {
public:
    KPresetsButton(KPresetManager* manager, const KString& caption, const KTextLabel& label);
    ~KPresetsButton() override;

    KPresetManager* GetManager() const { return manager_; }

    KEvent<KEventPayload> DestroyedEvent;

private:
    KPresetManager* manager_;
};
