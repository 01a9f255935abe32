#include "hosts/shared/editor/KHostEditor.h"

#include "core/errors/KException.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KInputEvent.h"
#include "gui/controls/values/KParameterControl.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "gui/windows/KWindowsModule.h"
#include "io/module/KModule.h"
#include "io/xml/KXmlNode.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowPump.h"
#include "plugin/base/KAudioPlugin.h"

#include <algorithm>

namespace khost {

KControl* EditorRootControl(const KAudioPlugin& plugin) {
    KPluginEditorRoot* root = plugin.GetEditorRoot();
    return root != nullptr ? &root->RootControl() : nullptr;
}

KSize EditorViewSize(const KControl& root, bool clampTiny) {
    KSize size{root.GetWidth(), root.GetHeight()};
    if (root.IsCollapsed())
        size = KSize{std::max(size.width, root.GetCollapsedSize().width), root.GetCollapsedSize().height};
    if (clampTiny) {
        if (size.width <= 4) size.width = 0;
        if (size.height <= 4) size.height = 0;
    }
    return size;
}

KSize ConstrainHostSize(KControl& root, KSize proposed) {
    const KRect ruled = root.ConstrainResizeSize(KRect{0, 0, proposed.width - 1, proposed.height - 1});
    KSize size{static_cast<int32_t>(ruled.Width()), static_cast<int32_t>(ruled.Height())};
    if (size.width <= 0 || size.height <= 0) return proposed;
    if (size.width > proposed.width || size.height > proposed.height) {
        const double f = std::min(static_cast<double>(proposed.width) / size.width,
                                  static_cast<double>(proposed.height) / size.height);
        size = KSize{std::max(1, static_cast<int32_t>(size.width * f)),
                     std::max(1, static_cast<int32_t>(size.height * f))};
    }
    return size;
}

int32_t FindHostParameterAt(KAudioPlugin& plugin, KControl& root, KPoint point) {
    for (KControl* c = root.FindDeepestChildAt(point, false); c != nullptr; c = c->GetParent()) {
        if (auto* bound = dynamic_cast<KParameterControl*>(c); bound != nullptr && bound->GetParameter() != nullptr) {
            const int32_t index = plugin.GetHostIndexOfParameter(bound->GetParameter());
            return index >= 0 ? index : -1;
        }
        if (c == &root) break;
    }
    return -1;
}

uint8_t KControlKeyTarget::GetModifierKeys() const { return control_.GetModifierKeys(); }

void KControlKeyTarget::GetWindowMousePosition(int32_t& x, int32_t& y) const {
    const KPoint p = control_.GetWindowMousePosition();
    x = p.x;
    y = p.y;
}

bool KControlKeyTarget::DeliverInput(const KKeyInput& key) {
    KInputEvent event;
    event.target = &control_;
    event.code = key.code;
    event.x = key.x;
    event.y = key.y;
    event.modifiers = key.modifiers;
    event.keyCode = key.code == KKeyInput::kCharacter ? 0 : key.keyCode;
    event.character = key.code == KKeyInput::kCharacter ? key.character : 0;
    const KHostCallScope inHost;
    return control_.SendEvent(event) != 0;
}

int32_t KEditorPump::Pump() {
    const KHostCallScope inHost;
    platform::WindowPump pump(platform::GetWindowBackend());
    return pump.Pump();
}

int KEditorPump::FileDescriptor() { return platform::GetWindowBackend().FileDescriptor(); }

bool CreateEditorIn(KEditorGui& gui, KAudioPlugin& plugin, const KModule* module) {
    return gui.Ensure(plugin, module) && plugin.CreateEditor();
}

KEditorGui::KEditorGui() = default;
KEditorGui::~KEditorGui() = default;

bool KEditorGui::Ensure(KAudioPlugin& plugin, const KModule* owner) {
    if (!module_) {
        auto module = std::make_unique<KWindowsModule>();
        // Before the style is loaded: it reads this module's own settings file.
        if (owner != nullptr) module->SetDataName(owner->GetDataName());
        try {
            // The plug-in's own style configuration (its main colours).
            KXmlNode description(KString("D"));
            plugin.DescribeStyle(description);
            module->InitializeGui(description.Attributes().First() != nullptr ? &description : nullptr, nullptr,
                                  nullptr);
        } catch (const KException&) {
            return false;  // shown to the user already
        }
        module_ = std::move(module);
    }
    if (KPluginCreationContext* context = plugin.GetCreationContext(); context != nullptr && !context->guiParent)
        context->guiParent = module_->GetRoot();
    return true;
}

}  // namespace khost
