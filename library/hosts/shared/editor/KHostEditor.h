#pragma once
// What the three adapters' editor classes share: the editor root of a
// plug-in as a control, the size a host is told, the parameter under a
// point, the key target that feeds the host's key calls into the root's
// tree, and the pump that runs the window layer from the host's loop.
//
// Threads: the host's GUI thread only.
#include "gui/drawing/KRect.h"
#include "hosts/shared/keys/KKeyInputTarget.h"

#include <cstdint>
#include <memory>

class KAudioPlugin;
class KModule;
class KControl;
class KWindowsModule;

namespace khost {

// The plug-in's editor root control, or null while it has no editor.
KControl* EditorRootControl(const KAudioPlugin& plugin);

// The size the host is told: the root's size, or while it is collapsed the
// larger of its width and collapsed width with its collapsed height; with
// clampTiny a side of 4 or less is given as 0 (a host takes that for "no
// size yet" rather than making a sliver of a window).
KSize EditorViewSize(const KControl& root, bool clampTiny);

// The size the editor takes of one a host proposes: the editor's own resize
// rule (an aspect ratio it keeps), and where that rule would reach past the
// proposal, the same shape shrunk to lie inside it, so that the host's
// window shows the whole editor.
KSize ConstrainHostSize(KControl& root, KSize proposed);

// The host parameter index of the control under a point of the editor
// window (the innermost control there, or the nearest of its parents that
// is bound to a parameter); -1 when none is.
int32_t FindHostParameterAt(KAudioPlugin& plugin, KControl& root, KPoint point);

// The host's key calls delivered into a control's tree as input events.
class KControlKeyTarget final : public KKeyInputTarget {
public:
    explicit KControlKeyTarget(KControl& control) : control_(control) {}
    uint8_t GetModifierKeys() const override;
    void GetWindowMousePosition(int32_t& x, int32_t& y) const override;
    bool DeliverInput(const KKeyInput& event) override;

private:
    KControl& control_;
};

// The window layer's queue run from the host's loop, without waiting:
// input, posted messages, due timers (the GUI tick among them) and paints.
class KEditorPump {
public:
    // Dispatches what is due; returns the number of messages handled.
    static int32_t Pump();
    // The descriptor that becomes readable when window events arrive; -1 none.
    static int FileDescriptor();
    // How often a host loop without our descriptor's readiness should pump.
    static constexpr uint32_t kTimerPeriodMs = 10;
};

// The window layer an adapter's editor runs in: a GUI module of its own
// (sharing the process's window singleton with every other), started when
// the host first asks for the editor, with the plug-in's editor made under
// its root. The adapter takes the plug-in's editor down before this goes.
class KEditorGui {
public:
    KEditorGui();
    ~KEditorGui();
    KEditorGui(const KEditorGui&) = delete;
    KEditorGui& operator=(const KEditorGui&) = delete;

    // Starts the GUI module once; false when it could not start (the user
    // has been told, and the host gets no editor). The framework module's
    // data name, when there is one, names the GUI's own folder, so each
    // plug-in keeps its own style settings beside the shared ones.
    bool Ensure(KAudioPlugin& plugin, const KModule* module = nullptr);
    // The GUI module once started, else null.
    KWindowsModule* GetModule() const { return module_.get(); }

private:
    std::unique_ptr<KWindowsModule> module_;
};

// The GUI started, then the plug-in's editor made: true when it exists.
bool CreateEditorIn(KEditorGui& gui, KAudioPlugin& plugin, const KModule* module = nullptr);

}  // namespace khost
