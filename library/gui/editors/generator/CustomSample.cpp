#include "gui/editors/generator/CustomSample.h"

#include "core/errors/KException.h"
#include "files/audio/LoadAudioFile.h"
#include "files/audio/SampleResampling.h"
#include "io/audio/KAudioSample.h"
#include "modulation/generator/KSignalGenerator.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void CheckSample(const KAudioSample& sample) {
    if (sample.GetLength() <= 0) throw KException(KString("The specified sample is empty."));
    if (sample.GetChannelCount() < 1 || sample.GetChannelArrayCount() < 1 || sample.GetChannel(0) == nullptr)
        throw KException(KString("The specified sample has no channels."));
    const double rate = sample.GetSampleRate();
    if (!std::isfinite(rate) || !(rate > 0.0))
        throw KException(KString("The specified sample has no valid sample rate."));
    const float* x = sample.GetChannel(0);
    for (int32_t i = 0; i < sample.GetLength(); ++i)
        if (!std::isfinite(x[i])) throw KException(KString("The specified sample holds values that are not numbers."));
}

}  // namespace

void SetCustomSample(KSignalGenerator& generator, KAudioSample& sample) {
    CheckSample(sample);
    // The 4-point cubic reader: a windowed sinc would ring at the ends of a
    // short sample that is not continued past them.
    Resample(sample, KSignalGenerator::kPeriod, false, false);
    std::vector<float> period(sample.GetChannel(0), sample.GetChannel(0) + KSignalGenerator::kPeriod);
    float peak = 0.0f;
    for (float v : period) peak = std::max(peak, std::fabs(v));
    if (!std::isfinite(peak)) throw KException(KString("The specified sample holds values that are not numbers."));
    if (peak > 1.0f) {
        const float scale = 1.0f / peak;
        for (float& v : period) v *= scale;
    }
    generator.SetCustomSamplePeriod(period.data());
}

void LoadCustomSampleFile(KSignalGenerator& generator, const KString& path) {
    KAudioSample sample;
    LoadAudioFile(sample, path);
    SetCustomSample(generator, sample);
}
