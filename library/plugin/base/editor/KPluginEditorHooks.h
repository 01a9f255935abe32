#pragma once
// The plug-in's side of its editor: the root it owns, the second root of an
// embedded display and the editor size kept with the plug-in's state (the
// plug-in's base keeps whether the host shows the editor). KAudioPlugin's editor operations forward
// here (the host adapters call them in this order: CreateEditor,
// ShowEditorContents(false), embed, SetEditorOpen(true); closing is
// SetEditorOpen(false) alone, and the contents survive it).
//
// Threads: the GUI thread only; the root is made, prepared and destroyed
// under the plug-in's editor-link lock.
#include "core/text/strings/KString.h"
#include "plugin/base/editor/KPluginEditorRoot.h"

#include <cstdint>
#include <memory>

class KAudioPlugin;

// Makes a plug-in's default editor root (the window layer installs it when
// its GUI starts; without it a plug-in has no default root).
using KEditorRootFactory = std::unique_ptr<KPluginEditorRoot> (*)(KAudioPlugin& plugin, KControl* parent,
                                                                  const KString& name);

class KPluginEditorHooks {
public:
    static void SetDefaultRootFactory(KEditorRootFactory factory);
    static KEditorRootFactory GetDefaultRootFactory();

    // True when a root exists or could be made; a plug-in whose
    // LoadResources answers 0 has no editor. Failures are logged and answer
    // false.
    bool CreateEditor(KAudioPlugin& plugin);
    void ShowEditorContents(bool standAlone);
    void SetEditorOpen(KAudioPlugin& plugin, bool open);
    // Deletes the root after the plug-in's DestroyEditorContents.
    void DestroyPluginWindow(KAudioPlugin& plugin);
    void UpdateEditorLayout(const KAudioPlugin& plugin);
    void RefreshLayoutIfOpen(const KAudioPlugin& plugin);
    void InvalidateIfOpen(const KAudioPlugin& plugin);
    // The stored size applied to an open root.
    void ApplyEditorSize(bool keepMinimum);
    // The missing-resources report over the root (the first, else the
    // second); false when there is no root to show it over.
    bool ShowMissingResources(const KString& message);

    // The first root, else the second.
    KPluginEditorRoot* GetRoot() const { return root_ ? root_.get() : secondRoot_; }
    KPluginEditorRoot* GetOwnRoot() const { return root_.get(); }
    void SetSecondRoot(KPluginEditorRoot* root) { secondRoot_ = root; }

    int32_t GetStoredWidth() const { return storedWidth_; }
    int32_t GetStoredHeight() const { return storedHeight_; }
    void SetStoredSize(int32_t width, int32_t height) {
        storedWidth_ = width;
        storedHeight_ = height;
    }

private:
    std::unique_ptr<KPluginEditorRoot> root_;
    KPluginEditorRoot* secondRoot_ = nullptr;  // belongs to its display
    int32_t storedWidth_ = 0;
    int32_t storedHeight_ = 0;
};
