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

enum class ReadResult { kRead, kBusy, kMissing };

// Runs read on host parameter id when the parameter lock is free and the
// identifier is a parameter. Never waits.
template <typename Read>
ReadResult TryReadParameter(KAudioPlugin& plugin, ParamID id, Read&& read) {
    KCriticalSectionLock& lock = plugin.ParameterLock();
    if (!lock.Lock(false)) return ReadResult::kBusy;
    struct Release {
        KCriticalSectionLock& lock;
        ~Release() { lock.Unlock(); }
    } release{lock};
    const int32_t row = static_cast<int32_t>(std::min<ParamID>(id, 0x7FFFFFFF));
    if (row >= plugin.GetHostParameterCount() || row >= plugin.GetHostRowCount()) return ReadResult::kMissing;
    KHostParameter* entry = plugin.GetHostRow(row);
    if (entry == nullptr) return ReadResult::kMissing;
    read(*entry);
    return ReadResult::kRead;
}

int32_t StepCountOf(const KParameter& parameter) {
    const int32_t values = parameter.GetStepCount();
    return values >= 2 ? values - 1 : 0;
}

}  // namespace

void KAudioPluginVST3Adapter::BuildParameterList() {
    parameters_.Clear();
    KAudioPlugin& plugin = *GetPlugin();
    const int32_t n = CountParameters(plugin);
    for (int32_t i = 0; i < n; ++i) {
        ParameterInfo info{};
        info.id = static_cast<ParamID>(i);
        TryReadParameter(plugin, info.id, [&](KHostParameter& row) {
            vst3text::CopyTo(info.title, plugin.GetHostParameterName(i, false));
            info.stepCount = StepCountOf(row.GetParameter());
            info.defaultNormalizedValue = static_cast<float>(row.GetParameter().GetDefaultNormalized());
        });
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
    const int32_t channels = PluginHasInputs() ? 1 : 16;
    for (int32_t c = 0; c < kControllersPerChannel; ++c) {
        for (int32_t ch = 0; ch < channels; ++ch) {
            ParameterInfo info{};
            info.id = kMidiControllerBase + static_cast<ParamID>(ch * kControllersPerChannel + c);
            KString title("MIDI CC ");
            title += KString::FromInteger(c);
            if (channels > 1) {
                title += KString(" channel ");
                title += KString::FromInteger(ch + 1);
            }
            vst3text::CopyTo(info.title, title);
            parameters_.Add(info);
        }
    }
    // One entry per identifier at most: the list never grows past this.
    pendingHostValues_.reserve(static_cast<std::size_t>(parameters_.Count()));
}

tresult KAudioPluginVST3Adapter::getParameterInfo(int32_t paramIndex, ParameterInfo& info) {
    const ParameterInfo* found = parameters_.InfoAt(paramIndex);
    if (found == nullptr) return kResultFalse;
    info = *found;
    return kResultOk;
}

tresult KAudioPluginVST3Adapter::setParamNormalized(ParamID id, ParamValue value) {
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
        KAudioPlugin& plugin = *GetPlugin();
        if (id == kBypassId) return plugin.GetBypass() ? 1.0 : 0.0;
        if (id >= kMidiControllerBase) return 0.0;
        {
            KLockGuard hold(pendingHostValuesLock_);
            for (const PendingValue& pending : pendingHostValues_) {
                if (pending.id == id) return pending.value;
            }
        }
        double value = 0.0;
        switch (TryReadParameter(plugin, id,
                                 [&](KHostParameter& row) { value = row.GetParameter().GetNormalizedValue(); })) {
        case ReadResult::kRead:
            // Remembered as the answer for a moment the lock is busy.
            parameters_.SetNormalized(id, value);
            return value;
        case ReadResult::kBusy:
            // Zero would read as a jump of the value: the last answer stands.
            return parameters_.GetNormalized(id);
        case ReadResult::kMissing: break;
        }
        return 0.0;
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
            TryReadParameter(*GetPlugin(), id,
                             [&](KHostParameter& row) { text = row.GetParameter().FormatValue(value); });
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
            TryReadParameter(*GetPlugin(), id,
                             [&](KHostParameter& row) { result = row.GetParameter().ParseText(text); });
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
        for (int32_t i = 0; i < n; ++i) {
            KString name;
            int32_t steps = 0;
            TryReadParameter(plugin, static_cast<ParamID>(i), [&](KHostParameter& row) {
                name = plugin.GetHostParameterName(i, false);
                steps = StepCountOf(row.GetParameter());
            });
            ParameterInfo* info = parameters_.Find(static_cast<ParamID>(i));
            if (info == nullptr) continue;
            vst3text::CopyTo(info->title, name);
            info->stepCount = steps;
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
