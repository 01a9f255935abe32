// The host table rows of a KMultiParameter and their version numbers.
#include <algorithm>

#include "modulation/multiparameters/KMultiParameter.h"
#include "plugin/base/KAudioPluginBase.h"

namespace {
constexpr int32_t kUnchanged = -1;
constexpr int32_t kNotAutomatable = 0;
}  // namespace

void KMultiParameter::RegisterHostParameters(KAudioPluginBase& plugin, const KMultiParameterRegistration& r) {
    const int32_t c = r.versionBase > 0 && index_ >= r.firstNumbered ? r.versionBase : 0;
    const int32_t w = r.wideVersionNumbers ? 30 : 3;
    auto version = [c](int32_t v) { return static_cast<uint32_t>(std::max(c, v)); };

    SetHostName();
    const int32_t valueVersion =
        index_ < r.leadingCount ? (r.hasParent ? -1 : -2) : std::max(c, r.wideVersionNumbers ? 30 : 0);
    // Set as it is: the leading rows' negative numbers must not be raised.
    value_.SetStamp(static_cast<uint32_t>(valueVersion));
    plugin.AddHostParameter(value_, KString());

    const KString prefix = JoinWithDash(KString("MultiParameters"), value_.GetName(false));
    plugin.RegisterHostParameter(enabled_, prefix, version(std::max(w, 100500)), kNotAutomatable, true);
    plugin.RegisterHostParameter(visible_, prefix, 0, kUnchanged, true);
    if (!r.extras) return;
    LinkValueBlock* block = GetLinkValues();
    auto registerLink = [&](int32_t n, int32_t v) {
        for (int32_t i = 0; i < 3; ++i) {
            KLinkValueParameter& p = (*block)[static_cast<size_t>(3 * n + i)];
            plugin.RegisterHostParameter(p, prefix, version(v), kNotAutomatable, true);
            // Links 5 to 8 are never the host's to automate.
            if (!p.IsAutomatable()) p.SetFlagA(KParameterBase::kPublic, false);
        }
    };
    if (block != nullptr) registerLink(0, w);
    plugin.RegisterHostParameter(switchTime_, prefix, version(w), kNotAutomatable, true);
    plugin.RegisterHostParameter(speed_, prefix, version(80501), kNotAutomatable, true);
    plugin.RegisterHostParameter(stepCount_, prefix, version(100400), kNotAutomatable, true);
    if (block != nullptr)
        for (int32_t n = 1; n < kLinkValueLinks; ++n) registerLink(n, 71);
}

// A change of a link's Value, MaxValue or Range through its link value
// parameters propagates the value to all the targets again.
void KMultiParameter::OnLinkValueChanged(void* self) {
    static_cast<KMultiParameter*>(self)->UpdateTargets(true, false);
}

bool KMultiParameter::StoreLinkValues() {
    const bool changed = KFeatureSection::StoreLinkValues();
    LinkValueBlock* block = GetLinkValues();
    if (changed && block != nullptr)
        for (KLinkValueParameter& p : *block) p.SetChangeHook(&KMultiParameter::OnLinkValueChanged, this);
    return changed;
}
