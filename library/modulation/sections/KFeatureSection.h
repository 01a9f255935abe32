#pragma once
// KFeatureSection: a plug-in-level object that owns a list of parameter
// links (a multiparameter, a modulator, the parameter-lock list), guarded by
// the section lock, and that can save and load that list as a preset of its
// own. The section lock is also the "own lock" of a multiparameter.
//
// It is the target of its preset manager: saving a section preset asks for
// the preset's name first (KPresetObject) and writes the links only when the
// name was confirmed.
//
// Loading a section preset reads the links into a temporary list under the
// plug-in's state lock and swaps it in under the section lock only when the
// whole list was read; a preset that fails leaves the links as they were and
// answers false.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/locks/KCriticalSectionLock.h"
#include "modulation/links/ParameterLink.h"
#include "modulation/sections/KLinkValueParameter.h"
#include "plugin/presets/KPresetObject.h"

class KSectionHost;
class KXmlNode;

class KFeatureSection : public KPresetObject {
public:
    static constexpr char kLinkElement[] = "Parameter";

    // Link value parameters: Value, MaxValue and Range of each of the first
    // kLinkValueLinks links, in link order.
    static constexpr int32_t kLinkValueLinks = 8;
    static constexpr int32_t kLinkValueCount = 3 * kLinkValueLinks;
    using LinkValueBlock = std::array<KLinkValueParameter, kLinkValueCount>;

    // With the plug-in's link values switch on, the new section gets its
    // link value parameters at once (from this base's operation: a derived
    // section's own reasons and subscriptions come at its next update).
    explicit KFeatureSection(KSectionHost* owner);
    ~KFeatureSection() override;
    KFeatureSection(const KFeatureSection&) = delete;
    KFeatureSection& operator=(const KFeatureSection&) = delete;

    // Writes every link as a "Parameter" child of node; true.
    virtual bool SavePreset(KXmlNode& node);
    // The preset manager's save: the preset's name first; false (node as it
    // was) when that was cancelled, else the links as above.
    bool SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) override;
    // Reads the "Parameter" children of node as the new link list.
    bool LoadPreset(KXmlNode& node) override;
    // The section's define operation: here it deletes every link.
    virtual void DefineParameters() { DeleteLinks(); }
    // Points every link at the owner plug-in again.
    virtual void RelinkOwner();

    void DeleteLinks();
    // Appends a link (takes it); returns it. Not for the audio thread.
    ParameterLink& AddLink(std::unique_ptr<ParameterLink> link);
    // A new link of the section's kind, owned by the caller.
    virtual std::unique_ptr<ParameterLink> CreateLink();

    int32_t GetLinkCount() const { return static_cast<int32_t>(links_.size()); }
    ParameterLink& LinkAt(int32_t index) const { return *links_[static_cast<size_t>(index)]; }
    KSectionHost* GetOwner() const { return owner_; }
    KCriticalSectionLock& SectionLock() { return sectionLock_; }

    // Creates the link value parameters when the section wants them (its
    // own reason, or the plug-in's switch) and destroys them when it no
    // longer does; true when it did either.
    virtual bool StoreLinkValues();
    // nullptr while the section has none.
    LinkValueBlock* GetLinkValues() const { return linkValues_.get(); }
    // Whether the section itself asks for link value parameters.
    virtual bool WantsLinkValues() const { return false; }

protected:
    // After the link list changed (a link added, the list deleted or
    // replaced), with the section lock held.
    virtual void OnLinksChanged() {}
    // One link of a section preset as its element, both directions: the
    // link's own keys here; a section whose links carry more (a
    // multiparameter's banks) stores that too.
    virtual void StorePresetLink(ParameterLink& link, KXmlNode& node, const KStoreContext& context) {
        link.Store(node, context);
    }

    KSectionHost* owner_;

private:
    bool LoadLinks(KXmlNode& node);

protected:
    std::vector<std::unique_ptr<ParameterLink>> links_;
    KCriticalSectionLock sectionLock_;
    // Declared after the lock and the links, which its parameters reach.
    std::unique_ptr<LinkValueBlock> linkValues_;
};
