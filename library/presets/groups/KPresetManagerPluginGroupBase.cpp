#include "presets/groups/KPresetManagerPluginGroupBase.h"

#include <optional>

#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "io/xml/KXmlNode.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/parameters/kinds/KParameterGroup.h"

namespace {

// The parameter, processing and state locks of the plug-in that holds them
// (the top plug-in when the owner shares its locks).
class SectionLocks {
public:
    explicit SectionLocks(KAudioPluginBase& owner) {
        KAudioPluginBase* holder = &owner;
        if (owner.SharesLocks()) {
            if (auto* plugin = dynamic_cast<KAudioPlugin*>(&owner)) holder = plugin->GetTopPlugin();
        }
        parameters_.emplace(holder->ParameterLock());
        processing_.emplace(holder->ProcessingLock(), true, true);
        state_.emplace(holder->StateLock(), true, true);
    }

private:
    std::optional<KLockGuard> parameters_;
    std::optional<KLockGuard> processing_;
    std::optional<KLockGuard> state_;
};

}  // namespace

KAudioPluginBase* KPresetManagerPluginGroupBase::GetOwnerPlugin() const {
    return dynamic_cast<KAudioPluginBase*>(group_->GetOwner());
}

bool KPresetManagerPluginGroupBase::SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) {
    KAudioPluginBase* owner = GetOwnerPlugin();
    if (owner == nullptr) return false;
    if (!KPresetObject::SavePreset(node, count, silent, name)) return false;
    KStoreContext writing;
    writing.flags = 1;
    SectionLocks locks(*owner);
    return owner->StoreSection(*group_, node, writing);
}

bool KPresetManagerPluginGroupBase::LoadPreset(KXmlNode& node) {
    KAudioPluginBase* owner = GetOwnerPlugin();
    if (owner == nullptr) return false;
    return KGuarded("KPresetManagerPluginGroupBase::LoadPreset", false, [&] {
        SectionLocks locks(*owner);
        const bool result = KGuarded("KPresetManagerPluginGroupBase::LoadPreset", false,
                                     [&] { return owner->StoreSection(*group_, node, KStoreContext{}); });
        owner->AfterLoad();
        owner->AfterLoadEditor();
        return result;
    });
}
