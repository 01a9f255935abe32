// The plug-in's whole-state store: the parameters, "Version", the instance
// settings (not in presets), the sections and the engine options. A missing
// attribute always sets its default, so a load from an old or partial document
// leaves a complete state.
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/KChannelModes.h"
#include "plugin/state/KStoreAttributes.h"
#include "plugin/state/KStoreFlags.h"

#include <iterator>

void KAudioPlugin::Store(KXmlNode& node, const KStoreContext& context) {
    KStoreContext local = context;
    KAudioPluginBase::Store(node, local);
    StoreShortNamesFlag(node, local);  // the base kept its flags to itself
    const bool preset = IsPresetTree(node);
    // Links read below must not meet the links of the state before.
    if (!local.IsStoring() && !options_.noSections && sections_ != nullptr) {
        sections_->PrepareLoad();
        sections_->ResetControllersForLoad(preset);
    }
    if (!options_.noSections) {
        int32_t version = kStateVersion;
        StoreIntAttribute(node, local, "Version", version, 0);
        if (!local.IsStoring()) TopContext().loadedVersion = version;
    }
    if (!preset) StoreGlobal(node, local);
    if (!options_.noSections) StoreSections(node, local);
    StoreEngineOptions(node, local);
    if (!local.IsStoring()) {
        SetJumpFlag(true);
        Setup();
    }
}

void KAudioPlugin::StoreGlobal(KXmlNode& node, const KStoreContext& context) {
    const bool reading = !context.IsStoring();
    const int32_t defaultMode = parent_ != nullptr ? static_cast<int32_t>(KChannelMode::Surround) : 0;
    const KXmlName modeKey{KString("ChannelMode")};
    if (!reading) {
        if (channelMode_ != defaultMode) {
            KVariant v;
            v.SetText(KString::FromLatin1(ChannelModeInfo(channelMode_).text));
            node.SetAttribute(modeKey, v);
        }
    } else if (node.HasAttribute(modeKey)) {
        const KString text = node.GetAttribute().GetString();
        channelMode_ = 0;
        for (int32_t i = 0; i < kChannelModeCount && text.Length() > 0; ++i) {
            const KString name = KString::FromLatin1(ChannelModeInfo(i).text);
            if (text.Length() == name.Length() && text.CompareNoCase(0, name) == 0) {
                channelMode_ = i;
                break;
            }
        }
    } else {
        channelMode_ = defaultMode;
    }
    if (channelMode_ >= static_cast<int32_t>(KChannelMode::Surround)) StoreSurround(node, context);
    const KXmlName olderKey{KString("EnableSurroundProcessing")};
    if (reading && node.HasAttribute(olderKey)) {
        channelMode_ = node.GetAttribute().GetInteger() != 0 ? static_cast<int32_t>(KChannelMode::Surround) : 0;
    }
    if (parent_ == nullptr && options_.maxChannels <= 2 &&
        channelMode_ >= static_cast<int32_t>(KChannelMode::Surround)) {
        channelMode_ = 0;
    }
    // The frame's short road looks at the mode read here.
    if (reading) NoteFrameLayoutChanged();
    if (options_.bypassInHostTable) {
        bool bypass = bypass_.Get();
        StoreBoolAttribute(node, context, "Bypass", bypass, false);
        if (reading) bypass_.Set(bypass);
        StoreBoolAttribute(node, context, "SmartBypass", settings_.smartBypass, true);
    }
    StoreIntAttribute(node, context, "MaxLFOBlockSizeOffline", TopContext().modulationBlockSizeOffline, 2048);
    StoreBoolAttribute(node, context, "RandomizerCompensation", settings_.randomizerCompensation, true);
    if (options_.agcAvailable) StoreBoolAttribute(node, context, "AGC", settings_.agc, false);
    if (options_.limiterAvailable) StoreBoolAttribute(node, context, "Limiter", settings_.limiter, false);
    if (options_.auditionDifferenceAvailable) {
        StoreBoolAttribute(node, context, "AuditionDifference", settings_.auditionDifference, false);
    }
    StoreBoolAttribute(node, context, "EnableLatencyReporting", settings_.enableLatencyReporting, true);
    StoreBoolAttribute(node, context, "SleepOnSilence", settings_.sleepOnSilence, true);
    StoreOversamplingAttribute(node, context, "Upsampling", oversamplingNormal_);
    StoreOversamplingAttribute(node, context, "UpsamplingOffline", oversamplingOffline_);
    bool hq = hqOversampling_.Get();
    StoreBoolAttribute(node, context, "HQUpsampling", hq, true);
    if (reading) {
        hqOversampling_.Set(hq);
        UpdateOversamplingFactor();
    }
    static constexpr KXmlKey kSlotKeys[] = {"MC1", "MC2",  "MC3",  "MC4",  "MC5",  "MC6",  "MC7",  "MC8",
                                            "MC9", "MC10", "MC11", "MC12", "MC13", "MC14", "MC15", "MC16"};
    static_assert(std::size(kSlotKeys) == KGlobalSettings::kControllerSlotCount);
    for (int32_t k = 0; k < KGlobalSettings::kControllerSlotCount; ++k) {
        StoreIntAttribute(node, context, kSlotKeys[k], settings_.controllerSlots[k],
                          KGlobalSettings::DefaultControllerSlot(k));
    }
}

void KAudioPlugin::StoreEngineOptions(KXmlNode& node, const KStoreContext& context) {
    if (context.IsStoring() || !IsPresetTree(node)) {
        StoreIntAttribute(node, context, "MaxLFOBlockSize", TopContext().modulationBlockSize, 256);
    }
    bool sampleAccurate = GetSampleAccurateEvents();
    StoreBoolAttribute(node, context, "SampleAccurateEvents", sampleAccurate, true);
    SetSampleAccurateEvents(sampleAccurate);
    // Passing MIDI on is a choice only for a top plug-in that is driven by
    // MIDI rather than by audio.
    if (!IsChild() && (GetInputBusCount() == 0 || options_.midiInput)) {
        StoreBoolAttribute(node, context, "MIDIThru", settings_.midiThru, false);
    }
    if (options_.sincAvailable) StoreBoolAttribute(node, context, "Sinc", TopContext().sinc, false);
}
