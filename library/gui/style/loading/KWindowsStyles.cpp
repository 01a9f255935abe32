// The live styles of the GUI singleton: windows share a style by reference;
// a change to a shared style goes through a private copy (copy on write).
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "gui/controls/KControl.h"
#include "gui/style/textured/KTexturedStyle.h"
#include "gui/windows/KWin32WindowSystem.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

double KWindows::GetDpiScale() {
    KWindows* windows = Get();
    KWindowSystem* system = windows ? windows->GetWindowSystem() : nullptr;
    const double scale = system ? system->GetBaseScale() : 1.0;
    return scale > 0.0 ? scale : 1.0;
}

void KStyleDelete::operator()(KStyle* style) const { delete style; }

bool KWindows::IsStyleRegistered(const KStyle* style) const {
    return std::any_of(styles_.begin(), styles_.end(), [&](const auto& s) { return s.get() == style; });
}

void KWindows::RegisterStyle(KStyle* style) {
    KLockGuard hold(GuiLock());
    style->AddReference();
    if (!IsStyleRegistered(style)) styles_.emplace_back(style);
}

void KWindows::ReleaseStyle(KStyle* style) {
    if (!style) return;
    std::unique_ptr<KStyle, KStyleDelete> doomed;
    {
        KLockGuard hold(GuiLock());
        if (style->ReleaseReference() > 0) return;
        auto it = std::find_if(styles_.begin(), styles_.end(), [&](const auto& s) { return s.get() == style; });
        if (it == styles_.end()) return;
        doomed = std::move(*it);
        styles_.erase(it);
    }
}

KStyle* KWindows::FindOrCreateStyle(KWindowsModule* module, KXmlNode& settings) {
    KLockGuard hold(GuiLock());
    for (auto& style : styles_) {
        if (style->HasSameSettings(settings)) {
            style->AddReference();
            return style.get();
        }
    }
    auto* style = new KTexturedStyle();
    RegisterStyle(style);
    try {
        style->SetModule(module);
        style->ApplySettings(settings);
        style->LoadDefinition(module);
    } catch (const KException&) {
        ReleaseStyle(style);
        throw;
    }
    return style;
}

KStyle* KWindows::DetachStyle(KStyle* style) {
    for (KControl* window : windows_) {
        if (window->GetStyle() == style) window->ReleaseStyleData();
    }
    KLockGuard hold(GuiLock());
    if (style->GetReferenceCount() <= 1) return style;
    auto* copy = static_cast<KStyle*>(style->Clone());
    RegisterStyle(copy);
    style->ReleaseReference();
    try {
        copy->SetModule(style->GetModule());
        copy->SetStylesFolder(style->GetStylesFolderOverride());
        KXmlNode settings;
        style->StoreSettings(settings);
        copy->ApplySettings(settings);
        copy->LoadDefinition(style->GetModule());
    } catch (const KException&) {
        style->AddReference();
        ReleaseStyle(copy);
        throw;
    }
    return copy;
}

void KWindows::UpdateStyle(KStyle* style) {
    // No window message is handled while windows are restyled: a paint or a
    // resize would meet a window laid out half in the old look.
    KWin32WindowSystem::SuspendMessagePumping();
    try {
        const std::vector<KControl*> windows = windows_;
        for (KControl* window : windows) {
            if (window->GetStyle() == style)
                window->InvalidateLayout();
            else
                window->RefreshLayout();
        }
    } catch (const KException&) {
        // The windows not reached keep their layout until they are next laid out.
    } catch (...) { ReportUnexpectedException("KWindows::UpdateStyle"); }
    KWin32WindowSystem::ResumeMessagePumping();
}
