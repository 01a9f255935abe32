#include "plugin/parameters/base/KParameter.h"

#include "io/xml/KXmlNode.h"
#include "plugin/parameters/base/KBoundControl.h"
#include "plugin/parameters/base/KParameterAttachment.h"
#include "plugin/parameters/base/KParameterOwner.h"

namespace {

bool IsTrimmed(char16_t ch) { return (ch >= u'0' && ch <= u'9') || ch <= 32; }

}  // namespace

KParameter::KParameter() { flagsF_ = static_cast<uint8_t>(flagsF_ & ~7); }

KParameter::~KParameter() {
    if (control_ != nullptr) control_->DetachParameter();
}

KString KParameter::GetName(bool shortForm) const {
    if (shortForm && HasFlagC(kHasShortName)) return shortName_;
    return name_;
}

void KParameter::UpdateControlState() {
    if (control_ == nullptr) return;
    control_->SetEnabled(HasFlagB(kEnabled));
    control_->SetVisible(HasFlagE(kVisible));
}

void KParameter::Define(KParameterOwner* owner, const KString& name, const KString& identifier, const KString& help) {
    if (identifier.Length() == 1 && identifier.At(0) == u'~') {
        name_ = name;
        SetFlagB(kPersistent, false);
    } else if (!name.IsEmpty()) {
        name_ = name;
        SetIdentifier(identifier.IsEmpty() ? name : identifier);
    }
    SetHelp(help);
    if (owner != nullptr) {
        SetOwner(owner);
        owner->AppendParameter(*this);
    }
}

void KParameter::AddNamePrefix(const KString& prefix) {
    if (shortName_.IsEmpty()) {
        shortName_ = name_;
        SetFlagC(kHasShortName, true);
    }
    name_ = JoinWithDash(prefix, KString(name_));
}

void KParameter::Update(bool reportEdit, bool skipHostPath, bool postDeferred) {
    const bool hostPath = HasFlagA(kHostRegistered) && !HasFlagA(kDiscrete);
    if (skipHostPath || !hostPath) {
        NotifyChanged(GetNormalizedValue());
    } else {
        const KParameterEvent payload = Payload();
        OnHostChange().ExecuteImmediately(&payload);
    }
    if (reportEdit) {
        const KParameterEvent payload = Payload();
        OnEdit().ExecuteImmediately(&payload);
    }
    if (postDeferred) PostDeferredChange();
}

KString KParameter::GetStoreName(bool shortForm, bool force) const {
    KString result = shortForm ? KString("#") : KString("parameter");
    result.Append(GetIdentifier());
    if (!force || !HasFlagE(kNormaliseStoreName)) return result;
    const int32_t n = result.Length();
    const char16_t last = n > 0 ? result.At(n - 1) : 0;
    const char16_t secondLast = n > 1 ? result.At(n - 2) : 0;
    int32_t end = n;
    while (end > 0 && IsTrimmed(result.At(end - 1))) --end;
    result.Delete(end, n - end);
    // A kept character comes back only when the trim took it, so a name that
    // ends in a letter is never given a doubled one.
    if (HasFlagD(kKeepSecondLastChar) && end <= n - 2) result.AppendChar(secondLast);
    if (HasFlagC(kKeepLastChar) && end <= n - 1) result.AppendChar(last);
    return result;
}

void KParameter::StoreAttachment(KXmlNode& node, const KStoreContext& context, const KString& name) {
    KParameterAttachment* attachment = GetAttachment();
    if (attachment == nullptr) return;
    KString childName("MOD");
    childName.Append(name);
    KXmlNode* child = node.GetOrAddSubItem(childName);
    attachment->Store(*child, context);
    if (child->Attributes().Count() == 0 && child->GetChildCount() == 0) child->Delete();
}

bool KParameter::TakesPartInStore(const KXmlNode& node) const {
    if (!HasFlagB(kPersistent)) return false;
    if (!HasFlagC(kInPresets) && (node.GetRootFlags() & KXmlNode::kFlagPreset) != 0) return false;
    return true;
}

KString KParameter::ReadName(const KStoreContext& context, bool force) const {
    return GetStoreName((context.flags & 2u) != 0, force);
}
