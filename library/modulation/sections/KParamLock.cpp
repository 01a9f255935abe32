#include "modulation/sections/KParamLock.h"

#include <algorithm>

#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "modulation/sections/KSectionHost.h"
#include "plugin/parameters/base/KParameter.h"

KParamLock::KParamLock(KSectionHost* owner) : KFeatureSection(owner) {
    Clear();
    holds_ = 0;
}

void KParamLock::Clear() {
    DeleteLinks();
    enabled_ = false;
}

void KParamLock::BeginHold() {
    capturedEnabled_ = enabled_;
    if (!capturedEnabled_) return;
    if (holds_ == 0) {
        taken_.clear();
        for (const auto& link : links_) {
            const KParameter* target = link->GetTarget();
            if (target == nullptr) continue;
            KValueDouble& value = link->ValueParameter().DoubleValue();
            value.Set(std::clamp(target->GetNormalizedValue(), value.GetMin(), value.GetMax()));
            if (link->IsEnabled()) taken_.push_back({link->GetParameterName(), link->GetTargetIndex(), value.Get()});
        }
    }
    ++holds_;
}

void KParamLock::EndHold() {
    if (!capturedEnabled_) return;
    if (holds_ == 1 && owner_ != nullptr) {
        for (const Taken& t : taken_) {
            const int32_t row = t.name.IsEmpty() ? t.row : owner_->ResolveParameterName(t.name, nullptr);
            if (row < 0 || row >= owner_->GetHostParameterCount()) continue;
            KParameter* target = owner_->GetHostParameter(row);
            if (target == nullptr) continue;
            // Through the notification too, so that processing follows the
            // value the load would have replaced.
            if (target->SetNormalizedValue(t.value)) target->NotifyChanged(t.value);
        }
        taken_.clear();
    }
    holds_ = std::max(0, holds_ - 1);
}

void KParamLock::Store(KXmlNode& pluginNode, const KStoreContext& context) {
    KXmlNode* node = pluginNode.GetOrAddSubItem(KString(kElement));
    kstore::Flag(*node, context, KXmlName("Enabled"), enabled_, false);
    if (context.IsStoring()) {
        SavePreset(*node);
    } else {
        DeleteLinks();
        for (KXmlNode* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
            if (child->GetName().CompareNoCase(0, KString(kLinkElement)) != 0) continue;
            std::unique_ptr<ParameterLink> link = CreateLink();
            link->Store(*child, KStoreContext{});
            AddLink(std::move(link));
        }
        RelinkOwner();
    }
    if (node->Attributes().First() == nullptr && node->GetChildCount() == 0) node->Delete();
}
