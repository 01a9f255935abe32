#include "modulation/multiparameters/KPluginMultiParameters.h"

#include <algorithm>

#include "core/events/KListenerEpoch.h"
#include "core/locks/KLockGuard.h"
#include "io/xml/KXmlNode.h"

#include "plugin/hostparams/KHostParameter.h"
#include "plugin/options/KPluginConfigurationOptions.h"

KPluginMultiParameters::KPluginMultiParameters(KAudioPlugin& plugin, int32_t count)
    : plugin_(plugin), routing_(plugin) {
    for (int32_t i = 0; i < count; ++i) {
        list_.push_back(std::make_unique<KMultiParameter>(this, i));
        list_.back()->SetBlockWorkFlag(&blockWork_);
    }
    meterSlice_.reserve(list_.size());
    readMeters_.reserve(list_.size());
    readTargets_.reserve(list_.size());
    unreadTargets_.reserve(list_.size());
}

KPluginMultiParameters::~KPluginMultiParameters() { Detach(); }

void KPluginMultiParameters::Attach() {
    plugin_.SetBlockSectionHook(this);
    plugin_.SetSections(this);
    plugin_.SetMIDIRoute(&routing_);
    attached_ = true;
}

void KPluginMultiParameters::Detach() {
    if (!attached_) return;
    plugin_.SetBlockSectionHook(nullptr);
    plugin_.SetSections(nullptr);
    if (plugin_.GetMIDIRoute() == &routing_) plugin_.SetMIDIRoute(nullptr);
    attached_ = false;
}

bool KPluginMultiParameters::IsLinkValuesSwitchOn() const { return GetPluginConfigurationOptions().acm; }

void KPluginMultiParameters::PrepareLoad() {
    for (const auto& mp : list_) mp->DeleteLinks();
}

void KPluginMultiParameters::AddHostParameters(KAudioPluginBase& plugin) {
    // The modulators' rows come first and are never public.
    if (modulators_ != nullptr) {
        const int32_t first = plugin.GetHostRowCount();
        modulators_->RegisterHostParameters(plugin);
        for (int32_t i = first; i < plugin.GetHostRowCount(); ++i) {
            plugin.GetHostRow(i)->GetParameter().SetFlagA(KParameterBase::kPublic, false);
        }
    }
    KMultiParameterRegistration r = registration_;
    r.hasParent = plugin_.GetParent() != nullptr;
    for (const auto& mp : list_) mp->RegisterHostParameters(plugin, r);
    // The controllers' and the arpeggiator's rows follow the multiparameters'.
    if (controllers_ != nullptr) controllers_->RegisterHostParameters();
    if (arp_ != nullptr) arp_->RegisterHostParameters(plugin, kArpeggiatorVersionCode);
}

void KPluginMultiParameters::PublishMultiParameters() {
    for (const auto& mp : list_) mp->Value().SetFlagA(KParameterBase::kPublic, true);
}

bool KPluginMultiParameters::IsParameterLinked(const KParameter& parameter) {
    for (const auto& mp : list_) {
        KLockGuard hold(mp->SectionLock());
        for (int32_t i = 0; i < mp->GetLinkCount(); ++i) {
            if (mp->LinkAt(i).GetTarget() == &parameter) return true;
        }
    }
    return modulators_ != nullptr && modulators_->IsParameterLinked(parameter);
}

bool KPluginMultiParameters::UpdateLinkValues() {
    bool changed = false;
    // Every section is updated; none is skipped once one has changed.
    for (const auto& mp : list_) changed = mp->StoreLinkValues() || changed;
    if (modulators_ != nullptr) changed = modulators_->StoreLinkValues() || changed;
    return changed;
}

KParameter* KPluginMultiParameters::GetHostParameter(int32_t index) const { return FindHostParameter(index); }

KParameter* KPluginMultiParameters::FindHostParameter(int32_t index) const {
    // The table's row lookup is null outside its rows.
    KAudioPluginBase::Parameter* row = plugin_.GetHostRow(index);
    return row != nullptr ? &row->GetParameter() : nullptr;
}

KMultiParameter* KPluginMultiParameters::GetMultiParameter(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(list_.size())) return nullptr;
    return list_[static_cast<size_t>(index)].get();
}

void KPluginMultiParameters::UpdateMultiParameterRampFlag() {
    bool any = false;
    for (const auto& mp : list_) any = any || mp->MayRamp();
    mayRamp_.store(any, std::memory_order_relaxed);
}

bool KPluginMultiParameters::BeginBlock() {
    if (!mayRamp_.load(std::memory_order_relaxed)) {
        rampsThisBlock_ = false;
        metersThisBlock_ = false;
        meterSlice_.clear();
        // Once something may ramp, its first block start asks everyone.
        blockWork_.store(true, std::memory_order_relaxed);
        return false;
    }
    // Nothing changed since a block start that found no ramp: its answers
    // (no ramp, the same meters) still hold.
    if (blockWork_.load(std::memory_order_relaxed) && blockWork_.exchange(false, std::memory_order_acquire)) {
        rampsThisBlock_ = false;
        meterSlice_.clear();
        readersKnown_ = false;
        for (const auto& mp : list_) {
            if (mp->NeedsBlockUpdate()) rampsThisBlock_ = true;
            // Within the room made at construction: no heap call.
            if (mp->GetMode() == KMultiParameterMode::Meter) meterSlice_.push_back(mp.get());
        }
        // A ramp under way moves its state in the slices: ask again next time.
        if (rampsThisBlock_) blockWork_.store(true, std::memory_order_relaxed);
    }
    // Whether the block is cut into slices hangs on the meters' kinds alone,
    // never on who reads them: the audio stays the same with an editor open.
    metersThisBlock_ = rampsThisBlock_ || !meterSlice_.empty();
    steppedMeters_ = &meterSlice_;
    if (restUnread_.load(std::memory_order_relaxed) && !meterSlice_.empty()) {
        const uint32_t epoch = KListenerEpoch::Current();
        if (!readersKnown_ || pollReaders_ || epoch != readersEpoch_) [[unlikely]]
            SelectReadMeters(epoch);
        steppedMeters_ = &readMeters_;
    }
    return metersThisBlock_;
}

void KPluginMultiParameters::SelectReadMeters(uint32_t epoch) {
    readMeters_.clear();
    readTargets_.clear();
    unreadTargets_.clear();
    bool rested = true;
    bool poll = false;
    for (KMultiParameter* mp : meterSlice_) {
        KParameter* target = nullptr;
        rested = mp->MeterTarget(target) && rested;
        if (mp->MeterRead()) {
            readMeters_.push_back(mp);
            if (target != nullptr) readTargets_.push_back(target);
        } else {
            rested = mp->RestMeter() && rested;
            if (target != nullptr) unreadTargets_.push_back(target);
        }
        poll = poll || mp->HasChangeEvents();
    }
    // What the read meters read is read; what only unread ones name is not
    // (a target two meters name is marked once, so that the mark and the
    // epoch settle).
    for (KParameter* target : unreadTargets_)
        if (std::find(readTargets_.begin(), readTargets_.end(), target) == readTargets_.end())
            target->SetReadByMeter(false);
    for (KParameter* target : readTargets_) target->SetReadByMeter(true);
    pollReaders_ = poll;
    // Marks just changed moved the epoch: the next block start looks once more
    // and finds them as they are.
    readersEpoch_ = epoch;
    // A meter a load held off its rest is looked at again next block.
    readersKnown_ = rested;
}

void KPluginMultiParameters::SetMetersRestWhileUnread(bool on) {
    restUnread_.store(on, std::memory_order_relaxed);
    for (const auto& mp : list_) mp->MarkLinkTargetsIfDue();
    blockWork_.store(true, std::memory_order_release);
}

void KPluginMultiParameters::SettleAtOnce() {
    for (const auto& mp : list_) mp->SettleRamp();
}

void KPluginMultiParameters::ProcessSlice(int32_t count) {
    // A multiparameter of another kind makes no meter step.
    if (metersThisBlock_)
        for (KMultiParameter* mp : *steppedMeters_) mp->ProcessMeter();
    if (rampsThisBlock_)
        for (const auto& mp : list_) mp->ProcessRamp(count);
}

void KPluginMultiParameters::RefreshAfterLoad() {
    for (const auto& mp : list_) mp->Refresh();
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& mp : list_) {
            const bool randomizing = mp->GetMode() == KMultiParameterMode::Trigger && mp->IsRandomizer();
            if (!mp->IsStorable() || randomizing || mp->IsControllingMultiParameters()) continue;
            if (pass == 0) mp->Value().Update(false, false, false);
            mp->UpdateTargets(false, true);
        }
    UpdateMultiParameterRampFlag();
}

namespace {
const char kListElement[] = "MultiParameters";
KString ElementName(size_t k) { return KString("MultiParameter") + KString::FromInteger(static_cast<int64_t>(k)); }
}  // namespace

template <class Pass>
void KPluginMultiParameters::StorePass(KXmlNode& node, const KStoreContext& context, Pass pass) {
    if (context.IsStoring()) {
        KXmlNode& list = *node.GetOrAddSubItem(KString(kListElement));
        for (size_t k = 0; k < list_.size(); ++k)
            if (list_[k]->IsInUse()) pass(*list_[k], list.GetOrAddSubItem(ElementName(k)));
        return;
    }
    KXmlNode* list = node.FindSubItem(KString(kListElement));
    for (size_t k = 0; k < list_.size(); ++k)
        pass(*list_[k], list != nullptr ? list->FindSubItem(ElementName(k)) : nullptr);
}

void KPluginMultiParameters::StoreSettingsPass(KXmlNode& node, const KStoreContext& context) {
    StorePass(node, context, [&](KMultiParameter& mp, KXmlNode* element) {
        if (element != nullptr)
            mp.StoreSettings(*element, context);
        else
            mp.DefineParameters();
    });
}

void KPluginMultiParameters::StoreLinksPass(KXmlNode& node, const KStoreContext& context) {
    StorePass(node, context, [&](KMultiParameter& mp, KXmlNode* element) {
        if (element != nullptr)
            mp.StoreLinks(*element, context);
        else
            mp.DefineParameters();
    });
    if (context.IsStoring()) {
        KXmlNode* list = node.FindSubItem(KString(kListElement));
        if (list != nullptr && list->GetChildCount() == 0 && list->Attributes().Count() == 0)
            node.RemoveSubItems(KString(kListElement));
    }
    RebuildDependents();
    // A load sets modes, times and links without their change events.
    if (!context.IsStoring()) UpdateMultiParameterRampFlag();
}

void KPluginMultiParameters::RebuildDependents() {
    for (const auto& mp : list_) mp->ClearDependents();
    for (const auto& mp : list_)
        for (int32_t i = 0; i < mp->GetLinkCount(); ++i) {
            ParameterLink& link = mp->LinkAt(i);
            if (link.IsExpressionEnabled()) mp->UpdateDependencies(link, mp->GetIndex(), true);
        }
}

KParamLock& KPluginMultiParameters::ParameterLock() {
    if (paramLock_ == nullptr) paramLock_ = std::make_unique<KParamLock>(this);
    return *paramLock_;
}

void KPluginMultiParameters::StoreParameterLock(KXmlNode& node, const KStoreContext& context) {
    if (paramLock_ != nullptr) paramLock_->Store(node, context);
}

void KPluginMultiParameters::BeginParameterHold() {
    if (paramLock_ != nullptr) paramLock_->BeginHold();
}

void KPluginMultiParameters::EndParameterHold() {
    if (paramLock_ != nullptr) paramLock_->EndHold();
}

KPluginControllers& KPluginMultiParameters::Controllers(int32_t count) {
    if (controllers_ == nullptr) {
        controllers_ = std::make_unique<KPluginControllers>(plugin_, count);
        routing_.SetControllers(controllers_.get());
    }
    return *controllers_;
}

KArp& KPluginMultiParameters::Arpeggiator() {
    if (arp_ == nullptr) {
        arpHost_ = std::make_unique<KPluginArpHost>(plugin_);
        arp_ = std::make_unique<KArp>(*arpHost_);
        routing_.SetArpeggiator(arp_.get());
        ConnectArpeggiatorToModulators();
    }
    return *arp_;
}

void KPluginMultiParameters::ConnectArpeggiatorToModulators() {
    // Either may be created first.
    if (arp_ == nullptr || modulators_ == nullptr) return;
    arpHost_->SetModulators(modulators_.get());
    modulators_->SetHasArpeggiator(true);
}

void KPluginMultiParameters::StoreControllers(KXmlNode& node, const KStoreContext& context) {
    if (controllers_ == nullptr) return;
    const KXmlNode* root = &node;
    while (root->GetParent() != nullptr) root = root->GetParent();
    const bool fromPresetFile = (root->GetFlags() & KXmlNode::kFlagPreset) != 0;
    controllers_->Store(node, context, fromPresetFile);
}

void KPluginMultiParameters::ResetControllersForLoad(bool fromPresetFile) {
    if (controllers_ != nullptr) controllers_->PrepareLoad(fromPresetFile);
}

void KPluginMultiParameters::StoreArpeggiator(KXmlNode& node, const KStoreContext& context) {
    if (arp_ == nullptr) return;
    KXmlNode* element = node.GetOrAddSubItem(KString("Arp"));
    arp_->Store(*element, context, true);
    if (element->Attributes().First() == nullptr && element->GetChildCount() == 0) element->Delete();
}

KPluginModulators& KPluginMultiParameters::Modulators(int32_t count) {
    if (modulators_ == nullptr) {
        modulators_ = std::make_unique<KPluginModulators>(plugin_, *this, count);
        ConnectArpeggiatorToModulators();
    }
    return *modulators_;
}

void KPluginMultiParameters::StoreModulatorSettings(KXmlNode& node, const KStoreContext& context) {
    if (modulators_ != nullptr) modulators_->StoreSettingsPass(node, context);
}

void KPluginMultiParameters::StoreModulatorLinks(KXmlNode& node, const KStoreContext& context) {
    if (modulators_ != nullptr) modulators_->StoreLinksPass(node, context);
}

void KPluginMultiParameters::SetupSections(double processingRate, bool hasInputs) {
    if (modulators_ != nullptr) modulators_->Setup(processingRate, hasInputs);
}

bool KPluginMultiParameters::NeedsBlockModulation() const {
    if (modulators_ != nullptr && modulators_->IsActive()) return true;
    if (!mayRamp_.load(std::memory_order_relaxed)) return false;
    // Clear: the last block start found no ramp and nothing changed since.
    if (!blockWork_.load(std::memory_order_acquire)) return false;
    for (const auto& mp : list_)
        if (mp->NeedsBlockUpdate()) return true;
    return false;
}

void KPluginMultiParameters::UpdateSectionDisplays() {
    if (modulators_ != nullptr) modulators_->ProcessUpdate();
}
