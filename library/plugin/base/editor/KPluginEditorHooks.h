#pragma once
// The plug-in's side of its editor: the root it owns, the second root of an
// embedded display and the editor size kept with the plug-in's state (the
// plug-in's base keeps whether the host shows the editor). KAudioPlugin's editor operations forward
// here (the host adapters call them in this order: CreateEditor,
// ShowEditorContents(false), embed, SetEditorOpen(true); closing is
// SetEditorOpen(false) alone, and the contents survive it). The hooks ask
// the plug-in through KPluginEditorSubject, so they need nothing more of its
// class.
//
// Threads: the GUI thread only; the root is made, prepared and destroyed
// under the plug-in's editor-link lock.
#include "core/text/strings/KString.h"
#include "plugin/base/editor/KPluginEditorRoot.h"

#include <atomic>
#include <cstdint>
#include <memory>

class KAudioPlugin;
class KCriticalSectionLock;

// Makes a plug-in's default editor root (the window layer installs it when
// its GUI starts; without it a plug-in has no default root).
using KEditorRootFactory = std::unique_ptr<KPluginEditorRoot> (*)(KAudioPlugin& plugin, KControl* parent,
                                                                  const KString& name);

// What the hooks ask of the plug-in they serve (KAudioPlugin answers).
class KPluginEditorSubject {
public:
    // The plug-in's resources loaded; 0 when it has no editor.
    virtual int32_t LoadEditorResources() = 0;
    // The plug-in's editor contents under the parent its creation context
    // names, with the plug-in's editor name (null: none).
    virtual std::unique_ptr<KPluginEditorRoot> CreateEditorRoot() = 0;
    // Whether a new root may be fitted to the screen: not in a child, and
    // not when the creation context forbids it.
    virtual bool EditorMayFitScreen() const = 0;
    // The lock a root is made, prepared and destroyed under.
    virtual KCriticalSectionLock& EditorRootLock() = 0;
    // The editor exists from before its contents are made until it is
    // destroyed (kept by the plug-in's base).
    virtual void SetEditorExists(bool exists) = 0;
    // Whether the host shows the editor (kept by the plug-in's base).
    virtual bool IsEditorShown() const = 0;
    virtual void SetEditorShown(bool shown) = 0;
    // The host stops showing the editor: the plug-in keeps what it holds.
    virtual void EditorClosing() = 0;
    // Before the root goes: what the editor left in the plug-in is released.
    virtual void ReleaseEditorContents() = 0;

protected:
    ~KPluginEditorSubject() = default;
};

class KPluginEditorHooks {
public:
    static void SetDefaultRootFactory(KEditorRootFactory factory);
    static KEditorRootFactory GetDefaultRootFactory();

    // True when a root exists or could be made; a plug-in whose
    // LoadResources answers 0 has no editor. Failures are logged and answer
    // false.
    bool CreateEditor(KPluginEditorSubject& plugin);
    void ShowEditorContents(bool standAlone);
    void SetEditorOpen(KPluginEditorSubject& plugin, bool open);
    // Deletes the root after the plug-in's DestroyEditorContents.
    void DestroyPluginWindow(KPluginEditorSubject& plugin);
    void UpdateEditorLayout(const KPluginEditorSubject& plugin);
    void RefreshLayoutIfOpen(const KPluginEditorSubject& plugin);
    void InvalidateIfOpen(const KPluginEditorSubject& plugin);
    // The stored size applied to an open root.
    void ApplyEditorSize(bool keepMinimum);
    // The missing-resources report over the root (the first, else the
    // second); false when there is no root to show it over.
    bool ShowMissingResources(const KString& message);

    // The first root, else the second.
    KPluginEditorRoot* GetRoot() const { return root_ ? root_.get() : secondRoot_; }
    KPluginEditorRoot* GetOwnRoot() const { return root_.get(); }
    void SetSecondRoot(KPluginEditorRoot* root) { secondRoot_ = root; }

    // The stored size is written by the editor's layout on the GUI thread and
    // by a state load on the host's thread: one word, so that a reader never
    // sees the width of one size with the height of another.
    int32_t GetStoredWidth() const { return static_cast<int32_t>(storedSize_.load() & 0xFFFFFFFFu); }
    int32_t GetStoredHeight() const { return static_cast<int32_t>(storedSize_.load() >> 32); }
    void SetStoredSize(int32_t width, int32_t height) {
        storedSize_.store(static_cast<uint64_t>(static_cast<uint32_t>(width)) |
                          (static_cast<uint64_t>(static_cast<uint32_t>(height)) << 32));
    }

private:
    std::unique_ptr<KPluginEditorRoot> root_;
    KPluginEditorRoot* secondRoot_ = nullptr;  // belongs to its display
    std::atomic<uint64_t> storedSize_{0};
};
