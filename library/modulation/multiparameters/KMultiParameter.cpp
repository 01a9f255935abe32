// KMultiParameter: construction, definition, relinking, bank names,
// dependents and texts. Propagation is in KMultiParameterPropagation.cpp.
#include "modulation/multiparameters/KMultiParameter.h"
#include "core/events/KListenerEpoch.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"
#include "core/locks/KSlimLockGuard.h"

#include <algorithm>
#include <cmath>

#include "core/text/formatting/KNamedTexts.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "modulation/sections/KSectionHost.h"
#include "modulation/valuetext/KValueTextFormatter.h"

namespace {

// Bit 7 of flag byte A; the plug-in base sets it for every parameter and the
// multiparameter's own settings parameters go without it.
constexpr uint8_t kFlagBit7 = 0x80;

}  // namespace

KMultiParameter::KMultiParameter(KSectionHost* owner, int32_t index)
    : KFeatureSection(owner), value_(*this), index_(index) {
    DefineParameters();
    for (KParameterBase* p : {static_cast<KParameterBase*>(&enabled_), static_cast<KParameterBase*>(&speed_),
                              static_cast<KParameterBase*>(&switchTime_)})
        p->OnChange().AddHandler(&linkValueListener_, &KLinkValueListener::OnRampSettingChanged);
}

void KLinkValueListener::OnRampSettingChanged(const KParameterEvent&) {
    if (KSectionHost* host = owner_.GetOwner()) host->UpdateMultiParameterRampFlag();
}

KMultiParameter::~KMultiParameter() {
    // The link values outlive this object's members (the feature section
    // holds them); a change after here must reach nothing.
    if (LinkValueBlock* block = GetLinkValues())
        for (KLinkValueParameter& p : *block) p.SetChangeHook(nullptr, nullptr);
}

std::unique_ptr<ParameterLink> KMultiParameter::CreateLink() {
    auto link = std::make_unique<MultiParameterLink>(owner_);
    SetLinkMarks(*link);
    return link;
}

void KMultiParameter::SetLinkMarks(ParameterLink& link) {
    const bool unmarked = LinksLeaveTargetsUnmarked();
    link.SetMarksTarget(!unmarked);
    if (unmarked) unmarkedLinks_ = true;
}

bool KMultiParameter::LinksLeaveTargetsUnmarked() const {
    return mode_ == KMultiParameterMode::Meter && owner_ != nullptr && owner_->MetersRestWhileUnread();
}

void KMultiParameter::SetMode(KMultiParameterMode mode) {
    mode_ = mode;
    MarkBlockWork();
    MarkLinkTargetsIfDue();
}

void KMultiParameter::MarkLinkTargetsIfDue() {
    // Without a link made unmarked, no lock is taken: a kind set under the
    // section's lock stays as it was.
    if (unmarkedLinks_ && !LinksLeaveTargetsUnmarked()) {
        unmarkedLinks_ = false;
        // Another kind's links may read their targets at any time.
        const KLockGuard hold = KLockGuard::LockIfPresent(&sectionLock_);
        for (auto& link : links_) {
            if (link->MarksTarget()) continue;
            link->SetMarksTarget(true);
            if (KParameter* target = link->GetTarget()) target->MarkLinkTarget();
        }
    }
}

bool KMultiParameter::MeterTarget(KParameter*& target) {
    target = nullptr;
    const KCriticalSectionTryHold own(sectionLock_);
    if (!own.Held()) return false;
    // The step reads the first enabled link's target alone.
    for (auto& link : links_) {
        if (!link->IsEnabled()) continue;
        if (!link->MarksTarget()) target = link->GetMeterTarget();
        break;
    }
    return true;
}

MultiParameterLink& KMultiParameter::AddMultiLink(const KString& targetName) {
    auto link = std::make_unique<MultiParameterLink>(owner_);
    SetLinkMarks(*link);
    link->SetParameterName(targetName);
    link->Resolve();
    return static_cast<MultiParameterLink&>(AddLink(std::move(link)));
}

void KMultiParameter::DefineParameters() {
    DeleteLinks();
    enabled_.Define(nullptr, "Enabled", "Enabled", KString(), true, 0, false);
    enabled_.SetFlagA(kFlagBit7, false);
    visible_.Define(nullptr, "Visible", "Visible", KString(), true, 0, false);
    visible_.SetFlagA(KParameterBase::kPublic, false);
    visible_.SetFlagA(kFlagBit7, false);
    current_.store(0.5, std::memory_order_relaxed);

    KValueDouble& value = value_.DoubleValue();
    value.SetRange(0.0, 1.0);
    value.SetDefault(0.5);
    value.Set(0.5);
    value_.Define(nullptr, "Value", "Value", KString());
    value.SetCentre(0.0);
    value_.SetFlagA(KParameterBase::kSplitsBlock, true);
    value_.SetFlagA(KParameterBase::kDiscrete, false);
    target_.store(0.5, std::memory_order_relaxed);
    SetHostName();

    for (KParameterDoubleOf<KValueDouble>* time : {&speed_, &switchTime_}) {
        time->DoubleValue().SetDefault(0.0);
        time->DoubleValue().Set(0.0);
    }
    speed_.Define(nullptr, "Speed", "Speed", KString());
    speed_.SetFlagA(kFlagBit7, false);
    switchTime_.Define(nullptr, "Switch time", "Switch time", KString());
    switchTime_.SetFlagA(kFlagBit7, false);
    stepCount_.Define(nullptr, "Step count", "Step count", KString(), 1);
    stepCount_.SetFlagA(kFlagBit7, false);

    mode_ = KMultiParameterMode::Normal;
    randomizer_ = false;
    xyPad4Banks_ = false;
    xyRatioPower_ = 3.0;
    bankValuePower_ = 1.0;
    switching_.store(false, std::memory_order_relaxed);
    switchPosition_.store(0.0, std::memory_order_relaxed);
    switchDirection_.store(0.0, std::memory_order_relaxed);
    MarkBlockWork();
    lastTriggerValue_ = 0.0;
    ResetBanks();
    name_ = KString();
    group_ = KString();
    info_ = KString();
    guiEditorMode_ = 0;
    guiAllowSteppedContinuous_ = false;
    guiFineControl_ = false;
    guiRandomizable_ = true;
    guiFuncDisabled_ = false;
    storable_ = true;
    storableInPresets_ = true;
    controlsMPs_ = false;
    settings_ = KMultiParameterSettings{};
    if (owner_ != nullptr) settings_.sameRow = owner_->GetSameRowDefault();
    Refresh();
}

void KMultiParameter::RelinkOwner() {
    KFeatureSection::RelinkOwner();
    if (IsRandomizingTrigger()) {
        value_.SetFlagA(KParameterBase::kDiscrete, true);
        value_.SetFlagA(KParameterBase::kSplitsBlock, false);
        return;
    }
    bool stepped = false;
    bool splits = false;
    {
        KLockGuard section(sectionLock_);
        for (auto& link : links_) {
            if (!link->IsEnabled()) continue;
            const KParameter* target = link->GetTarget();
            if (target == nullptr) continue;
            stepped = stepped || target->HasFlagA(KParameterBase::kDiscrete);
            splits = splits || target->HasFlagA(KParameterBase::kSplitsBlock);
        }
    }
    value_.SetFlagA(KParameterBase::kDiscrete, stepped);
    value_.SetFlagA(KParameterBase::kSplitsBlock, splits);
}

void KMultiParameter::SetBankCount(int32_t count) {
    // More than the links hold would read past their bank values; fewer than
    // one leaves nothing to divide by.
    bankCount_ = std::clamp(count, 1, kMaxBankCount);
}

void KMultiParameter::ResetBanks() {
    bankCount_ = 4;
    bankNames_.assign(4, KString());
    bankNameChecks_.assign(4, KString());
    cyclic_ = false;
}

void KMultiParameter::ResizeBankNames() {
    bankNames_.resize(static_cast<size_t>(bankCount_));
    bankNameChecks_.resize(static_cast<size_t>(bankCount_));
}

void KMultiParameter::SetHostName() {
    KString name("Param ");
    name += KString::FromInteger(static_cast<int64_t>(index_) + 1);
    value_.SetIdentifier(name);
    value_.SetName(name);
}

KString KMultiParameter::GetGroupName() const {
    const int32_t hash = group_.Find(KString("#"));
    return hash < 0 ? group_ : group_.Mid(hash + 1);
}

int32_t KMultiParameter::GetStepCount() const {
    switch (mode_) {
    case KMultiParameterMode::Switch:
    case KMultiParameterMode::Trigger: return 2;
    case KMultiParameterMode::Banks:
        if (guiEditorMode_ >= 9 && guiEditorMode_ <= 15) return bankCount_ + (cyclic_ ? 1 : 0);
        break;
    default: break;
    }
    if (guiAllowSteppedContinuous_ && owner_ != nullptr && owner_->IsContinuousSteppingOn()) return 0;
    const int32_t n = stepCount_.Value().Get();
    return n < 3 ? 0 : n;
}

bool KMultiParameter::IsContinuous() const {
    if (mode_ == KMultiParameterMode::Switch || mode_ == KMultiParameterMode::Trigger) return false;
    return !(mode_ == KMultiParameterMode::Banks && guiEditorMode_ >= 9 && guiEditorMode_ <= 15);
}

KString KMultiParameter::GetLabel(bool withGroup) const {
    if (name_.IsEmpty()) return KString();
    if (withGroup) return group_.IsEmpty() ? name_ : group_ + KString(" -> ") + name_;
    if (name_[0] == u'*') return KString();
    return group_.IsEmpty() ? name_ : name_ + KString(" (") + group_ + KString(")");
}

int32_t KMultiParameter::GetMultiParameterCount() const {
    return owner_ != nullptr ? owner_->GetMultiParameterCount() : 0;
}

double KMultiParameter::GetMultiParameterValue(int32_t index) const {
    const KMultiParameter* other = owner_ != nullptr ? owner_->GetMultiParameter(index) : nullptr;
    return other != nullptr ? other->GetTargetValue() : 0.0;
}

KMultiParameter* KMultiParameter::GetNeighbour(int32_t offset) const {
    if (owner_ == nullptr) return nullptr;
    const int64_t at = static_cast<int64_t>(index_) + offset;
    if (at < 0 || at >= owner_->GetMultiParameterCount()) return nullptr;
    return owner_->GetMultiParameter(static_cast<int32_t>(at));
}

void KMultiParameter::SetBankName(int32_t bank, const KString& name, const KString& checkName) {
    if (bank < 0 || bank >= bankCount_) return;
    ResizeBankNames();
    bankNames_[static_cast<size_t>(bank)] = name;
    bankNameChecks_[static_cast<size_t>(bank)] = checkName;
}

void KMultiParameter::ClearListItems() {
    listValue_.reset();
    itemLabels_.clear();
}

KValueLabelList& KMultiParameter::CreateListItems() {
    if (!itemLabels_.empty() && listValue_ != nullptr) return *listValue_;
    const double e = value_.GetNormalizedValue();
    const KValueDouble& value = value_.DoubleValue();
    int32_t index = 0;
    int32_t defaultIndex = 0;
    if (mode_ != KMultiParameterMode::Banks) {
        const int32_t steps = stepCount_.Value().Get();
        const int32_t count = steps >= 3 ? steps : 2;
        for (int32_t i = 0; i < count; ++i) itemLabels_.push_back(value_.FormatValue(i / double(count - 1)));
        index = static_cast<int32_t>(std::nearbyint(e * (count - 1)));
        defaultIndex = static_cast<int32_t>(std::nearbyint((count - 1) * value.GetDefault()));
    } else {
        const int32_t n = bankCount_;
        ResizeBankNames();
        for (int32_t i = 0; i < n; ++i) {
            if (valueMode_ == 7) {
                itemLabels_.push_back(KString::FromInteger(i + 1));
                continue;
            }
            const KString& check = bankNameChecks_[static_cast<size_t>(i)];
            itemLabels_.push_back(check.IsEmpty() ? bankNames_[static_cast<size_t>(i)] : check);
        }
        const double intervals = cyclic_ ? n : n - 1;
        index = static_cast<int32_t>(std::nearbyint(intervals * value.Get())) % n;
        defaultIndex = static_cast<int32_t>(std::nearbyint((n - 1) * value.GetDefault()));
    }
    listValue_ = std::make_unique<KValueLabelList>(itemLabels_, index, defaultIndex);
    return *listValue_;
}

namespace {

KString PresetValueKey(int32_t index) { return KString::FromInteger(static_cast<int64_t>(index) + 1); }

}  // namespace

void KMultiParameter::SavePresetValue(KXmlNode& node, bool presets) {
    if (!(presets ? storableInPresets_ : storable_)) return;
    KVariant v;
    v.SetText(KString::FromDouble(value_.GetNormalizedValue(), 10));
    node.SetAttribute(KXmlName(PresetValueKey(index_)), v);
}

void KMultiParameter::LoadPresetValue(KXmlNode& node, std::vector<double>* values, bool presets) {
    // The switch writes the byte as an atomic byte; a host's chunk load may
    // read it on another thread.
    if (presetLock_ != nullptr &&
        std::atomic_ref<uint8_t>(*const_cast<uint8_t*>(presetLock_)).load(std::memory_order_relaxed) != 0)
        return;
    if (!(presets ? storableInPresets_ : storable_)) return;
    const KXmlName key(PresetValueKey(index_));
    double x = std::nan("");
    if (node.HasAttribute(key)) x = node.GetAttribute().GetString().ToDouble();
    if (std::isfinite(x)) {
        x = std::clamp(x, 0.0, 1.0);
        value_.SetNormalizedValue(x);
        value_.NotifyChanged(x);
    } else {
        value_.SetValueAndProcessing(value_.DoubleValue().GetDefault());
    }
    if (values != nullptr && index_ >= 0 && static_cast<size_t>(index_) < values->size())
        (*values)[static_cast<size_t>(index_)] = value_.GetNormalizedValue();
    if (!IsRandomizingTrigger()) UpdateTargets(false, true);
}

bool KMultiParameter::IsInUse() const {
    if (guiEditorMode_ == 22 || mode_ == KMultiParameterMode::Meter || !name_.IsEmpty()) return true;
    if (GetDependentCount() > 0) return true;
    for (const auto& link : links_)
        if (link->IsEnabled()) return true;
    return false;
}

KString KMultiParameter::GetHelpText() const {
    KString text = info_;
    if (guiEditorMode_ == 31 || guiEditorMode_ == 32) {
        const int32_t open = text.Find(KString("<"));
        text = open < 0 ? KString() : text.Mid(open);
    }
    if (text.Length() > 0 && text[0] == u'#') {
        text = text.Mid(1);
        int32_t start = 0;
        while ((start = text.Find(KString("{{{"), start)) >= 0) {
            const int32_t end = text.Find(KString("}}}"), start + 3);
            if (end < 0) break;
            const KString value = ReplaceTemplateVariables(text.Mid(start + 3, end - start - 3));
            text = text.Mid(0, start) + value + text.Mid(end + 3);
            start += value.Length();
        }
    }
    if (text.Find(KString("<")) >= 0 && text.Find(KString(">")) >= 0) return text;
    KString out;
    for (int32_t i = 0; i < text.Length(); ++i) {
        if (text[i] == u'\n')
            out += KString("<p>");
        else
            out.AppendChar(text[i]);
    }
    return out;
}

// ---- dependents

void KMultiParameter::UpdateDependencies(ParameterLink& link, int32_t index, bool add) {
    if (owner_ == nullptr) return;
    const int32_t count = owner_->GetMultiParameterCount();
    // The indices are copied out so that no other multiparameter's dependents
    // lock is taken while this link's expression lock is held: propagation
    // takes them the other way round.
    std::vector<int32_t> read;
    {
        KSlimExclusiveHold hold(link.ExpressionLock());
        const ParameterExpression* expression = link.GetExpression();
        if (expression == nullptr || expression->IsIdentity()) return;
        for (int32_t i = 0; i < expression->GetTokenCount(); ++i) {
            const ParameterExpression::Token& token = expression->GetToken(i);
            if (token.multiParameter == 1 && token.index >= 0 && token.index < count) read.push_back(token.index);
        }
    }
    const int32_t targetRow = owner_->ResolveParameterName(link.GetParameterName(), nullptr);
    if (targetRow >= 0 && targetRow < count) read.push_back(targetRow);
    for (const int32_t at : read) {
        KMultiParameter* other = owner_->GetMultiParameter(at);
        if (other == nullptr) continue;
        if (add)
            other->AddDependent(index);
        else
            other->RemoveDependent(index);
    }
}

bool KMultiParameter::AddDependent(int32_t index) {
    KSlimExclusiveHold hold(dependentsLock_);
    if (std::find(dependents_.begin(), dependents_.end(), index) != dependents_.end()) return false;
    dependents_.push_back(index);
    // A meter's new reader (MeterRead): a block start that kept what it found
    // looks again.
    KListenerEpoch::Move();
    return true;
}

void KMultiParameter::RemoveDependent(int32_t index) {
    KSlimExclusiveHold hold(dependentsLock_);
    const auto found = std::find(dependents_.begin(), dependents_.end(), index);
    if (found == dependents_.end()) return;
    *found = dependents_.back();
    dependents_.pop_back();
    dependents_.shrink_to_fit();
}

void KMultiParameter::ClearDependents() {
    KSlimExclusiveHold hold(dependentsLock_);
    dependents_.clear();
}

int32_t KMultiParameter::GetDependentCount() const {
    KSlimSharedHold hold(dependentsLock_);
    return static_cast<int32_t>(dependents_.size());
}
