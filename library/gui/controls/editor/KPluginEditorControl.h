#pragma once
// KPluginEditorControl: the root control of a plug-in's editor. The plug-in
// owns it through KPluginEditorRoot; it calls the plug-in's
// UpdateEditorIfShown on every GUI tick and asks the host to resize its
// editor frame whenever its own size changes.
//
// Threads: the GUI thread only.
#include "gui/controls/KControl.h"
#include "plugin/base/editor/KPluginEditorRoot.h"

#include <cstdint>
#include <memory>

class KAudioPlugin;

class KPluginEditorControl : public KControl, public KPluginEditorRoot {
public:
    // In some hosts the plug-in's windows must not take keyboard input (the
    // host keeps every key): that process-wide setting is switched off when
    // the host's name is a prefix of such a host's name, or it starts with it.
    KPluginEditorControl(KControl* parent, const KString& name, KAudioPlugin& plugin);
    ~KPluginEditorControl() override;

    KAudioPlugin& GetPlugin() const { return plugin_; }
    int32_t GetReportedWidth() const { return reportedWidth_; }
    int32_t GetReportedHeight() const { return reportedHeight_; }

    // The plug-in's default root (installed by InstallPluginEditorControlFactory).
    static std::unique_ptr<KPluginEditorRoot> Create(KAudioPlugin& plugin, KControl* parent, const KString& name);

    // KPluginEditorRoot.
    KControl& RootControl() override { return *this; }
    bool HasEditorWindow() const override { return HasNativeWindow(); }
    uint8_t GetEditorModifierKeys() const override { return GetModifierKeys(); }
    bool CreateEditorWindow(bool standAlone) override;
    void PrepareEmbeddedEditor(bool fitToScreen) override;
    void CloseEditorWindow() override;
    void RefreshEditorLayout(bool remeasure) override;
    void InvalidateEditorRoot() override { Invalidate(); }
    bool SetEditorVisibleFlag(bool visible) override;
    void ApplyStoredEditorSize(int32_t width, int32_t height, bool keepMinimum) override;
    // A "Find" button (its answer is not used: the files are searched for
    // before the window opens) and a second one without text.
    void ShowMissingResources(const KString& message) override;

    // The room of the screen an embedded editor may take, in the window's
    // pixels: the work area of its monitor less the host's frame around it
    // (at least a title bar above; more where the host's windows around the
    // editor, measured, take more).
    static constexpr int32_t kHostFrameMargin = 50;
    KSize GetRoomOnScreen();
    // A size that fits the room on the screen: the base limits each side;
    // an editor that keeps an aspect ratio shrinks both (never below its
    // minimal size). Unchanged without a screen.
    virtual KSize FitSizeToScreen(KSize size);

protected:
    // The size-changed notification: a new size goes to the host's frame.
    void OnLayoutChanged(KSize before, KSize after) override;

private:
    void OnGuiTick(const KEventPayload&);

    KAudioPlugin& plugin_;
    int32_t reportedWidth_ = 0;
    int32_t reportedHeight_ = 0;
};

// Makes KPluginEditorControl the default editor root of every plug-in (the
// GUI module calls it when it starts).
void InstallPluginEditorControlFactory();

// Whether the plug-in's windows may take keyboard input in the named host.
bool HostAllowsPluginKeyboardInput(const KString& hostName);
