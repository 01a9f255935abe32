// The stored form of a modulation attachment, the element "MOD" + the
// target's stored name: flags, domain, Depth and Analog drift, the group
// count, one "R" + i element per group with its slots ("src" + j, the slot
// curve "Transformation" + j, "x" + j, "op" + j, "invert" + j) and the
// transformation curve. Reading limits both counts to 0..4, and a slot whose
// source cannot be resolved (an empty list) ends its group's slot count, so
// the counts never cover a slot without a source.
#include <algorithm>

#include "core/locks/KLockGuard.h"
#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlNode.h"
#include "modulation/attachment/KModulatorList.h"
#include "modulation/attachment/KParameterModulation.h"
#include "modulation/attachment/ModulationSlotOps.h"
#include "modulation/keywords/KeywordLists.h"
#include "plugin/parameters/kinds/KParameterDouble.h"

namespace {

KString Key(const char* prefix, int32_t number) {
    KString key = KString::FromLatin1(prefix);
    key += KString::FromInteger(number);
    return key;
}

KStoreContext AttachmentChildContext(const KStoreContext& context) { return KStoreContext{context.flags & 3u}; }

}  // namespace

void KParameterModulation::StoreGroup(KXmlNode& group, const KStoreContext& context, int32_t index) {
    const bool writing = context.IsStoring();
    const KStoreContext child = AttachmentChildContext(context);
    int32_t count = slotsPerGroup_[static_cast<size_t>(index)];
    kstore::Integer(group, context, KXmlName("Count"), count, 0);
    if (!writing) count = std::clamp(count, 0, kSlotsPerGroup);
    bool upAndDown = IsUpAndDown(index);
    kstore::Flag(group, context, KXmlName("UpAndDown"), upAndDown, false);
    if (!writing) SetUpAndDown(index, upAndDown);
    for (int32_t j = 0; j < count; ++j) {
        KModulationSlot& slot = Slot(index, j);
        const KXmlName src(Key("src", j));
        if (writing) {
            KVariant v;
            v.SetText(modulators_ != nullptr ? modulators_->GetName(slot.source) : KString());
            group.SetAttribute(src, v);
        } else {
            KString name;
            group.GetAttributeText(name, src, KString("Env 1"));
            const bool anySource = modulators_ != nullptr && modulators_->Count() > 0;
            if (!anySource) {
                count = j;
                break;
            }
            const int32_t found = modulators_->FindByName(name);
            slot.source = found > 0 ? found : 0;
        }
        {
            KLockGuard hold(slot.lock, true, !writing);
            const KString curveName = Key("Transformation", j);
            if (writing) {
                if (KEnvelope* curve = kslot::Curve(slot)) {
                    KXmlNode* element = group.GetOrAddSubItem(curveName);
                    if (kslot::TransformEnabled(slot)) {
                        KVariant v;
                        v.SetInt8(1);
                        group.SetAttribute(KXmlName("Enabled"), v);
                    }
                    curve->Store(*element, child, true);
                }
            } else if (KXmlNode* element = group.FindSubItem(curveName)) {
                bool enabled = false;
                kstore::Flag(group, context, KXmlName("Enabled"), enabled, false);
                kslot::SetTransformEnabled(slot, enabled);
                kslot::EnsureCurve(slot);
                kslot::Curve(slot)->Store(*element, child, true);
            } else {
                kslot::SetTransformEnabled(slot, false);
                slot.buffers.reset();
                slot.sourceList.reset();
            }
        }
        slot.depth.StoreAs(group, context, Key("x", j), slot.depth.DoubleValue().GetDefault());
        int32_t type = kslot::CombineType(slot);
        if (writing) {
            if (type != 0) {
                if (const char* word = ModulationSlotOperationKeywords().Write(type)) {
                    KVariant v;
                    v.SetText(KString::FromLatin1(word));
                    group.SetAttribute(KXmlName(Key("op", j)), v);
                }
            }
        } else {
            type = ReadKeywordAttribute(group, KXmlName(Key("op", j)), ModulationSlotOperationKeywords(), 0);
            kslot::SetCombineType(slot, type);
        }
        bool invert = kslot::Invert(slot);
        kstore::Flag(group, context, KXmlName(Key("invert", j)), invert, false);
        if (!writing) kslot::SetInvert(slot, invert);
    }
    if (!writing) {
        slotsPerGroup_[static_cast<size_t>(index)] = count;
        for (int32_t j = count; j < kSlotsPerGroup; ++j) kslot::Reset(Slot(index, j));
    }
}

void KParameterModulation::Store(KXmlNode& node, const KStoreContext& context) {
    const bool writing = context.IsStoring();
    const KStoreContext child = AttachmentChildContext(context);
    kstore::Flag(node, context, KXmlName("Enabled"), enabled_, true);
    kstore::Flag(node, context, KXmlName("Circular"), circular_, false);
    int32_t domain = static_cast<int32_t>(domain_);
    if (writing) {
        if (domain != 0) {
            if (const char* word = ModulationDomainKeywords().Write(domain)) {
                KVariant v;
                v.SetText(KString::FromLatin1(word));
                node.SetAttribute(KXmlName("Domain"), v);
            }
        }
    } else {
        domain = ReadKeywordAttribute(node, KXmlName("Domain"), ModulationDomainKeywords(), 0);
        domain_ = domain == 1 ? KModulationDomain::LinearFrequency : KModulationDomain::Off;
    }
    KModulationSlotSet& p = *parameters_;
    p.amount.StoreAs(node, context, KString("Depth"), p.amount.DoubleValue().GetDefault());
    p.plain.StoreAs(node, context, KString("Analog"), p.plain.DoubleValue().GetDefault());
    int32_t groups = groupCount_;
    kstore::Integer(node, context, KXmlName("Count"), groups, 0);
    if (!writing) groupCount_ = std::clamp(groups, 0, kGroupCount);
    for (int32_t i = 0; i < groupCount_; ++i) {
        KXmlNode* group = node.GetOrAddSubItem(Key("R", i));
        StoreGroup(*group, child, i);
    }
    kstore::Flag(node, context, KXmlName("TransformationEnabled"), transformationEnabled_, false);
    if (transformationEnabled_) {
        transformation_.Store(*node.GetOrAddSubItem(KString("Transformation")), child, true);
        KLockGuard hold(lock_, true, true);
        if (transformation_.GetPointCount() == 0) transformation_.SetLine(0.0, 1.0);
    } else if (!writing) {
        KLockGuard hold(lock_, true, true);
        transformation_.FreePoints();
        transformation_.AdvanceChangeCounter();
        transformation_.SetLine(0.0, 1.0);
    }
    if (!writing) {
        for (int32_t g = groupCount_; g < kGroupCount; ++g) {
            slotsPerGroup_[static_cast<size_t>(g)] = 0;
            for (int32_t j = 0; j < kSlotsPerGroup; ++j) kslot::Reset(Slot(g, j));
        }
    }
}
