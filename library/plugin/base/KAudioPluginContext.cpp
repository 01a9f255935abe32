// The plug-in's locked entry to the process-context path, and the feedback
// channels its tree shares.
#include "core/errors/KGuard.h"
#include "core/locks/KReadLockHold.h"
#include "core/locks/KTryLockHold.h"
#include "platform/vector/KVec.h"
#include "plugin/base/KAudioPlugin.h"

#include <bit>

int32_t KAudioPlugin::ProcessModuleLocked(void* passThrough, KProcessContext* context, float** inputs, float** outputs,
                                          int32_t count, bool ownBuffers) {
    const bool locking = !TopContext().noLocking;
    const KTryLockHold processing = KTryLockHold::TryShared(locking ? &ProcessingLock() : nullptr);
    if (!processing.Held()) {
        // Busy with a state change: this run hears silence from the plug-in.
        const int32_t stride = GetChannelStride();
        for (int32_t b = 0; b < GetOutputBusCount() && outputs != nullptr; ++b) {
            for (int32_t ch = 0; ch < GetUsedHostChannelCount() && ch < stride; ++ch)
                if (float* out = outputs[b * stride + ch]) KVec::Zero(out, count);
        }
        return KProcessContext::kRan;
    }
    const KReadLockHold state(locking ? &StateLock() : nullptr);
    return KGuarded("KAudioPlugin::ProcessModuleLocked", KProcessContext::kRan,
                    [&] { return ProcessModule(passThrough, context, inputs, outputs, count, ownBuffers); });
}

KFeedbackChannel* KAudioPlugin::EnsureFeedbackChannels() {
    KPluginTopContext& shared = TopContext();
    if (!shared.feedbackChannels) {
        shared.feedbackChannels = std::make_unique<KFeedbackChannel[]>(KFeedbackChannel::kCount);
        static_assert(KFeedbackChannel::kCount <= 32, "one bit per channel");
        for (int32_t i = 0; i < KFeedbackChannel::kCount; ++i)
            shared.feedbackChannels[static_cast<std::size_t>(i)].TrackSends(shared.feedbackSent, 1u << i);
    }
    return shared.feedbackChannels.get();
}
