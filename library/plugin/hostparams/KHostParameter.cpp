#include "plugin/hostparams/KHostParameter.h"

#include "core/errors/KGuard.h"
#include "plugin/parameters/base/KParameter.h"

KHostParameter::KHostParameter(KParameter& parameter, KHostRowOwner& owner, const char* hostName, bool fromChild)
    : parameter_(&parameter), owner_(&owner), hostName_(hostName), fromChild_(fromChild) {}

void KHostParameter::Connect(bool withHostLink) {
    parameter_->OnEdit.AddHandler(this, &KHostParameter::OnEdit);
    parameter_->OnTouch.AddHandler(this, &KHostParameter::OnTouch);
    if (withHostLink) parameter_->OnAutomationSync.AddHandler(this, &KHostParameter::OnAutomationSync);
    if (!fromChild_) parameter_->OnHostChange.AddHandler(this, &KHostParameter::OnHostChange);
}

void KHostParameter::TouchAutomation(KParameterTouch& touch) {
    KGuardedVoid("KAudioPluginBase::Parameter::TouchAutomation", [&] { owner_->RowTouched(row_, touch); });
}

void KHostParameter::OnEdit(const KParameterEvent&) { owner_->RowEdited(row_, parameter_->GetNormalizedValue()); }

void KHostParameter::OnTouch(const KParameterTouch& touch) {
    // The handler sees a copy; a context-menu request that was handled is
    // marked in it for later handlers of the same gesture.
    KParameterTouch copy = touch;
    TouchAutomation(copy);
}

void KHostParameter::OnAutomationSync(const KParameterEvent&) {
    owner_->RowSynced(row_, parameter_->GetNormalizedValue());
}

void KHostParameter::OnHostChange(const KParameterEvent&) {
    owner_->RowChangedByHost(row_, parameter_->GetNormalizedValue());
}
