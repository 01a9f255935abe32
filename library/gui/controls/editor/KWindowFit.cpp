#include "gui/controls/editor/KWindowFit.h"

#include "gui/controls/KControl.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "gui/windows/KWindowsModule.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"

#include <cmath>

namespace {

bool Fits(KControl& window, const KRect& work, KSize margin) {
    window.UpdateMinimalSize();
    return work.right - work.left + 1 >= window.GetMinimalWidth() + margin.width &&
           work.bottom - work.top + 1 >= window.GetMinimalHeight() + margin.height;
}

void Apply(KWindowsModule& module, KWindows& windows, KStyle& style, KXmlNode& settings, KControl& window) {
    KStyleInterface* look = StyleInterfaceOf(&style);
    look->ApplyLiveSettings(settings);
    look->LoadDefinition(&module);
    windows.UpdateStyle(&style);
    window.InvalidateLayout();
}

}  // namespace

bool EnsureWindowFitsTheScreen(KWindowsModule* module, KControl& window, bool save, KSize margin) {
    KWindows* windows = KWindows::Get();
    KWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
    if (system == nullptr) return true;
    const KRect work = system->GetWorkAreaAt(nullptr);
    if (Fits(window, work, margin)) return true;
    if (module == nullptr || module->GetStyle() == nullptr) return false;
    KStyle* style = windows->DetachStyle(module->GetStyle());
    if (style == nullptr) return false;
    module->SetStyle(style);
    KXmlNode settings;
    StyleInterfaceOf(style)->StoreSettings(settings);
    const KXmlName resize("Resize");
    const double s = settings.HasAttribute(resize) ? settings.GetAttribute().GetDouble() : 1.0;
    int32_t step = s < 0.1 ? 5 : static_cast<int32_t>(std::nearbyint(s * 5.0));
    // On a screen of 150 % and more the look may shrink down to 0.6.
    const int32_t lowest = system->GetSystemScale() < 1.5 ? 5 : 3;
    while (step > lowest) {
        --step;
        KVariant factor;
        factor.SetDouble(0.2 * step);
        settings.SetAttribute(resize, factor);
        Apply(*module, *windows, *style, settings, window);
        if (Fits(window, work, margin)) {
            if (save) module->SaveStyleSettings(-1);
            return true;
        }
    }
    KVariant neon;
    neon.SetText(KString("Neon"));
    settings.SetAttribute(KXmlName("Style"), neon);
    KVariant defaults;
    defaults.SetBool(true);
    settings.SetAttribute(KXmlName("SetDefaultColors"), defaults);
    Apply(*module, *windows, *style, settings, window);
    if (!Fits(window, work, margin)) return false;
    if (save) module->SaveStyleSettings(-1);
    return true;
}
