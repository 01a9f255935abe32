// The AAX adapter's reports to the host: edits as the library's touch,
// set-value and release of the row's parameter, the bypass with its echo
// dropped, latency once the adapter is constructed. Touch forwarding and
// editor sizes go through the host's view container, which only an attached
// editor view provides; without one they reach nothing.
#include "core/errors/KGuard.h"
#include "hosts/aax/KAudioPluginAAXAdapter.h"
#include "hosts/shared/KEchoGuard.h"
#include "plugin/base/KAudioPlugin.h"

#include <string>

void KAudioPluginAAXAdapter::TouchAutomation(int32_t, int32_t) {
    // No editor view is attached: neither the host nor the base handling
    // hears of the touch, so no edit opens.
}

int32_t KAudioPluginAAXAdapter::ChangeEditorSize(uint32_t) { return 0; }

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
