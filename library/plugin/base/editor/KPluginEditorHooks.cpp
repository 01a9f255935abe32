#include "plugin/base/editor/KPluginEditorHooks.h"

#include "core/errors/KGuard.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"
#include "plugin/options/KPluginConfigurationOptions.h"

#include <atomic>

namespace {
std::atomic<KEditorRootFactory> gDefaultRootFactory{nullptr};
}  // namespace

void KPluginEditorHooks::SetDefaultRootFactory(KEditorRootFactory factory) {
    gDefaultRootFactory.store(factory, std::memory_order_release);
}

KEditorRootFactory KPluginEditorHooks::GetDefaultRootFactory() {
    return gDefaultRootFactory.load(std::memory_order_acquire);
}

bool KPluginEditorHooks::CreateEditor(KPluginEditorSubject& plugin) {
    if (root_) return true;
    // Every failure is logged as unexpected, a KException too: a host asking
    // for an editor it cannot get is worth a line in the log either way.
    // A state load on another thread leaves the editor's set-up to this
    // thread from here on, while the contents are made too.
    plugin.SetEditorExists(true);
    try {
        if (plugin.LoadEditorResources() == 0) {
            plugin.SetEditorExists(false);
            return false;
        }
        std::unique_ptr<KPluginEditorRoot> root = plugin.CreateEditorRoot();
        if (!root) {
            plugin.SetEditorExists(false);
            return false;
        }
        {
            KLockGuard link(plugin.EditorRootLock());
            root_ = std::move(root);
            const bool fit = plugin.EditorMayFitScreen() && GetPluginConfigurationOptions().allowStyleChangeToFit;
            root_->PrepareEmbeddedEditor(fit);
        }
        ApplyEditorSize(true);
        return true;
    } catch (...) {
        ReportUnexpectedException("KAudioPlugin::CreateEditor");
        if (!root_) plugin.SetEditorExists(false);
        return false;
    }
}

void KPluginEditorHooks::ShowEditorContents(bool standAlone) {
    if (root_ && !root_->HasEditorWindow()) root_->CreateEditorWindow(standAlone);
}

void KPluginEditorHooks::SetEditorOpen(KPluginEditorSubject& plugin, bool open) {
    plugin.SetEditorShown(open);
    if (open || !root_ || !root_->HasEditorWindow()) return;
    plugin.EditorClosing();
    root_->CloseEditorWindow();
}

void KPluginEditorHooks::DestroyPluginWindow(KPluginEditorSubject& plugin) {
    if (!root_ && secondRoot_ == nullptr) return;
    {
        KLockGuard link(plugin.EditorRootLock());
        plugin.ReleaseEditorContents();
        if (root_ && root_->HasEditorWindow()) root_->CloseEditorWindow();
        root_.reset();
        plugin.SetEditorShown(false);
    }
    // Outside the editor-link lock: the mark takes the plug-in's locks.
    plugin.SetEditorExists(false);
}

void KPluginEditorHooks::UpdateEditorLayout(const KPluginEditorSubject& plugin) {
    if (root_ && plugin.IsEditorShown()) root_->RefreshEditorLayout(true);
}

void KPluginEditorHooks::RefreshLayoutIfOpen(const KPluginEditorSubject& plugin) {
    if (root_ && plugin.IsEditorShown()) root_->RefreshEditorLayout(false);
}

void KPluginEditorHooks::InvalidateIfOpen(const KPluginEditorSubject& plugin) {
    if (KPluginEditorRoot* root = GetRoot(); root != nullptr && plugin.IsEditorShown()) root->InvalidateEditorRoot();
}

void KPluginEditorHooks::ApplyEditorSize(bool keepMinimum) {
    const int32_t width = GetStoredWidth(), height = GetStoredHeight();
    if (root_ && width > 0 && height > 0) root_->ApplyStoredEditorSize(width, height, keepMinimum);
}

bool KPluginEditorHooks::ShowMissingResources(const KString& message) {
    KPluginEditorRoot* root = GetRoot();
    if (root == nullptr) return false;
    root->ShowMissingResources(message);
    return true;
}
