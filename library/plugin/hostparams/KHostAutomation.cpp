#include "plugin/hostparams/KHostAutomation.h"

#include "core/errors/KGuard.h"
#include "platform/system/PlatformThreadLocal.h"
#include "plugin/parameters/base/KParameter.h"

#include <cmath>

namespace {

VEXHOLT_THREAD_LOCAL bool tRunsAudio = false;

}  // namespace

void KHostAutomation::MarkAudioThread() { tRunsAudio = true; }

bool KHostAutomation::RunsAudio() { return tRunsAudio; }

void KHostAutomation::Edit(KParameter& parameter, int32_t offset, int32_t row, double value,
                           const KAutomationTiming& timing) {
    const double current = parameter.GetProcessingNormalized();
    if (offset <= 0 || !sampleAccurate_ || timing.asleep) {
        if (std::fabs(current - value) >= kValueEpsilon) parameter.NotifyChanged(value);
        return;
    }
    KGuardedVoid("ScheduleAutomationEvent", [&] {
        const int32_t position = offset == KAutomationQueue::kEndOfBlock ? KAutomationQueue::kEndOfBlock
                                                                         : offset * timing.factor + timing.halfDelay;
        if (!queue_.Schedule(row, parameter, parameter.HasFlagA(KParameterBase::kSplitsBlock), position, value,
                             current)) {
            // No record left: the change applies at once rather than
            // allocating on the audio thread.
            parameter.NotifyChanged(value);
        }
    });
}

int32_t KHostAutomation::Prepare(int32_t blockLength, int32_t& maxPiece, int32_t finePiece, bool jump) {
    int32_t result = KAutomationQueue::kEndOfBlock;
    KGuardedVoid("KAudioPluginBase::InterpolationPrepare",
                 [&] { result = queue_.Prepare(blockLength, maxPiece, finePiece, jump); });
    return result;
}

int32_t KHostAutomation::Process(int32_t pieceLength, int32_t limit) {
    int32_t result = limit;
    KGuardedVoid("KAudioPluginBase::InterpolationProcess", [&] { result = queue_.Process(pieceLength, limit); });
    return result;
}

void KHostAutomation::Finish() {
    KGuardedVoid("KAudioPluginBase::InterpolationFinish", [&] { queue_.Finish(); });
}
