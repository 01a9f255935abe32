// The adapter's parameters: the identifiers and the list the host reads,
// values and their texts, the host's values in flight, title refreshes, the
// MIDI controller mapping, and the one unit with its program list.
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "hosts/vst3/adapter/KAudioPluginVST3Adapter.h"
#include "hosts/vst3/sdk/KVst3Text.h"
#include "plugin/base/KAudioPlugin.h"

#include <algorithm>

using namespace vst3;

namespace {

// The plug-in's host parameter count, waiting for its parameter lock.
int32_t CountParameters(KAudioPlugin& plugin) {
    KLockGuard hold(plugin.ParameterLock());
    return plugin.GetHostParameterCount();
}

int32_t StepCountOf(int32_t values) { return values >= 2 ? values - 1 : 0; }

// Writes text and then value's decimal digits at out; answers the end. The
// controller titles are written straight into their records: building a
// string for each of them was most of the list's cost for an instrument.
char16* AppendNumbered(char16* out, const char* text, int32_t value) {
    while (*text != 0) *out++ = static_cast<char16>(*text++);
    char16 digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char16>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) *out++ = digits[--n];
    return out;
}

// Runs convert on host parameter id's parameter when the parameter lock is
// free and the identifier is a parameter; never waits. (The shared reader
// answers the current value's text only; the host asks about any value.)
template <typename Convert>
void TryConvert(KAudioPlugin& plugin, ParamID id, Convert&& convert) {
    KCriticalSectionLock& lock = plugin.ParameterLock();
    if (!lock.Lock(false)) return;
    struct Release {
        KCriticalSectionLock& lock;
        ~Release() { lock.Unlock(); }
    } release{lock};
    if (id >= static_cast<ParamID>(plugin.GetHostParameterCount())) return;
    if (KHostParameter* row = plugin.GetHostRow(static_cast<int32_t>(id))) convert(row->GetParameter());
}

}  // namespace

void KAudioPluginVST3Adapter::BuildParameterList() {
    parameters_.Clear();
    KAudioPlugin& plugin = *GetPlugin();
    const int32_t n = CountParameters(plugin);
    reader_->Resize(n);
    const int32_t channels = PluginHasInputs() ? 1 : 16;
    // The plug-in's parameters, the bypass and the MIDI controllers.
    parameters_.Reserve(n + 1 + kControllersPerChannel * channels);
    for (int32_t i = 0; i < n; ++i) {
        ParameterInfo info{};
        info.id = static_cast<ParamID>(i);
        vst3text::CopyTo(info.title, reader_->Name(i));
        info.stepCount = StepCountOf(reader_->StepCount(i));
        info.defaultNormalizedValue = static_cast<float>(reader_->StartValue(i));
        info.unitId = kRootUnitId;
        info.flags = kCanAutomate;
        parameters_.Add(info);
    }
    ParameterInfo bypass{};
    bypass.id = kBypassId;
    vst3text::CopyTo(bypass.title, KString("Bypass"));
    bypass.stepCount = 1;
    bypass.flags = kCanAutomate | kIsBypass;
    parameters_.Add(bypass);
    for (int32_t c = 0; c < kControllersPerChannel; ++c) {
        for (int32_t ch = 0; ch < channels; ++ch) {
            ParameterInfo info{};
            info.id = kMidiControllerBase + static_cast<ParamID>(ch * kControllersPerChannel + c);
            // At most "MIDI CC 129 channel 16": well inside the title.
            char16* end = AppendNumbered(info.title, "MIDI CC ", c);
            if (channels > 1) end = AppendNumbered(end, " channel ", ch + 1);
            *end = 0;
            parameters_.Add(info);
        }
    }
    // One entry per identifier at most: the list never grows past this.
    pendingHostValues_.reserve(static_cast<std::size_t>(parameters_.Count()));
}

tresult KAudioPluginVST3Adapter::getParameterInfo(int32_t paramIndex, ParameterInfo& info) {
    if (!parameters_.InfoAt(paramIndex, info)) return kResultFalse;
    // A row the plug-in does not use now (a band above the active ones)
    // is offered as one the host cannot automate.
    if (info.id < kBypassId && !reader_->IsActive(static_cast<int32_t>(info.id))) info.flags &= ~kCanAutomate;
    return kResultOk;
}

tresult KAudioPluginVST3Adapter::setParamNormalized(ParamID id, ParamValue value) {
    KGuardedVoid("KAudioPluginVST3Adapter::setParamNormalized", [&] { DeliverLatencyNotice(); });
    if (!parameters_.SetNormalized(id, value)) return kResultFalse;
    KLockGuard hold(pendingHostValuesLock_);
    for (PendingValue& pending : pendingHostValues_) {
        if (pending.id == id) {
            pending.value = value;
            return kResultOk;
        }
    }
    if (pendingHostValues_.size() < pendingHostValues_.capacity()) pendingHostValues_.push_back({id, value});
    return kResultOk;
}

ParamValue KAudioPluginVST3Adapter::getParamNormalized(ParamID id) {
    return KGuarded("KAudioPluginVST3Adapter::getParamNormalized", 0.0, [&] {
        // The controller's calls are the host's UI thread's.
        DeliverLatencyNotice();
        KAudioPlugin& plugin = *GetPlugin();
        if (id == kBypassId) {
            // Without the parameter lock: the bypass is an atomic byte, and
            // a point the last block had to keep is the host's latest value.
            const int8_t held = heldBypass_.load(std::memory_order_relaxed);
            if (held != kNoHeldBypass) return held == 1 ? 1.0 : 0.0;
            return plugin.GetBypass() ? 1.0 : 0.0;
        }
        if (id >= kMidiControllerBase) return 0.0;
        {
            KLockGuard hold(pendingHostValuesLock_);
            for (const PendingValue& pending : pendingHostValues_) {
                if (pending.id == id) return pending.value;
            }
        }
        // A busy lock answers the last value, never a jump to 0.
        return reader_->Value(static_cast<int32_t>(id));
    });
}

tresult KAudioPluginVST3Adapter::getParamStringByValue(ParamID id, ParamValue value, String128 string) {
    if (string == nullptr) return kInvalidArgument;
    return KGuarded("KAudioPluginVST3Adapter::getParamStringByValue", kResultFalse, [&] {
        KString text;
        if (id == kBypassId) {
            text = KString::FromLatin1(value >= 0.5 ? "On" : "Off");
        } else if (id >= kMidiControllerBase) {
            text = KString::FromDouble(value, 4);
        } else {
            // The reader answers the text it remembers for this value when
            // the lock is busy, and remembers what it formats.
            text = reader_->TextForValue(static_cast<int32_t>(id), value);
        }
        vst3text::CopyTo(string, text);
        return kResultOk;
    });
}

tresult KAudioPluginVST3Adapter::getParamValueByString(ParamID id, TChar* string, ParamValue& value) {
    if (string == nullptr) return kInvalidArgument;
    return KGuarded("KAudioPluginVST3Adapter::getParamValueByString", kResultFalse, [&] {
        const KString text = vst3text::FromBuffer(string, 128);
        double result = 0.0;
        if (id == kBypassId) {
            // The reverse of the bypass texts; a number counts from 0.5 up.
            const KString trimmed = text;
            if (trimmed.CompareNoCase(0, KString("On")) == 0 && trimmed.Length() == 2) {
                result = 1.0;
            } else if (trimmed.CompareNoCase(0, KString("Off")) == 0 && trimmed.Length() == 3) {
                result = 0.0;
            } else {
                result = text.ToDouble() >= 0.5 ? 1.0 : 0.0;
            }
        } else if (id >= kMidiControllerBase) {
            // The four-decimal text of the controllers read back.
            const double number = text.ToDouble();
            result = number >= 0.0 ? std::min(number, 1.0) : 0.0;
        } else {
            // The parameter table is read only under its lock, and never waited for.
            TryConvert(*GetPlugin(), id, [&](KParameter& parameter) { result = parameter.ParseText(text); });
        }
        value = result;
        return kResultOk;
    });
}

void KAudioPluginVST3Adapter::UpdateParameterNames() {
    if (!componentHandler_) return;
    KGuardedVoid("KAudioPluginVST3Adapter::UpdateParameterNames", [&] {
        KAudioPlugin& plugin = *GetPlugin();
        const int32_t n = CountParameters(plugin);
        reader_->Resize(n);
        for (int32_t i = 0; i < n; ++i) {
            const KString name = reader_->Name(i);
            const int32_t steps = StepCountOf(reader_->StepCount(i));
            ParameterInfo info;
            if (!parameters_.Find(static_cast<ParamID>(i), info)) continue;
            vst3text::CopyTo(info.title, name);
            info.stepCount = steps;
            parameters_.Replace(info);
        }
        componentHandler_->restartComponent(kParamValuesChanged | kParamTitlesChanged);
    });
}

tresult KAudioPluginVST3Adapter::getMidiControllerAssignment(int32_t, int16_t channel, CtrlNumber controller,
                                                             ParamID& id) {
    int32_t result = kMidiControllerBase + controller;
    if (!PluginHasInputs()) result += channel * kControllersPerChannel;
    id = static_cast<ParamID>(result);
    return kResultOk;
}

int32_t KAudioPluginVST3Adapter::PendingHostValueCount() {
    KLockGuard hold(pendingHostValuesLock_);
    return static_cast<int32_t>(pendingHostValues_.size());
}

tresult KAudioPluginVST3Adapter::getUnitInfo(int32_t unitIndex, UnitInfo& info) {
    if (unitIndex != 0) return kResultFalse;
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    vst3text::CopyTo(info.name, KString("Root"));
    info.programListId = static_cast<ProgramListID>(kProgramChangeId);
    return kResultOk;
}

tresult KAudioPluginVST3Adapter::hasProgramPitchNames(ProgramListID, int32_t) {
    return KGuarded("KAudioPluginVST3Adapter::hasProgramPitchNames", kResultFalse, [&] {
        KString name;
        return GetPlugin() != nullptr && GetPlugin()->GetMIDIKeyName(-1, -1, name) ? kResultTrue : kResultFalse;
    });
}

tresult KAudioPluginVST3Adapter::getProgramPitchName(ProgramListID, int32_t, int16_t pitch, String128 name) {
    if (name == nullptr) return kInvalidArgument;
    return KGuarded("KAudioPluginVST3Adapter::getProgramPitchName", kResultFalse, [&] {
        KString text;
        if (GetPlugin() == nullptr || !GetPlugin()->GetMIDIKeyName(0, pitch, text)) return kResultFalse;
        vst3text::CopyTo(name, text);
        return kResultOk;
    });
}

tresult KAudioPluginVST3Adapter::getProgramListInfo(int32_t listIndex, ProgramListInfo& info) {
    if (listIndex != 0) return kResultFalse;
    info.id = static_cast<ProgramListID>(kProgramChangeId);
    vst3text::CopyTo(info.name, KString("Presets"));
    info.programCount = kProgramCount;
    return kResultOk;
}

tresult KAudioPluginVST3Adapter::getProgramName(ProgramListID listId, int32_t programIndex, String128 name) {
    if (listId != static_cast<ProgramListID>(kProgramChangeId) || name == nullptr || programIndex < 0 ||
        programIndex >= kProgramCount)
        return kResultFalse;
    vst3text::CopyTo(name, KString::FromInteger(programIndex));
    return kResultOk;
}
