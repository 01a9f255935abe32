// The plug-in's whole-state store: the parameters, "Version", the instance
// settings (not in presets), the sections and the engine options. A missing
// attribute always sets its default, so a load from an old or partial document
// leaves a complete state.
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/KChannelModes.h"
#include "plugin/state/KStoreFlags.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Factors of the two oversampling lists by item index.
constexpr int32_t kOversamplingFactors[] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 32, 64, 128, 256, 512, 1024};
constexpr int32_t kOversamplingFactorCount = 15;

// The first item whose factor is at least f; 0 below 2 and above 1024.
int32_t OversamplingItemOfFactor(int32_t f) {
    if (f < 2) return 0;
    for (int32_t i = 0; i < kOversamplingFactorCount; ++i) {
        if (kOversamplingFactors[i] >= f) return i;
    }
    return 0;
}

void StoreBool(KXmlNode& node, const KStoreContext& context, const char* key, bool& value, bool defaultValue) {
    const KXmlName name{KString::FromLatin1(key)};
    if (context.IsStoring()) {
        if (value == defaultValue) return;
        KVariant v;
        v.SetBool(value);
        node.SetAttribute(name, v);
        return;
    }
    value = node.HasAttribute(name) ? node.GetAttribute().GetBool() != 0 : defaultValue;
}

void StoreInt(KXmlNode& node, const KStoreContext& context, const char* key, int32_t& value, int32_t defaultValue) {
    const KXmlName name{KString::FromLatin1(key)};
    if (context.IsStoring()) {
        if (value == defaultValue) return;
        KVariant v;
        v.SetInteger(value);
        node.SetAttribute(name, v);
        return;
    }
    value = node.HasAttribute(name) ? node.GetAttribute().GetInteger() : defaultValue;
}

void StoreOversampling(KXmlNode& node, const KStoreContext& context, const char* key, KParameterList& list) {
    const KXmlName name{KString::FromLatin1(key)};
    if (context.IsStoring()) {
        const int32_t item = list.Value().Get();
        if (item <= 0 || item >= kOversamplingFactorCount) return;
        KVariant v;
        v.SetInteger(kOversamplingFactors[item]);
        node.SetAttribute(name, v);
        return;
    }
    const int32_t factor = node.HasAttribute(name) ? node.GetAttribute().GetInteger() : 1;
    list.Value().Set(OversamplingItemOfFactor(factor));
    list.Value().Validate();
}

// Text of a stored number: ',' counts as '.'; text that is no number is 0.
double NumberOfText(const KString& text) { return text.ToDouble(); }

// The array as attributes prefix + (first + i), each written when it differs
// from the default by 1e-10 or more. Reading also takes an older child element
// of that name with a "value" attribute; a child without one, or no entry at
// all, reads as the default, so one bad element never ends the load.
void StoreDoubleArray(KXmlNode& node, const KStoreContext& context, std::vector<double>& values, const char* prefix,
                      int32_t first, double defaultValue) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const KString name = KString::FromLatin1(prefix) + KString::FromInteger(first + static_cast<int64_t>(i));
        const KXmlName key(name);
        if (context.IsStoring()) {
            if (std::fabs(values[i] - defaultValue) < 1e-10) continue;
            KVariant v;
            v.SetDouble(values[i]);
            node.SetAttribute(key, v);
            continue;
        }
        double value = defaultValue;
        if (KXmlNode* child = node.FindSubItem(name)) {
            const KXmlName valueKey{KString("value")};
            if (child->HasAttribute(valueKey)) value = NumberOfText(child->GetAttribute().GetString());
        } else if (node.HasAttribute(key)) {
            value = NumberOfText(node.GetAttribute().GetString());
        }
        values[i] = std::isfinite(value) ? value : defaultValue;
    }
}

}  // namespace

void KAudioPlugin::StoreSurround(KXmlNode& node, const KStoreContext& context) {
    const int32_t count =
        std::min<int32_t>(static_cast<int32_t>(channelFactors_.size()), KSurroundSettings::kMaxChannels);
    const KXmlName enableKey{KString("SurroundChannelsEnable")};
    if (context.IsStoring()) {
        KString text;
        bool someOff = false;
        for (int32_t c = 0; c < count; ++c) {
            someOff = someOff || surround_.channelEnabled[c] == 0;
            text.AppendChar(surround_.channelEnabled[c] != 0 ? u'1' : u'0');
        }
        if (someOff) {
            KVariant v;
            v.SetText(text);
            node.SetAttribute(enableKey, v);
        }
    } else if (node.HasAttribute(enableKey)) {
        const KString text = node.GetAttribute().GetString();
        for (int32_t c = 0; c < count && c < text.Length(); ++c) surround_.channelEnabled[c] = text[c] != u'0' ? 1 : 0;
    } else {
        for (int32_t c = 0; c < count; ++c) surround_.channelEnabled[c] = 1;
    }
    StoreInt(node, context, "AmbisonicsOrder", surround_.ambisonicsOrder, 0);
    StoreInt(node, context, "AmbisonicsCustomChannels", surround_.customChannels, 10);
    KXmlNode* volumes = node.GetOrAddSubItem(KString("SurroundVolume"));
    StoreDoubleArray(*volumes, context, channelFactors_, "Channel", 0, 1.0);
    if (volumes->Attributes().Count() == 0 && volumes->GetChildCount() == 0) volumes->Delete();
}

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
        StoreInt(node, local, "Version", version, 0);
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
    if (options_.bypassInHostTable) {
        bool bypass = bypass_.Get();
        StoreBool(node, context, "Bypass", bypass, false);
        if (reading) bypass_.Set(bypass);
        StoreBool(node, context, "SmartBypass", settings_.smartBypass, true);
    }
    StoreInt(node, context, "MaxLFOBlockSizeOffline", TopContext().modulationBlockSizeOffline, 2048);
    StoreBool(node, context, "RandomizerCompensation", settings_.randomizerCompensation, true);
    if (options_.agcAvailable) StoreBool(node, context, "AGC", settings_.agc, false);
    if (options_.limiterAvailable) StoreBool(node, context, "Limiter", settings_.limiter, false);
    if (options_.auditionDifferenceAvailable) {
        StoreBool(node, context, "AuditionDifference", settings_.auditionDifference, false);
    }
    StoreBool(node, context, "EnableLatencyReporting", settings_.enableLatencyReporting, true);
    StoreBool(node, context, "SleepOnSilence", settings_.sleepOnSilence, true);
    StoreOversampling(node, context, "Upsampling", oversamplingNormal_);
    StoreOversampling(node, context, "UpsamplingOffline", oversamplingOffline_);
    bool hq = hqOversampling_.Get();
    StoreBool(node, context, "HQUpsampling", hq, true);
    if (reading) {
        hqOversampling_.Set(hq);
        UpdateOversamplingFactor();
    }
    for (int32_t k = 0; k < KGlobalSettings::kControllerSlotCount; ++k) {
        const std::string key = "MC" + std::to_string(k + 1);
        StoreInt(node, context, key.c_str(), settings_.controllerSlots[k], KGlobalSettings::DefaultControllerSlot(k));
    }
}

void KAudioPlugin::StoreEngineOptions(KXmlNode& node, const KStoreContext& context) {
    if (context.IsStoring() || !IsPresetTree(node)) {
        StoreInt(node, context, "MaxLFOBlockSize", TopContext().modulationBlockSize, 256);
    }
    bool sampleAccurate = GetSampleAccurateEvents();
    StoreBool(node, context, "SampleAccurateEvents", sampleAccurate, true);
    SetSampleAccurateEvents(sampleAccurate);
    // Passing MIDI on is a choice only for a top plug-in that is driven by
    // MIDI rather than by audio.
    if (!IsChild() && (GetInputBusCount() == 0 || options_.midiInput)) {
        StoreBool(node, context, "MIDIThru", settings_.midiThru, false);
    }
    if (options_.sincAvailable) StoreBool(node, context, "Sinc", TopContext().sinc, false);
}
