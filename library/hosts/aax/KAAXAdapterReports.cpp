// The AAX adapter's reports to the host: edits as the library's touch,
// set-value and release of the row's parameter, the bypass with its echo
// dropped, latency once the adapter is constructed. Touch forwarding and
// editor sizes go through the host's view container, which only an attached
// editor view provides; without one they reach nothing.
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "gui/controls/KInputEvent.h"
#include "hosts/aax/KAAXGUI.h"
#include "hosts/aax/KAudioPluginAAXAdapter.h"
#include "hosts/shared/KEchoGuard.h"
#include "hosts/shared/KEditorResizeHold.h"
#include "hosts/shared/editor/KHostEditor.h"
#include "plugin/base/KAudioPlugin.h"

#include <string>

void KAudioPluginAAXAdapter::TouchAutomation(int32_t index, int32_t kind) {
    KGuardedVoid("KAudioPluginAAXAdapter::TouchAutomation", [&] {
        // Without an attached view neither the host nor the base handling
        // hears of the touch, so no edit opens.
        KAudioPlugin* plugin = GetPlugin();
        if (gui_ == nullptr || plugin == nullptr || khost::EditorRootControl(*plugin) == nullptr) return;
        int32_t count = 0;
        {
            KLockGuard hold(plugin->ParameterLock());
            count = plugin->GetHostParameterCount();
        }
        if (index < 0 || index >= count) return;
        if (kind >= kInputLeftDown && kind <= kInputMiddleUp) {
            if (AAX_IViewContainer* container = gui_->GetViewContainer()) {
                uint32_t modifiers = 0;
                if (container->GetModifiers(&modifiers) != AAX_SUCCESS) modifiers = 0;
                // Presses and releases of the other buttons carry the host's
                // "other button" bit.
                constexpr uint32_t kOtherButton = 0x10;
                const std::string id = std::to_string(index);
                if (kind == kInputLeftDown)
                    container->HandleParameterMouseDown(id.c_str(), modifiers);
                else if (kind == kInputRightDown || kind == kInputMiddleDown)
                    container->HandleParameterMouseDown(id.c_str(), modifiers | kOtherButton);
                else if (kind == kInputLeftUp)
                    container->HandleParameterMouseUp(id.c_str(), modifiers);
                else
                    container->HandleParameterMouseUp(id.c_str(), modifiers | kOtherButton);
            }
        }
        KAudioPluginInterface::TouchAutomation(index, kind);
    });
}

int32_t KAudioPluginAAXAdapter::ChangeEditorSize(uint32_t widthAndHeight) {
    return KGuarded("KAudioPluginAAXAdapter::ChangeEditorSize", 0, [&] {
        KAudioPlugin* plugin = GetPlugin();
        if (gui_ == nullptr || plugin == nullptr || khost::EditorRootControl(*plugin) == nullptr) return 0;
        const KEditorResizeHold hold(EditorResizeGuard());
        if (!hold.Held()) return 0;
        if (AAX_IViewContainer* container = gui_->GetViewContainer()) {
            AAX_Point size;
            size.vert = static_cast<float>(widthAndHeight >> 16);
            size.horz = static_cast<float>(widthAndHeight & 0xFFFF);
            container->SetViewSize(size);
        }
        // The editor, the only caller, does not look at the answer.
        return 0;
    });
}

void KAudioPluginAAXAdapter::BeginEdit(int32_t index) { TouchParameter(std::to_string(index).c_str()); }

void KAudioPluginAAXAdapter::EndEdit(int32_t index) { ReleaseParameter(std::to_string(index).c_str()); }

void KAudioPluginAAXAdapter::PerformEdit(int32_t index, double normalized) {
    reader_->NoteReported(index, normalized);
    AAX_CEffectParameters::SetParameterNormalizedValue(std::to_string(index).c_str(), normalized);
}

void KAudioPluginAAXAdapter::SendBypassAutomation() {
    KGuardedVoid("KAudioPluginAAXAdapter::SendBypassAutomation", [&] {
        KEchoGuard echo(GetPlugin()->AutomationSuppression());
        AAX_CEffectParameters::SetParameterNormalizedValue(kMasterBypassID, GetPlugin()->GetBypass() ? 1.0 : 0.0);
    });
}

void KAudioPluginAAXAdapter::ReportLatency(int32_t samples) {
    KGuardedVoid("KAudioPluginAAXAdapter::ReportLatency", [&] {
        KAudioPluginInterface::ReportLatency(samples);
        if (constructed_ && Controller() != nullptr) Controller()->SetSignalLatency(samples);
    });
}
