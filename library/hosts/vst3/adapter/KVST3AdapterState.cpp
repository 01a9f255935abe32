// The adapter's state: the plug-in's whole state as the host chunk, the same
// for the component and the controller.
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "hosts/vst3/adapter/KAudioPluginVST3Adapter.h"
#include "io/streams/KMemoryStream.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/state/KHostChunk.h"

#include <limits>

using namespace vst3;

tresult KAudioPluginVST3Adapter::getState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    return KGuarded("KAudioPluginVST3Adapter::getState", kInternalError, [&] {
        DeliverLatencyNotice();
        KMemoryStream chunk;
        // The values are read under the parameter lock, which every change
        // the host schedules takes while it writes them.
        KLockGuard parameters(GetPlugin()->ParameterLock());
        // A failed save writes nothing, and the host must not keep an empty
        // state as if it were the plug-in's.
        if (!SavePluginSettings(*GetPlugin(), chunk)) return kInternalError;
        parameters.Release();
        if (chunk.GetSize() > std::numeric_limits<int32_t>::max()) return kInternalError;
        int32_t written = 0;
        return state->write(chunk.GetData(), static_cast<int32_t>(chunk.GetSize()), &written);
    });
}

tresult KAudioPluginVST3Adapter::setState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    return KGuarded("KAudioPluginVST3Adapter::setState", kInternalError, [&] {
        KMemoryStream chunk;
        uint8_t buffer[kStateReadChunk];
        for (;;) {
            int32_t read = 0;
            // A stream that fails, or answers success with nothing, has ended.
            if (state->read(buffer, kStateReadChunk, &read) != kResultOk || read <= 0) break;
            // No state of ours, in any of its forms, is larger than what a
            // chunk may inflate to: an endless or huge stream is refused
            // before the host has waited for all of it, and the state stays.
            if (chunk.GetSize() + std::min(read, kStateReadChunk) > kMaxStateBytes) return kResultFalse;
            chunk.Write(buffer, std::min(read, kStateReadChunk));
        }
        return LoadPluginSettings(*GetPlugin(), chunk.GetData(), chunk.GetSize()) ? kResultOk : kInternalError;
    });
}
