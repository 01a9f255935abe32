// The settings store of KMultiParameter: its element's attributes, its link
// list as "Parameter" children and the bank values of each link.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"
#include "core/text/formatting/KColorText.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "modulation/keywords/KeywordLists.h"
#include "modulation/links/StoreLinkArray.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "modulation/multiparameters/KMultiParameterKeywords.h"
#include "modulation/sections/KSectionHost.h"
#include "plugin/state/KStoreAttributes.h"

namespace {

// Characters with codes up to 32 removed at both ends.
KString Trimmed(const KString& text) {
    int32_t start = 0;
    int32_t end = text.Length();
    while (start < end && text.At(start) <= 32) ++start;
    while (end > start && text.At(end - 1) <= 32) --end;
    return start == 0 && end == text.Length() ? text : text.Mid(start, end - start);
}

void StoreTrimmedText(KXmlNode& node, const KStoreContext& context, KXmlKey key, KString& value) {
    StoreTextAttribute(node, context, KXmlName(key), value);
    value = Trimmed(value);
}

// A keyword value: the word of value (written when always or not 0); read
// back as its entry, 0 for an absent, empty or unknown word.
template <int32_t N>
void StoreKeyword(KXmlNode& node, const KStoreContext& context, KXmlKey key, int32_t& value,
                  const KKeywordTable<N>& table, bool always) {
    const KXmlName name(key);
    if (context.IsStoring()) {
        if (value < 0 || value >= N) value = 0;
        if (always || value != 0) {
            KVariant v;
            v.SetText(KString::FromLatin1(table.Keyword(value)));
            node.SetAttribute(name, v);
        }
        return;
    }
    value = 0;
    if (!node.HasAttribute(name)) return;
    const KString word = node.GetAttribute().GetString();
    if (word.IsEmpty()) return;
    value = std::max(0, table.IndexOf(word));
}

void StoreColor(KXmlNode& node, const KStoreContext& context, KXmlKey key, uint32_t& color) {
    const KXmlName name(key);
    if (context.IsStoring()) {
        if ((color >> 24) == 0) color = KMultiParameterSettings::kNoColor;
        if (color != KMultiParameterSettings::kNoColor) {
            KVariant v;
            v.SetText(ColorToHex(color));
            node.SetAttribute(name, v);
        }
    } else {
        color =
            node.HasAttribute(name) ? ColorFromHex(node.GetAttribute().GetString()) : KMultiParameterSettings::kNoColor;
    }
}

KString NumberedKey(const char* prefix, int32_t i) {
    KString key = KString::FromLatin1(prefix);
    key += KString::FromInteger(i);
    return key;
}

bool HasChildNoCase(const KXmlNode& node, const KString& name) {
    for (KXmlNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (child->GetName().CompareNoCase(0, name) == 0) return true;
    return false;
}

}  // namespace

void KMultiParameter::StoreSettings(KXmlNode& node, const KStoreContext& context) {
    const bool storing = context.IsStoring();
    KMultiParameterSettings& s = settings_;

    StoreTrimmedText(node, context, "Name", name_);
    enabled_.StoreAs(node, context, KString("GUIEnabled"), true);
    StoreTrimmedText(node, context, "Group", group_);
    StoreTrimmedText(node, context, "Info", info_);

    int32_t mode = static_cast<int32_t>(mode_);
    StoreKeyword(node, context, "Mode", mode, MultiParameterModeKeywords().table, true);
    mode_ = static_cast<KMultiParameterMode>(mode);
    MarkBlockWork();

    if (mode_ == KMultiParameterMode::Trigger) {
        StoreBoolAttribute(node, context, "Randomizer", randomizer_, false);
        StoreBoolAttribute(node, context, "ActLikeRandomizer", s.actLikeRandomizer, false);
        xyPad4Banks_ = false;
        xyRatioPower_ = 3.0;
        bankValuePower_ = 1.0;
    } else if (mode_ == KMultiParameterMode::Banks) {
        randomizer_ = false;
        s.actLikeRandomizer = false;
        StoreBoolAttribute(node, context, "XYPad4Banks", xyPad4Banks_, false);
        StoreDoubleAttribute(node, context, "BankValuePower", bankValuePower_, 1.0);
        StoreDoubleAttribute(node, context, "XYRatioPower", xyRatioPower_, 3.0);
    } else {
        randomizer_ = false;
        s.actLikeRandomizer = false;
        xyPad4Banks_ = false;
        xyRatioPower_ = 3.0;
        bankValuePower_ = 1.0;
    }

    StoreKeyword(node, context, "ValueMode", valueMode_, ValueModeKeywords(), true);
    StoreBoolAttribute(node, context, "MinIsOff", s.minIsOff, false);
    StoreBoolAttribute(node, context, "MaxIsOff", s.maxIsOff, false);
    StoreBoolAttribute(node, context, "OriginIsOff", s.originIsOff, false);
    if (valueMode_ == 9) {
        StoreTextAttribute(node, context, KXmlName("VMExpression"), s.vmExpression);
        StoreTextAttribute(node, context, KXmlName("VMExpressionToValue"), s.vmExpressionToValue);
    } else {
        s.vmExpression = KString();
        s.vmExpressionToValue = KString();
    }

    switchTime_.StoreAs(node, context, KString("SwitchTime"), 0.0);
    stepCount_.StoreAs(node, context, KString("StepCount"), 1);
    speed_.StoreAs(node, context, KString("Speed"), 0.2);
    KValueDouble& value = value_.DoubleValue();
    double defaultValue = value.GetDefault();
    double origin = value.GetCentre();
    StoreDoubleAttribute(node, context, "DefaultValue", defaultValue, 0.5);
    StoreDoubleAttribute(node, context, "Origin", origin, 0.0);
    if (!storing) {
        // The value lives in 0..1; so must what it starts from and returns to.
        value.SetDefault(std::clamp(defaultValue, value.GetMin(), value.GetMax()));
        value.SetCentre(std::clamp(origin, value.GetMin(), value.GetMax()));
    }
    value_.StoreAs(node, context, KString("Value"), value.GetDefault());

    StoreEditorMode(node, context);

    if (storing) {
        KVariant v;
        v.SetBool(s.sameRow);
        node.SetAttribute(KXmlName("GUISameRow"), v);
    } else {
        StoreBoolAttribute(node, context, "GUISameRow", s.sameRow, owner_ != nullptr && owner_->GetSameRowDefault());
    }
    StoreBoolAttribute(node, context, "GUISeparateCollapse", s.separateCollapse, false);
    visible_.StoreAs(node, context, KString("GUIVisible"), true);
    StoreBoolAttribute(node, context, "GUICollapsed", s.collapsed, false);
    StoreBoolAttribute(node, context, "GUIResizable", s.resizable, true);
    StoreBoolAttribute(node, context, "GUIResizableY", s.resizableY, false);
    StoreBoolAttribute(node, context, "GUIShowName", s.showName, true);
    StoreBoolAttribute(node, context, "GUIAllowSteppedContinous", guiAllowSteppedContinuous_, false);
    StoreBoolAttribute(node, context, "GUIFineControl", guiFineControl_, false);
    StoreBoolAttribute(node, context, "GUIAdvanced", s.advanced, false);

    double step = (value.GetMax() - value.GetMin()) * (guiFineControl_ ? 0.000025 : 0.00025);
    if (!(step > 0.0)) step = 1.0;
    value.SetIncrements(step, 10.0 * step);
    const bool continuous = guiAllowSteppedContinuous_ && owner_ != nullptr && owner_->IsContinuousSteppingOn();
    value.SetSteps(continuous ? 0 : stepCount_.Value().Get());

    StoreBoolAttribute(node, context, "GUIRandomizable", guiRandomizable_, true);
    StoreBoolAttribute(node, context, "GUIFuncDisabled", guiFuncDisabled_, false);
    StoreBoolAttribute(node, context, "MachineLearningEnable", s.machineLearningEnable, true);
    StoreBoolAttribute(node, context, "Storable", storable_, true);
    StoreBoolAttribute(node, context, "StorableInPresets", storableInPresets_, true);
    StoreBoolAttribute(node, context, "ControlsMPs", controlsMPs_, false);
    StoreBoolAttribute(node, context, "GenerateDoc", s.generateDoc, true);

    StoreColor(node, context, "GUIColor", s.color);
    StoreColor(node, context, "GUIGroupColor", s.groupColor);

    // Only a group that names a tab ("Group#Tab") keeps a selected tab.
    if (group_.Length() > 1 && group_.Find(KString("#"), 1) > 0)
        StoreIntAttribute(node, context, "GUISelectedTab", s.selectedTab, 0);
    StoreKeyword(node, context, "GUIPanelType", s.panelType, MultiParameterPanelTypeKeywords().table, false);

    StoreBanks(node, context);

    StoreBoolAttribute(node, context, "ParameterRangesEnabled", s.parameterRangesEnabled, true);
    if (!storing && s.parameterRangesEnabled && !HasChildNoCase(node, KString(kLinkElement)))
        s.parameterRangesEnabled = false;
}

void KMultiParameter::StoreEditorMode(KXmlNode& node, const KStoreContext& context) {
    const KXmlName current = KXmlKey("GUIEditorMode2");
    if (context.IsStoring() || node.HasAttribute(current)) {
        StoreKeyword(node, context, "GUIEditorMode2", guiEditorMode_, EditorModeKeywords(), true);
        return;
    }
    // Older forms of the editor mode.
    const KXmlName legacy = KXmlKey("GUIEditorMode");
    if (node.HasAttribute(legacy)) {
        const KString text = node.GetAttribute().GetString();
        if (text.IsEmpty()) {
            guiEditorMode_ = 0;
        } else if (text.Length() < 2 || text.At(0) != 'X' || text.At(1) != 'Y') {
            guiEditorMode_ = std::max(0, EditorModeKeywords().IndexOf(text));
        } else {
            const KString big("XY-pad big");
            const int32_t n = std::min(text.Length(), big.Length());
            guiEditorMode_ = text.Mid(0, n).CompareNoCase(0, big.Mid(0, n)) == 0 ? 20 : 18;
        }
        return;
    }
    bool checkBoxes = false;
    bool big = false;
    StoreBoolAttribute(node, context, "GUICheckBoxes", checkBoxes, false);
    StoreBoolAttribute(node, context, "GUISize", big, !(owner_ != nullptr && owner_->GetSameRowDefault()));
    guiEditorMode_ = checkBoxes ? 9 : big ? 1 : 0;
}

void KMultiParameter::StoreBanks(KXmlNode& node, const KStoreContext& context) {
    const bool banks = mode_ == KMultiParameterMode::Banks || mode_ == KMultiParameterMode::Meter;
    if (!banks) {
        if (!context.IsStoring()) ResetBanks();
        return;
    }
    int32_t count = bankCount_;
    StoreIntAttribute(node, context, "BankCount", count, 4);
    // A link holds 129 bank values; a stored count outside 1 .. 129 is clamped.
    SetBankCount(count);
    ResizeBankNames();
    StoreBoolAttribute(node, context, "CyclicMode", cyclic_, false);
    for (int32_t i = 0; i < bankCount_; ++i) {
        const auto at = static_cast<size_t>(i);
        StoreTextAttribute(node, context, KXmlName(NumberedKey("BankName", i)), bankNames_[at]);
        StoreTextAttribute(node, context, KXmlName(NumberedKey("BankNameCheck", i)), bankNameChecks_[at]);
    }
}

void KMultiParameter::StoreLinks(KXmlNode& node, const KStoreContext& context) {
    StoreLinkList(node, context);
    if (!context.IsStoring()) Refresh();
}

void KMultiParameter::StoreLinkList(KXmlNode& node, const KStoreContext& context) {
    auto create = [this] { return CreateLink(); };
    auto store = [this](ParameterLink& link, KXmlNode& element, const KStoreContext& c) {
        StoreLink(static_cast<MultiParameterLink&>(link), element, c);
    };
    const KString name(kLinkElement);
    if (context.IsStoring()) {
        StoreLinkArray(node, context, links_, name, false, create, store);
        return;
    }
    // The old links die after the lock is released; nobody reaches them then.
    std::vector<std::unique_ptr<ParameterLink>> old;
    {
        KLockGuard hold(sectionLock_);
        old.swap(links_);
        try {
            StoreLinkArray(node, context, links_, name, false, create, store);
        } catch (...) {
            for (auto& link : links_) link->SetOwner(owner_);
            throw;
        }
    }
    RelinkOwner();
}

void KMultiParameter::StoreLink(MultiParameterLink& link, KXmlNode& node, const KStoreContext& context) const {
    link.Store(node, context);
    if (mode_ != KMultiParameterMode::Banks && mode_ != KMultiParameterMode::Meter) {
        for (int32_t i = 0; i < MultiParameterLink::kBankCount; ++i) link.SetBankValue(i, 0.5);
        link.SetInterpolate(true);
        return;
    }
    bool interpolate = link.GetInterpolate();
    StoreBoolAttribute(node, context, "Interpolate", interpolate, true);
    link.SetInterpolate(interpolate);
    const int32_t count = bankCount_;
    if (context.IsStoring()) {
        KVariant v;
        v.SetInt8(1);
        node.SetAttribute(KXmlName("ExtRes"), v);
        double values[MultiParameterLink::kBankCount];
        for (int32_t i = 0; i < count; ++i) values[i] = link.GetBankValue(i);
        node.SetValueData(values, static_cast<int64_t>(count) * 8, false);
        return;
    }
    bool extRes = false;
    StoreBoolAttribute(node, context, "ExtRes", extRes, false);
    // Only as many bytes as count values of the layout are taken; a shorter
    // value reads as zeros for the rest.
    double values[MultiParameterLink::kBankCount] = {};
    if (extRes) {
        node.GetValueData(values, static_cast<int64_t>(count) * 8, false, 2);
    } else {
        float floats[MultiParameterLink::kBankCount] = {};
        node.GetValueData(floats, static_cast<int64_t>(count) * 4, false, 2);
        for (int32_t i = 0; i < count; ++i) values[i] = floats[i];
    }
    for (int32_t i = 0; i < count; ++i) link.SetBankValue(i, values[i]);
}
