// The module slot's state in its "Plugin" element: every value is written
// only when it differs from its default, and an absent key reads as the
// default.
#include "plugin/modular/KModularModuleSlot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

KXmlName Key(const char* base, int32_t index = -1) {
    std::string text(base);
    if (index >= 0) text += std::to_string(index);
    return KXmlName(KString::FromLatin1(text));
}

void StoreInt(KXmlNode& node, bool writing, const KXmlName& key, int32_t& value, int32_t defaultValue) {
    if (writing) {
        if (value == defaultValue) return;
        KVariant v;
        v.SetInteger(value);
        node.SetAttribute(key, v);
    } else {
        value = node.HasAttribute(key) ? node.GetAttribute().GetInteger() : defaultValue;
    }
}

void StoreBool(KXmlNode& node, bool writing, const KXmlName& key, bool& value, bool defaultValue) {
    if (writing) {
        if (value == defaultValue) return;
        KVariant v;
        v.SetInt8(value ? 1 : 0);
        node.SetAttribute(key, v);
    } else {
        value = node.HasAttribute(key) ? node.GetAttribute().GetBool() != 0 : defaultValue;
    }
}

void StoreMask(KXmlNode& node, bool writing, const KXmlName& key, uint64_t& value, uint64_t defaultValue) {
    if (writing) {
        if (value == defaultValue) return;
        KVariant v;
        v.SetInt64(static_cast<int64_t>(value));
        node.SetAttribute(key, v);
    } else {
        value = node.HasAttribute(key) ? static_cast<uint64_t>(node.GetAttribute().GetInt64()) : defaultValue;
    }
}

void StoreDouble(KXmlNode& node, bool writing, const KXmlName& key, double& value, double defaultValue) {
    if (writing) {
        if (std::fabs(value - defaultValue) < 1e-10) return;
        KVariant v;
        v.SetDouble(value);
        node.SetAttribute(key, v);
    } else {
        value = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : defaultValue;
        if (!std::isfinite(value)) value = defaultValue;
    }
}

void StoreText(KXmlNode& node, bool writing, const KXmlName& key, KString& value, bool always) {
    if (writing) {
        if (!always && value.IsEmpty()) return;
        KVariant v;
        v.SetText(value);
        node.SetAttribute(key, v);
    } else if (node.HasAttribute(key)) {
        value = node.GetAttribute().GetString();
    } else if (!always) {
        value = KString();
    }
}

const char* const kVelocitySources[] = {"Note-on velocity", "Constant", "Length"};

void StoreTriggers(KXmlNode& node, bool writing, KModularModuleSlot::Triggers& t) {
    StoreBool(node, writing, Key("TNoteOn"), t.noteOn, true);
    StoreBool(node, writing, Key("TNoteOff"), t.noteOff, false);
    StoreBool(node, writing, Key("TSustainOn"), t.sustainOn, false);
    StoreBool(node, writing, Key("TSustainOff"), t.sustainOff, false);
    StoreBool(node, writing, Key("TCCOn"), t.controllerOn, false);
    StoreBool(node, writing, Key("TCCOff"), t.controllerOff, false);
    StoreInt(node, writing, Key("TCC"), t.controller, 66);
    StoreDouble(node, writing, Key("TProbability"), t.probability, 1.0);
    StoreDouble(node, writing, Key("TVOIncPerSec"), t.velocityRate, -0.1);
    StoreBool(node, writing, Key("TVOOverride"), t.velocityOverride, false);
    const KXmlName by = Key("TVOBy");
    if (writing) {
        if (t.velocitySource <= 0 || t.velocitySource > 2) return;
        KVariant v;
        v.SetText(KString::FromLatin1(kVelocitySources[t.velocitySource]));
        node.SetAttribute(by, v);
        return;
    }
    t.velocitySource = 0;
    if (!node.HasAttribute(by)) return;
    const KString text = node.GetAttribute().GetString();
    for (int32_t i = 1; i < 3; ++i)
        if (text.CompareNoCase(0, KString::FromLatin1(kVelocitySources[i])) == 0) t.velocitySource = i;
}

}  // namespace

bool KModularModuleSlot::AcceptsChannel(int32_t channelIndex) const {
    return midiChannel_ == 0 || channelIndex == midiChannel_ - 1;
}

void KModularModuleSlot::Store(KXmlNode& node, const KStoreContext& context, int32_t column) {
    const bool writing = context.IsStoring();
    KString typeName = GetTypeName();
    StoreText(node, writing, Key("Name"), typeName, true);
    SetTypeName(typeName);
    SetTypeKey(typeName);
    KString name = GetName();
    StoreText(node, writing, Key("FullName"), name, true);
    SetName(name);
    EnabledParameter().StoreAs(node, context, KString("Enabled"), true);
    StoreBool(node, writing, Key("Mute"), mute_, false);
    StoreBool(node, writing, Key("DWB"), bypassSkip_, false);
    StoreInt(node, writing, Key("BankCount"), bankCount_, 1);
    StoreInt(node, writing, Key("CurrentBank"), currentBank_, 0);
    StoreText(node, writing, Key("BankUpdateMP"), bankUpdateList_, false);
    StoreInt(node, writing, Key("BankUpdateLevel"), bankUpdateLevel_, 0);
    if (!writing && node.HasAttribute(Key("BankUpdateRoot")))
        bankUpdateLevel_ = node.GetAttribute().GetBool() != 0 ? INT32_MAX : 0;
    UpdateBanks(true);
    bankParameter_.StoreAs(node, context, KString("Bank"), 0);
    for (int32_t i = 0; i < bankCount_; ++i) {
        KXmlNode& bank = banks_[i];
        const KString name = KString::FromLatin1("Bank" + std::to_string(i));
        if (writing) {
            node.AddSubItem(name)->Assign(bank).SetName(name);
        } else if (KXmlNode* stored = node.FindSubItem(name)) {
            bank.Assign(*stored);
        } else {
            node.AddSubItem(name);
            bank.Clear();
        }
    }

    const int32_t columns = routing_.GetColumnCount();
    if (routing_.GetInputMode() < 0) {
        int32_t count = routing_.GetInputCount();
        StoreInt(node, writing, Key("InputCount"), count, 2);
        if (!writing) routing_.SetInputCount(count);
    }
    uint64_t maskIn = routing_.GetMaskIn(), maskSteal = routing_.GetMaskSteal();
    StoreMask(node, writing, Key("MaskIn"), maskIn, 1);
    StoreMask(node, writing, Key("MaskInSteal"), maskSteal, 0);
    if (!writing) {
        // Columns beyond the grid have no buffers.
        const uint64_t inGrid = columns >= 64 ? ~uint64_t{0} : (uint64_t{1} << columns) - 1;
        routing_.SetMaskIn(maskIn & inGrid);
        routing_.SetMaskSteal(maskSteal & inGrid);
    }
    for (int32_t i = 0; i < routing_.GetInputCount(); ++i) {
        int32_t entry = routing_.GetInput(i);
        bool steal = routing_.GetInputSteal(i);
        StoreInt(node, writing, Key("InputIndex", i), entry, -1);
        StoreBool(node, writing, Key("InputSteal", i), steal, false);
        if (!writing) {
            routing_.SetInput(i, entry);
            routing_.SetInputSteal(i, steal);
        }
    }
    // The output list follows from the slot's column; what is stored of it
    // is kept for the tree's sake only.
    if (GetType() != nullptr && GetType()->outputMode < 0) {
        int32_t count = routing_.GetOutputCount();
        StoreInt(node, writing, Key("OutputCount"), count, 2);
        if (!writing) routing_.SetOutputCount(count);
    }
    // Written for the tree's readers; the graph build derives the outputs
    // from the slot's column again, so what is read is not used.
    // The mask comes first, then the list, as every reader of the tree expects.
    const auto outputEntry = [&](int32_t i) {
        return columns > 0 ? ((column % columns + columns) % columns + i) % columns : 0;
    };
    uint64_t maskOut = 0;
    for (int32_t i = 0; i < routing_.GetOutputCount(); ++i) maskOut |= uint64_t{1} << outputEntry(i);
    if (writing) StoreMask(node, writing, Key("MaskOut"), maskOut, 1);
    for (int32_t i = 0; i < routing_.GetOutputCount(); ++i) {
        int32_t entry = outputEntry(i);
        StoreInt(node, writing, Key("OutputIndex", i), entry, 0);
    }
    StoreInt(node, writing, Key("FeedbackChannel"), feedbackChannel_, -1);
    if (feedbackChannel_ < -1 || feedbackChannel_ >= kFeedbackChannels) feedbackChannel_ = -1;
    StoreDouble(node, writing, Key("FeedbackGain"), feedbackGain_, 1.0);
    StoreBool(node, writing, Key("EnableMIDIInput"), midiInput_, false);
    StoreInt(node, writing, Key("MIDIChannel"), midiChannel_, 0);
    midiChannel_ = std::clamp(midiChannel_, 0, 16);
    StoreInt(node, writing, Key("NoteMin"), noteMin_, 0);
    StoreInt(node, writing, Key("NoteMax"), noteMax_, 127);
    noteMin_ = std::clamp(noteMin_, 0, 127);
    noteMax_ = std::clamp(noteMax_, 0, 127);
    {
        int32_t phase = Module().GetPhaseSyncIndex();
        StoreInt(node, writing, Key("SynchronizePhaseIndex"), phase, -1);
        if (!writing) Module().SetPhaseSyncIndex(phase);
    }
    StoreText(node, writing, Key("Notes"), notes_, false);
    // A note-layer container's modules keep their zone under the trigger
    // keys' names instead.
    if (Module().Options().noteLayer) {
        StoreInt(node, writing, Key("TVelocityOn"), zone_.velocityMin, 0);
        StoreInt(node, writing, Key("TVelocityMax"), zone_.velocityMax, 127);
        StoreBool(node, writing, Key("TSustainOn"), zone_.pedalDown, true);
        StoreBool(node, writing, Key("TSustainOff"), zone_.pedalUp, true);
    } else {
        StoreTriggers(node, writing, triggers_);
    }
    StorePluginSettings(node, context);
    // An older form kept the module's bypass on the slot.
    if (!writing && node.HasAttribute(Key("Bypass"))) Module().SetBypass(node.GetAttribute().GetBool() != 0);
}
