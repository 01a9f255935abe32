#include "plugin/host/KAudioPluginInterface.h"

#include "core/errors/KGuard.h"
#include "core/errors/KWarningBox.h"
#include "core/events/KEventQueue.h"
#include "core/locks/KLockGuard.h"
#include "core/locks/KTryLockHold.h"
#include "io/module/KModule.h"
#include "platform/system/MillisecondClock.h"
#include "platform/vector/KVec.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/host/KHostIdentity.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

KAudioPluginInterface::KAudioPluginInterface() {
    platform::GuiLoop& loop = platform::GuiLoop::Instance();
    // The GUI loop runs the framework's pending events after its timers.
    if (!loop.HasPendingEventPump()) loop.SetPendingEventPump([] { GetMainEventQueue().ExecutePendingEvents(); });
    timer_.Start(kTimerPeriodMs, [this] { OnTimer(); });
}

KAudioPluginInterface::~KAudioPluginInterface() {
    timer_.Stop();
    const char* label = "KAudioPluginInterface::~KAudioPluginInterface";
    KGuardedVoid(label, [&] {
        if (plugin_) plugin_->Uninitialize();
    });
    KGuardedVoid(label, [&] {
        if (plugin_) plugin_->SetHostLink(nullptr);
        plugin_.reset();
    });
    KGuardedVoid(label, [&] {
        if (module_ != nullptr) KModuleDecRef(module_);
        module_ = nullptr;
    });
}

void KAudioPluginInterface::TouchAutomation(int32_t index, int32_t kind) {
    if (kind == kTouchBegin) {
        OpenHostEdit(index);
    } else if (kind == kTouchEnd) {
        CloseHostEdit(index);
    }
}

int32_t KAudioPluginInterface::ChangeEditorSize(uint32_t) { return 0; }

void KAudioPluginInterface::AttachPlugin(std::unique_ptr<KAudioPlugin> plugin, const KString& formatName,
                                         KModule* module) {
    if (!plugin) return;
    if (module != nullptr) {
        module->AddRef();
        module_ = module;
    }
    plugin_ = std::move(plugin);
    plugin_->SetHostLink(this);
    formatName_ = formatName;
    plugin_->SetFormatName(&formatName_);
    try {
        plugin_->Initialize();
    } catch (const KException& e) { ShowWarningBox(e.Message()); }
    const int32_t channels = plugin_->Options().maxChannels;
    hostInputs_ = channels;
    hostOutputs_ = channels;
    plugin_->SetHostChannelCount(channels);
}

void KAudioPluginInterface::DetectHost() {
    if (HostNameIsBitwig(hostName_)) SetHostIsBitwig();
}

bool KAudioPluginInterface::SetSampleRate(double rate) {
    if (!plugin_ || std::fabs(rate - plugin_->GetHostSampleRate()) < 1e-10) return false;
    plugin_->SetHostSampleRate(rate);
    return true;
}

bool KAudioPluginInterface::SetChannelCounts(int32_t inputs, int32_t outputs) {
    const bool changed = inputs != hostInputs_ || outputs != hostOutputs_;
    hostInputs_ = inputs;
    hostOutputs_ = outputs;
    return changed;
}

bool KAudioPluginInterface::SetOffline(bool on) { return plugin_ && plugin_->SetOfflineFlag(on); }

bool KAudioPluginInterface::SetOfflineAndApply(bool on) {
    const bool changed = SetOffline(on);
    if (changed) ApplySetup(false);
    return changed;
}

void KAudioPluginInterface::ApplySetup(bool onlyIfChanged) {
    KGuardedVoid("KAudioPluginInterface::ApplySetup", [&] {
        if (!plugin_) return;
        const int32_t channels = plugin_->AdjustChannelCount(std::max(hostInputs_, hostOutputs_));
        if (onlyIfChanged && channels == plugin_->GetHostChannelCount()) return;
        plugin_->SetHostChannelCount(channels);
        plugin_->Setup();
        const int32_t total = plugin_->GetLatencySamples();
        plugin_->SetTotalLatency(total);
        ReportLatency(plugin_->Settings().enableLatencyReporting ? total : 0);
        plugin_->CancelLatencyCheck();
        SetLatencyCheck(1);
        // Room for the host's blocks now rather than on the audio thread.
        const int32_t block = std::max(plugin_->GetRequestedBlockSize(), 1);
        GrowScratch(inputZero_, block, true);
        GrowScratch(outputDiscard_, block, false);
    });
}

void KAudioPluginInterface::GrowScratch(KFloatArray& buffer, int32_t count, bool clear) {
    if (count <= buffer.Count()) return;
    // GrowTo clears what it adds; the discard buffer is never read, so the
    // clearing does no harm there.
    (void)clear;
    buffer.GrowTo(count);
}

void KAudioPluginInterface::ConformChannelBuffers(float** channels, int32_t hostChannels, int32_t buses, bool isInput,
                                                  int32_t count) {
    if (hostChannels <= 0 || channels == nullptr || !plugin_) return;
    KFloatArray& scratchArray = isInput ? inputZero_ : outputDiscard_;
    GrowScratch(scratchArray, count, isInput);
    float* scratch = scratchArray.Data();
    const int32_t stride = plugin_->GetChannelStride();
    // The plug-in's channels, never more than a bus has slots.
    const int32_t n = std::min(plugin_->GetHostChannelCount(), stride);
    const int32_t h = hostChannels;
    for (int32_t b = 0; b < buses; ++b) {
        float** slot = channels + static_cast<std::ptrdiff_t>(b) * stride;
        if (slot[0] == nullptr) {
            for (int32_t c = 0; c < n; ++c) slot[c] = scratch;
            continue;
        }
        if (h < n) {
            for (int32_t c = 1; c < h; ++c) {
                if (slot[c] == nullptr) slot[c] = slot[c - 1];
            }
            for (int32_t c = h; c < n; ++c) slot[c] = scratch;
            // A mono input feeds both channels of a stereo plug-in.
            if (isInput && h == 1 && n == 2) slot[1] = slot[0];
        } else {
            for (int32_t c = 1; c < n; ++c) {
                if (slot[c] == nullptr) slot[c] = slot[c - 1];
            }
        }
    }
}

bool KAudioPluginInterface::ConformKeeps(float* const* inputs, float* const* outputs) const {
    if (!plugin_) return true;
    return ConformKeeps(inputs, outputs,
                        ConformLayout{plugin_->GetChannelStride(), plugin_->GetHostChannelCount(),
                                      plugin_->GetInputBusCount(), plugin_->GetOutputBusCount()});
}

void KAudioPluginInterface::ShiftTransport(KTransportInfo& t) const {
    const int32_t latency = reportedLatency_;
    const double rate = plugin_->GetHostSampleRate();
    // Without a tempo (or a rate) the host's position cannot be moved back by
    // a number of samples; it is passed on as it is.
    if (latency <= 0 || t.position < 0.0 || !(t.tempo > 0.0) || !(rate > 0.0)) return;
    t.position -= latency * t.tempo / (60.0 * rate);
    if (t.numerator < 1) t.numerator = 4;
    const int64_t i = static_cast<int64_t>(t.position);
    t.barStart = static_cast<double>(i - i % t.numerator);
}

void KAudioPluginInterface::ConformTables(float** inputs, float** outputs, int32_t count) {
    // The usual tables (every channel there) are kept as they are: the
    // look costs about half of the two rewrites that would change nothing.
    if (ConformKeeps(inputs, outputs)) return;
    const int32_t inputBuses = plugin_->GetInputBusCount();
    if (inputBuses > 0 && inputs != nullptr) ConformChannelBuffers(inputs, hostInputs_, inputBuses, true, count);
    ConformChannelBuffers(outputs, hostOutputs_, plugin_->GetOutputBusCount(), false, count);
}

void KAudioPluginInterface::OpenHostEdit(int32_t index) {
    KLockGuard hold(interfaceLock_);
    const uint32_t now = platform::TimeGetTime();
    for (OpenEdit& edit : openEdits_) {
        if (edit.index == index) {
            edit.lastTouch = now;
            return;
        }
    }
    openEdits_.push_back(OpenEdit{index, now});
    BeginEdit(index);
}

void KAudioPluginInterface::CloseHostEdit(int32_t index) {
    KLockGuard hold(interfaceLock_);
    for (auto it = openEdits_.begin(); it != openEdits_.end(); ++it) {
        if (it->index == index) {
            EndEdit(index);
            openEdits_.erase(it);
            return;
        }
    }
}

void KAudioPluginInterface::SendAutomation(int32_t index, double normalized) {
    if (!plugin_ || index < 0 || index >= plugin_->GetHostParameterCount()) return;
    std::atomic<int32_t>& counter = plugin_->AutomationSuppression();
    counter.fetch_add(1, std::memory_order_acq_rel);
    KGuardedVoid("KAudioPluginInterface::SendAutomation", [&] {
        OpenHostEdit(index);
        PerformEdit(index, normalized);
    });
    if (counter.fetch_sub(1, std::memory_order_acq_rel) - 1 < 0) counter.store(0, std::memory_order_release);
}

void KAudioPluginInterface::UpdateHostValue(int32_t index, double normalized) { PerformEdit(index, normalized); }

void KAudioPluginInterface::FlushHostEdits() {
    KLockGuard hold(interfaceLock_);
    for (const OpenEdit& edit : openEdits_) EndEdit(edit.index);
    openEdits_.clear();
}

void KAudioPluginInterface::ReserveOpenEdits(int32_t count) {
    KLockGuard hold(interfaceLock_);
    if (count > 0) openEdits_.reserve(static_cast<std::size_t>(count));
}

int32_t KAudioPluginInterface::OpenEditCount() {
    KLockGuard hold(interfaceLock_);
    return static_cast<int32_t>(openEdits_.size());
}

void KAudioPluginInterface::OnTimer() {
    KGuardedVoid("KAudioPluginInterface::OnTimer", [&] {
        // Changes reported on other threads reach the undo history here.
        if (plugin_) plugin_->ProcessPendingUndoChanges();
        // A set-up that a change inside a block asked for runs here, off the
        // audio thread.
        if (plugin_) plugin_->ApplyRequestedSetup();
        {
            KLockGuard hold(interfaceLock_);
            if (!openEdits_.empty()) {
                const uint32_t now = platform::TimeGetTime();
                for (std::size_t i = 0; i < openEdits_.size();) {
                    const int32_t since = static_cast<int32_t>(now - openEdits_[i].lastTouch);
                    if (std::abs(static_cast<int64_t>(since)) > kEditTimeoutMs) {
                        EndEdit(openEdits_[i].index);
                        openEdits_.erase(openEdits_.begin() + static_cast<std::ptrdiff_t>(i));
                    } else {
                        ++i;
                    }
                }
            }
        }
        ReportPendingLatency(true);
    });
}

void KAudioPluginInterface::ReportPendingLatency(bool mayWait) {
    if (!plugin_ || GetLatencyCheck() == 0) return;
    // While the plug-in's own re-check is due, its delay lines are still
    // those of the old latency: the host hears of the new one once the
    // re-check has rebuilt them (it sets the flag again then).
    if (plugin_->Frame().GetLatencyRecheck() >= 0) return;
    // The latency comes from what a set-up made (the oversampling factor,
    // the plug-in's own look-ahead), which a set-up or load on another
    // thread rewrites under the plug-in's locks: it is read under them too.
    // The audio thread only tries them; busy, the check waits for the next
    // block or tick. The host hears of it after they are let go.
    int32_t total = 0;
    {
        const KTryLockHold processing(&plugin_->ProcessingLock(), mayWait, false);
        if (!processing.Held()) return;
        const KTryLockHold state(&plugin_->StateLock(), mayWait, false);
        if (!state.Held()) return;
        total = plugin_->GetLatencySamples();
    }
    // Whoever takes the flag reports: the timer and the block's end never both.
    const uint8_t check = TakeLatencyCheck();
    if (check == 0) return;
    const int32_t latency = plugin_->Settings().enableLatencyReporting ? total : 0;
    if (check == 1 && latency == GetReportedLatency()) return;
    plugin_->SetTotalLatency(total);
    ReportLatency(latency);
    plugin_->CancelLatencyCheck();
}
