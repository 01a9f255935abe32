#include "plugin/hostparams/KHostParameter.h"

#include "core/errors/KGuard.h"
#include "plugin/parameters/base/KParameter.h"

// A table holds a row for each of thousands of parameters in every instance.
static_assert(sizeof(KHostParameter) <= 64, "a host row keeps to 64 bytes");

KHostParameter::KHostParameter(KParameter& parameter, KHostRowOwner& owner, const char* hostName, bool fromChild)
    : fromChild_(fromChild), parameter_(&parameter), owner_(&owner), hostName_(hostName) {}

void KHostParameter::ConnectLocked(bool withHostLink) {
    uint8_t hears = kHearsEdit | kHearsTouch;
    if (withHostLink) hears |= kHearsAutomationSync;
    if (!fromChild_) hears |= kHearsHostChange;
    parameter_->HostRows().ConnectLocked(*this, hears);
}

void KHostParameter::TouchAutomation(KParameterTouch& touch) {
    KGuardedVoid("KAudioPluginBase::Parameter::TouchAutomation", [&] { owner_->RowTouched(row_, touch); });
}

void KHostParameter::HearEdit(const KParameterEvent&) { owner_->RowEdited(row_, parameter_->GetNormalizedValue()); }

void KHostParameter::HearTouch(const KParameterTouch& touch) {
    // The handler sees a copy; a context-menu request that was handled is
    // marked in it for later handlers of the same gesture.
    KParameterTouch copy = touch;
    TouchAutomation(copy);
}

void KHostParameter::HearAutomationSync(const KParameterEvent&) {
    owner_->RowSynced(row_, parameter_->GetNormalizedValue());
}

void KHostParameter::HearHostChange(const KParameterEvent&) {
    owner_->RowChangedByHost(row_, parameter_->GetNormalizedValue());
}
