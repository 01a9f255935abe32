// The modulator as a feature section: its links, their link value
// parameters with the shape group's assignable set, and the public-links
// check that decides whether those parameters are kept.
#include "core/locks/KLockGuard.h"
#include "modulation/modulators/lfo/KLFO.h"
#include "modulation/sections/KSectionHost.h"
#include "plugin/base/KAudioPlugin.h"

ParameterLink& KLFO::AddLink(KLinkTargetHost* owner) {
    KLinkTargetHost* host = owner != nullptr ? owner : owner_;
    return KFeatureSection::AddLink(std::make_unique<ParameterLink>(host));
}

void KLFO::RelinkOwner() {
    // A bare modulator's links keep the hosts they were made with.
    if (owner_ != nullptr) KFeatureSection::RelinkOwner();
}

bool KLFO::StoreLinkValues() {
    const bool links = KFeatureSection::StoreLinkValues();
    const KShapeParameterSet* before = shapeGroup_.GetSet();
    shapeGroup_.UpdateAssignableParameters();
    return links || shapeGroup_.GetSet() != before;
}

void KLFO::UpdatePublicLinks() {
    if (plugin_ == nullptr) return;
    KAudioPlugin* top = plugin_;
    while (top->GetParent() != nullptr) top = top->GetParent();
    LinkValueBlock* block = GetLinkValues();
    if (publicLinks_ && block != nullptr) {
        publicLinks_ = false;
        for (const KLinkValueParameter& p : *block) {
            if (top->IsParameterLinked(p) || top->IsParameterModulated(p)) {
                publicLinks_ = true;
                break;
            }
        }
    }
    shapeGroup_.ReleaseIfUnlinked(*top);
}
