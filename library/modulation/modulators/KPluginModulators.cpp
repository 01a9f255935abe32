#include "modulation/modulators/KPluginModulators.h"

#include "core/locks/KLockGuard.h"
#include "io/xml/KXmlNode.h"
#include "modulation/sections/KSectionHost.h"
#include "plugin/base/KAudioPlugin.h"

namespace {
const char kModulatorListElement[] = "LFOs";
KString ModulatorElementName(size_t k) { return KString("LFO") + KString::FromInteger(static_cast<int64_t>(k)); }
}  // namespace

KPluginModulators::KPluginModulators(KAudioPlugin& plugin, KSectionHost& host, int32_t count)
    : plugin_(plugin), host_(host) {
    hook_ = std::make_unique<KModulatorBlockHook>(plugin_, context_);
    for (int32_t i = 0; i < count; ++i) {
        list_.push_back(std::make_unique<KLFO>(&host_));
        KLFO& lfo = *list_.back();
        lfo.SetOwnerPlugin(&plugin_);
        lfo.SetVersionBase(i >= plugin_.Options().markedModulatorIndex ? 90000u : 0u);
        lfo.SetHasInputs(plugin_.GetInputBusCount() > 0);
        lfo.SetHasSideChain(plugin_.GetInputBusCount() > 1);
        lfo.SetChannelCount(plugin_.GetChannelStride());
        lfo.SetFeedbackChannelsEnabled(plugin_.Options().modulatorFeedbackChannels);
        lfo.DefineParameters();
        lfo.DefineShapeAndADSRParameters();
        hook_->AddModulator(&lfo);
        // Notes reach each modulator's trigger part through the plug-in's
        // MIDI processor, after its bookkeeping has counted them.
        plugin_.MIDIProcessor().AddChild(lfo.MIDITrigger());
    }
}

KPluginModulators::~KPluginModulators() {
    for (const auto& lfo : list_) plugin_.MIDIProcessor().RemoveChild(lfo->MIDITrigger());
}

void KPluginModulators::SetOn(bool on) {
    on_.store(on, std::memory_order_relaxed);
    hook_->SetRunning(on);
}

void KPluginModulators::RegisterHostParameters(KAudioPluginBase& plugin) {
    const int32_t marked = plugin_.Options().markedModulatorIndex;
    for (int32_t i = 0; i < Count(); ++i) At(i).RegisterHostParameters(plugin, i + 1, i >= marked ? 90000u : 0u);
}

void KPluginModulators::SetHasArpeggiator(bool on) {
    for (const auto& lfo : list_) lfo->SetHasArpeggiator(on);
}

void KPluginModulators::RestartWithPattern() {
    for (const auto& lfo : list_) lfo->RestartWithPattern();
}

void KPluginModulators::Setup(double sampleRate, bool hasInputs) {
    for (const auto& lfo : list_) {
        lfo->SetChannelCount(plugin_.GetChannelStride());
        lfo->SetFeedbackChannelsEnabled(plugin_.Options().modulatorFeedbackChannels);
        lfo->Setup(sampleRate, hasInputs);
    }
}

void KPluginModulators::ProcessUpdate() {
    for (const auto& lfo : list_) lfo->ProcessUpdate();
}

bool KPluginModulators::IsActive() const {
    if (!IsOn()) return false;
    for (const auto& lfo : list_)
        if (lfo->IsActive()) return true;
    return false;
}

bool KPluginModulators::UsesSideChain() const {
    if (!IsOn()) return false;
    for (const auto& lfo : list_)
        if (lfo->IsOn() && lfo->Parameters().sideChain.Get()) return true;
    return false;
}

bool KPluginModulators::StoreLinkValues() {
    bool changed = false;
    for (const auto& lfo : list_) changed = lfo->StoreLinkValues() || changed;
    return changed;
}

bool KPluginModulators::IsParameterLinked(const KParameter& parameter) {
    for (const auto& lfo : list_) {
        KLockGuard hold(lfo->SectionLock());
        for (int32_t i = 0; i < lfo->GetLinkCount(); ++i)
            if (lfo->LinkAt(i).GetTarget() == &parameter) return true;
    }
    return false;
}

template <class Pass>
void KPluginModulators::StorePass(KXmlNode& node, const KStoreContext& context, Pass pass) {
    if (list_.empty()) return;
    KXmlNode& list = *node.GetOrAddSubItem(KString(kModulatorListElement));
    KStoreContext child;
    child.flags = context.flags & 3u;
    if (context.IsStoring()) {
        for (size_t k = 0; k < list_.size(); ++k)
            if (list_[k]->HasEnabledLink()) pass(*list_[k], *list.GetOrAddSubItem(ModulatorElementName(k)), child);
        if (!IsOn()) {
            KVariant off;
            off.SetInteger(0);
            list.SetAttribute(KXmlName("Enabled"), off);
        }
        if (list.Attributes().First() == nullptr && list.GetChildCount() == 0) list.Delete();
        return;
    }
    for (size_t k = 0; k < list_.size(); ++k) {
        KXmlNode* element = list.FindSubItem(ModulatorElementName(k));
        if (element != nullptr)
            pass(*list_[k], *element, child);
        else
            list_[k]->DefineParameters();
    }
    const bool on = !list.HasAttribute(KXmlName("Enabled")) || list.GetAttribute().GetDouble() != 0.0;
    if (list.Attributes().First() == nullptr && list.GetChildCount() == 0) list.Delete();
    SetOn(on);
}

void KPluginModulators::StoreSettingsPass(KXmlNode& node, const KStoreContext& context) {
    StorePass(node, context,
              [](KLFO& lfo, KXmlNode& element, const KStoreContext& c) { lfo.StoreSettings(element, c); });
    // A modulator read anew restarts from its settings at the next block.
    if (!context.IsStoring()) plugin_.SetJumpFlag(true);
}

void KPluginModulators::StoreLinksPass(KXmlNode& node, const KStoreContext& context) {
    StorePass(node, context, [this](KLFO& lfo, KXmlNode& element, const KStoreContext& c) {
        lfo.StoreParameterList(element, c, &host_);
    });
}
