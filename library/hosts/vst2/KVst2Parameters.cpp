// The VST 2 adapter's parameters, program, state chunk and automation: host
// reads that never wait for the plug-in, values the host sets queued for the
// next block, the plug-in's own changes carried to the host with their echo
// swallowed.
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "hosts/shared/KEchoGuard.h"
#include "hosts/shared/KHostText.h"
#include "hosts/shared/KShorten.h"
#include "hosts/vst2/KAudioPluginVSTAdapter.h"
#include "platform/system/PlatformThreadLocal.h"
#include "platform/vst2/Vst2Opcodes.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/state/KHostChunk.h"

#include <algorithm>
#include <cmath>

namespace {
// A change the host sets between blocks: no sample position within the block.
constexpr int32_t kNoSampleOffset = 2147483647;

// Raised on the thread that sends one of the plug-in's values to the host:
// the host's setParameter inside that call is its echo. (The plug-in's own
// suppression counter is raised by saves and loads too, on their thread: a
// value the host's audio thread sets meanwhile is no echo and must be kept.)
VEXHOLT_THREAD_LOCAL int32_t tSendingToHost = 0;

struct SendingToHost {
    SendingToHost() { ++tSendingToHost; }
    ~SendingToHost() { --tSendingToHost; }
    SendingToHost(const SendingToHost&) = delete;
    SendingToHost& operator=(const SendingToHost&) = delete;
};
}  // namespace

void KAudioPluginVSTAdapter::SetParameter(int32_t index, float value) {
    KGuardedVoid("KAudioPluginVSTAdapter::setParameter", [&] {
        KAudioPlugin* plugin = GetPlugin();
        if (plugin == nullptr || tSendingToHost > 0) return;
        // NaN is no position at all: it becomes 0 like any value below the range.
        double v = static_cast<double>(value);
        v = v >= 0.0 ? std::min(v, 1.0) : 0.0;
        // Hosts set values from their audio threads as well as from their
        // editors, and a new audio thread is not known as one yet: a value
        // that meets a set-up or load holding the parameters is parked for
        // the next block instead of making the caller wait.
        KCriticalSectionLock& lock = plugin->ParameterLock();
        if (!lock.Lock(false)) {
            Park(index, v);
            return;
        }
        struct Release {
            KCriticalSectionLock& lock;
            ~Release() { lock.Unlock(); }
        } release{lock};
        // Values parked before this one are older: they go first.
        ApplyParkedValues();
        // A set-up or load holding the processing (a host's audio thread
        // setting values during a save): the plug-in holds the change
        // itself, in order; only a full room leaves it to be parked here.
        if (!plugin->ScheduleParameterChange(kNoSampleOffset, index, v)) Park(index, v);
    });
}

void KAudioPluginVSTAdapter::Park(int32_t index, double value) {
    if (index < 0 || index >= parkedCount_) return;
    parked_[static_cast<std::size_t>(index)].store(static_cast<float>(value), std::memory_order_relaxed);
    anyParked_.store(true, std::memory_order_release);
}

void KAudioPluginVSTAdapter::TakeParkedValues() {
    if (!anyParked_.exchange(false, std::memory_order_acq_rel)) return;
    KAudioPlugin* plugin = GetPlugin();
    for (int32_t i = 0; i < parkedCount_; ++i) {
        const float v = parked_[static_cast<std::size_t>(i)].exchange(kNotParked, std::memory_order_acq_rel);
        // One that meets the locks busy again stays parked (unless a newer
        // value was parked meanwhile).
        if (!std::isnan(v) && !plugin->ScheduleParameterChange(kNoSampleOffset, i, static_cast<double>(v))) {
            float none = kNotParked;
            if (parked_[static_cast<std::size_t>(i)].compare_exchange_strong(none, v, std::memory_order_acq_rel))
                anyParked_.store(true, std::memory_order_release);
        }
    }
}

float KAudioPluginVSTAdapter::GetParameter(int32_t index) {
    return KGuarded("KAudioPluginVSTAdapter::getParameter", 0.0f,
                    [&] { return static_cast<float>(reader_->Value(index)); });
}

void KAudioPluginVSTAdapter::GetParameterName(int32_t index, char* text, int32_t size) {
    WriteHostText(KString(), text, size);
    KGuardedVoid("KAudioPluginVSTAdapter::getParameterName",
                 [&] { WriteHostText(Shorten(reader_->Name(index), kParameterNameLength), text, size); });
}

void KAudioPluginVSTAdapter::GetParameterDisplay(int32_t index, char* text, int32_t size) {
    WriteHostText(KString(), text, size);
    KGuardedVoid("KAudioPluginVSTAdapter::getParameterDisplay",
                 [&] { WriteHostText(reader_->DisplayText(index), text, size); });
}

void KAudioPluginVSTAdapter::GetParameterLabel(int32_t index, char* text, int32_t size) {
    WriteHostText(KString(), text, size);
    KGuardedVoid("KAudioPluginVSTAdapter::getParameterLabel",
                 [&] { WriteHostText(reader_->UnitText(index), text, size); });
}

void KAudioPluginVSTAdapter::GetProgramName(char* text, int32_t size) {
    WriteHostText(KString(), text, size);
    KGuardedVoid("KAudioPluginVSTAdapter::getProgramName", [&] {
        KString info = GetPlugin()->GetInfoText();
        const int32_t tilde = info.FindLastNoCase(KString("~"));
        if (tilde >= 0) info = info.Mid(tilde + 1);
        WriteHostText(info.Mid(0, vst2::kVstMaxProgNameLen - 1), text, size);
    });
}

int32_t KAudioPluginVSTAdapter::GetChunk(void** data, bool) {
    *data = nullptr;
    return KGuarded("KAudioPluginVSTAdapter::getChunk", 0, [&] {
        chunk_.Free();
        // The values are read under the parameter lock, which every change
        // the host schedules takes while it writes them.
        KLockGuard parameters(GetPlugin()->ParameterLock());
        if (!SavePluginSettings(*GetPlugin(), chunk_)) return 0;
        const std::int64_t size = chunk_.GetSize();
        if (size <= 0 || size > INT32_MAX) return 0;
        *data = chunk_.GetData();
        return static_cast<int32_t>(size);
    });
}

int32_t KAudioPluginVSTAdapter::SetChunk(void* data, int32_t size, bool) {
    return KGuarded("KAudioPluginVSTAdapter::setChunk", 0, [&] {
        if (data == nullptr || size <= 0) return 0;
        // A block larger than any state of ours is refused before a byte of
        // it is read: the host does not wait while it is parsed, and the
        // state and the sound stay as they were.
        if (size > kMaxChunkBytes) return 0;
        return LoadPluginSettings(*GetPlugin(), data, size) ? 1 : 0;
    });
}

int32_t KAudioPluginVSTAdapter::GetAutomationState() {
    return KGuarded("KAudioPluginVSTAdapter::getAutomationState", 0, [&] {
        KLockGuard hold(GetPlugin()->ParameterLock());
        return GetPlugin()->GetHostParameterCount() > 0 ? vst2::kVstAutomationReadWrite : 0;
    });
}

void KAudioPluginVSTAdapter::BeginEdit(int32_t index) { HostBeginEdit(index); }

void KAudioPluginVSTAdapter::EndEdit(int32_t index) { HostEndEdit(index); }

void KAudioPluginVSTAdapter::PerformEdit(int32_t index, double normalized) {
    KAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    reader_->NoteReported(index, normalized);
    KEchoGuard guard(plugin->AutomationSuppression());
    const SendingToHost sending;
    SetParameterAutomated(index, static_cast<float>(normalized));
}

void KAudioPluginVSTAdapter::ReportLatency(int32_t samples) {
    KGuardedVoid("KAudioPluginVSTAdapter::ReportLatency", [&] {
        KAudioPluginInterface::ReportLatency(samples);
        SetInitialDelay(samples);
        // The host hears only of a change: a set-up that keeps the latency
        // (a start, another oversampling of the same delay) tells it nothing.
        if (announcedLatency_.exchange(samples, std::memory_order_acq_rel) != samples) HostIoChanged();
    });
}

void KAudioPluginVSTAdapter::UpdateParameterNames() {
    KGuardedVoid("KAudioPluginVSTAdapter::UpdateParameterNames", [&] { HostUpdateDisplay(); });
}

void KAudioPluginVSTAdapter::NotifyPresetChanged() {
    KGuardedVoid("KAudioPluginVSTAdapter::NotifyPresetChanged", [&] { HostUpdateDisplay(); });
}
