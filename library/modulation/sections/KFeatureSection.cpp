#include "modulation/sections/KFeatureSection.h"

#include "core/errors/KException.h"
#include "core/locks/KLockGuard.h"
#include "io/xml/KXmlNode.h"
#include "modulation/sections/KSectionHost.h"

namespace {

// Holds a KLock taken with waiting; nullptr holds nothing.
KLockGuard LockHold(KLock* lock) { return KLockGuard::LockIfPresent(lock); }

}  // namespace

KFeatureSection::KFeatureSection(KSectionHost* owner) : owner_(owner) { KFeatureSection::StoreLinkValues(); }

KFeatureSection::~KFeatureSection() = default;

bool KFeatureSection::StoreLinkValues() {
    const bool wanted = WantsLinkValues() || (owner_ != nullptr && owner_->IsLinkValuesSwitchOn());
    if (wanted == (linkValues_ != nullptr)) return false;
    if (!wanted) {
        linkValues_.reset();
        return true;
    }
    // The names as constant texts: the parameters borrow them, where joining
    // each from its parts made two dozen strings a section.
    static constexpr const char* kNames[kLinkValueCount] = {
        "Parameter 1 Value",    "Parameter 1 MaxValue", "Parameter 1 Range",    "Parameter 2 Value",
        "Parameter 2 MaxValue", "Parameter 2 Range",    "Parameter 3 Value",    "Parameter 3 MaxValue",
        "Parameter 3 Range",    "Parameter 4 Value",    "Parameter 4 MaxValue", "Parameter 4 Range",
        "Parameter 5 Value",    "Parameter 5 MaxValue", "Parameter 5 Range",    "Parameter 6 Value",
        "Parameter 6 MaxValue", "Parameter 6 Range",    "Parameter 7 Value",    "Parameter 7 MaxValue",
        "Parameter 7 Range",    "Parameter 8 Value",    "Parameter 8 MaxValue", "Parameter 8 Range",
    };
    static_assert(kLinkValueCount == 24, "a name for each link value parameter");
    // Default-initialised: every member has its initialiser, and a zero fill
    // of the whole block first would be written over at once.
    auto block = std::make_unique_for_overwrite<LinkValueBlock>();
    for (int32_t n = 0; n < kLinkValueLinks; ++n) {
        for (int32_t i = 0; i < 3; ++i) {
            KLinkValueParameter& p = (*block)[static_cast<size_t>(3 * n + i)];
            KString name;
            name.SetLiteral(kNames[3 * n + i]);
            p.Define(nullptr, name, name, KString());
            p.Bind(this, &sectionLock_, n, static_cast<KLinkValueParameter::Kind>(i));
            // Only the first four links' values are the host's to automate.
            if (n >= 4) {
                p.SetStamp(120000);
                p.SetAutomatable(false);
            }
        }
    }
    linkValues_ = std::move(block);
    return true;
}

std::unique_ptr<ParameterLink> KFeatureSection::CreateLink() { return std::make_unique<ParameterLink>(owner_); }

ParameterLink& KFeatureSection::AddLink(std::unique_ptr<ParameterLink> link) {
    const KLockGuard hold = LockHold(&sectionLock_);
    links_.push_back(std::move(link));
    OnLinksChanged();
    return *links_.back();
}

void KFeatureSection::DeleteLinks() {
    std::vector<std::unique_ptr<ParameterLink>> old;
    {
        const KLockGuard hold = LockHold(&sectionLock_);
        old.swap(links_);
        OnLinksChanged();
    }
    // The links die outside the lock; nobody can reach them any more.
}

void KFeatureSection::RelinkOwner() {
    const KLockGuard hold = LockHold(&sectionLock_);
    for (auto& link : links_) {
        link->SetOwner(owner_);
        link->ValueParameter().SetLock(&sectionLock_);
        link->MaxValueParameter().SetLock(&sectionLock_);
    }
}

bool KFeatureSection::SavePreset(KXmlNode& node) {
    KStoreContext context;
    context.flags = 1;
    const KLockGuard hold = LockHold(&sectionLock_);
    for (auto& link : links_) StorePresetLink(*link, *node.AddSubItem(KString(kLinkElement)), context);
    return true;
}

bool KFeatureSection::SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) {
    if (!KPresetObject::SavePreset(node, count, silent, name)) return false;
    return SavePreset(node);
}

bool KFeatureSection::LoadPreset(KXmlNode& node) {
    const bool loaded = LoadLinks(node);
    if (owner_ != nullptr) owner_->ShowReplacementLog();
    return loaded;
}

bool KFeatureSection::LoadLinks(KXmlNode& node) {
    try {
        std::vector<std::unique_ptr<ParameterLink>> loaded;
        {
            const KLockGuard state = LockHold(owner_ != nullptr ? owner_->GetStateLock() : nullptr);
            if (owner_ != nullptr) owner_->ClearReplacementLog();
            const KStoreContext context;
            for (KXmlNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
                if (child->GetName().CompareNoCase(0, KString(kLinkElement)) != 0) continue;
                std::unique_ptr<ParameterLink> link = CreateLink();
                StorePresetLink(*link, *child, context);
                loaded.push_back(std::move(link));
            }
            {
                const KLockGuard own = LockHold(&sectionLock_);
                links_.swap(loaded);
                OnLinksChanged();
            }
            // Relinking changes flags that propagation reads under the state lock.
            RelinkOwner();
        }
        // loaded now holds the old links; they go when it goes.
        return true;
    } catch (const KException&) { return false; } catch (const std::exception&) {
        return false;
    }
}
