#include "plugin/hostparams/KHostParameter.h"

#include "core/errors/KGuard.h"
#include "plugin/base/KAudioPluginBase.h"
#include "plugin/parameters/base/KParameter.h"

KHostParameter::KHostParameter(KParameter& parameter, KAudioPluginBase& plugin, const char* hostName, bool fromChild)
    : parameter_(&parameter), plugin_(&plugin), hostName_(hostName), fromChild_(fromChild) {}

void KHostParameter::Connect(bool withHostLink) {
    parameter_->OnEdit.AddHandler(this, &KHostParameter::OnEdit);
    parameter_->OnTouch.AddHandler(this, &KHostParameter::OnTouch);
    if (withHostLink) parameter_->OnAutomationSync.AddHandler(this, &KHostParameter::OnAutomationSync);
    if (!fromChild_) parameter_->OnHostChange.AddHandler(this, &KHostParameter::OnHostChange);
}

void KHostParameter::TouchAutomation(KParameterTouch& touch) {
    KGuardedVoid("KAudioPluginBase::Parameter::TouchAutomation", [&] { plugin_->TouchAutomation(row_, touch); });
}

void KHostParameter::OnEdit(const KParameterEvent&) {
    plugin_->SetParameterValue(row_, parameter_->GetNormalizedValue());
}

void KHostParameter::OnTouch(const KParameterTouch& touch) {
    // The handler sees a copy; a context-menu request that was handled is
    // marked in it for later handlers of the same gesture.
    KParameterTouch copy = touch;
    TouchAutomation(copy);
}

void KHostParameter::OnAutomationSync(const KParameterEvent&) {
    plugin_->ReportParameterValue(row_, parameter_->GetNormalizedValue());
}

void KHostParameter::OnHostChange(const KParameterEvent&) {
    plugin_->ApplyControllerValue(row_, parameter_->GetNormalizedValue());
}
