#pragma once
// A plug-in with a small editor, for the host adapters' editor tests (run
// with a HeadlessWindowRig): six parameters, an editor root of 640 x 400
// holding a knob bound to the sixth parameter (host index 5) at 100, 100
// (50 x 50); the root records the key and character events it gets (nothing
// inside it takes the focus) and takes the event codes a test chooses.
#include "gui/controls/editor/KPluginEditorControl.h"
#include "gui/controls/values/KValueControl.h"
#include "support/HeadlessWindowRig.h"
#include "support/HostParameterPlugin.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class RecordingEditorRoot : public KPluginEditorControl {
public:
    using KPluginEditorControl::KPluginEditorControl;
    int32_t OnEvent(KInputEvent& event) override {
        if (event.code >= kInputKeyDown && event.code <= kInputCharacter) keys.push_back(event);
        return event.code >= 0 && event.code < 32 ? results[event.code] : 0;
    }
    std::vector<KInputEvent> keys;
    int32_t results[32] = {};
};

class EditorTestPlugin : public HostParameterPlugin {
public:
    static constexpr int32_t kKnobIndex = 5;

    EditorTestPlugin() {
        for (int32_t i = 0; i < 6; ++i) AddValue(("Value" + std::to_string(i)).c_str());
        SetStoredEditorSize(640, 400);
    }
    int32_t LoadResources() override { return hasEditor ? 1 : 0; }
    std::unique_ptr<KPluginEditorRoot> CreateEditorContents(KControl* parent, const KString& name) override {
        auto root = std::make_unique<RecordingEditorRoot>(parent, name, *this);
        root->SetMinimalSize(400, 300);
        auto* knob = new KValueControl(root.get(), KString("Knob"), GetParameter(kKnobIndex), false);
        knob->SetPosition(KPoint{100, 100});
        knob->SetSize(50, 50);
        editorRoot = root.get();
        return root;
    }
    void ProcessUpdate() override { ++updates; }

    bool hasEditor = true;
    RecordingEditorRoot* editorRoot = nullptr;
    int32_t updates = 0;
};

}  // namespace testsupport
