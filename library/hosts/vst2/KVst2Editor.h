#pragma once
// KAudioPluginVSTAdapter::KEditor: the editor object of the VST 2 effect.
// The host asks it for the editor's size, opens it into a window of its own
// (on Linux an X11 window id), calls its idle operation from its GUI loop
// while it is open and passes it the keys it receives. Everything goes to
// the plug-in's editor root, a framework window embedded into the host's.
//
// There is no loop of ours in a host: the idle call pumps the window layer
// (input, the GUI tick, paints) after the plug-in's periodic update.
//
// Threads: the host's GUI thread only.
#include "hosts/vst2/KAudioPluginVSTAdapter.h"
#include "platform/vst2/Vst2Editor.h"

class KAudioPluginVSTAdapter::KEditor final : public vst2::EditorBase {
public:
    explicit KEditor(KAudioPluginVSTAdapter& adapter) : vst2::EditorBase(&adapter), adapter_(adapter) {}

    bool GetRect(vst2::ERect** rect) override;
    bool Open(void* parent) override;
    void Close() override;
    void Idle() override;
    bool OnKeyDown(vst2::VstKeyCode& key) override;
    bool OnKeyUp(vst2::VstKeyCode& key) override;

    // The one rectangle every getRect hands out, for the whole process.
    static vst2::ERect& SharedRect();

private:
    bool Key(vst2::VstKeyCode& key, bool down, const char* label);

    KAudioPluginVSTAdapter& adapter_;
};
