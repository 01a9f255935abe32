#include "multiband/analyzer/tuners/KTuner.h"

#include <cmath>
#include <cstdlib>

#include "core/locks/KLockGuard.h"

namespace {
const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
// 12 / ln 2: semitones per natural-log unit of frequency.
constexpr double kSemitonesPerLn = 17.31234049066756;
// A4 is note 9 of octave 105: octaves start far enough down that the index
// of any audible frequency is positive.
constexpr double kA4Index = 1269.0;
}  // namespace

int32_t NearestPowerOfTwo(int32_t n) {
    if (n < 3) return n;
    int64_t c = 1;
    while (c < n) c *= 2;
    return std::llabs(c - n) < std::llabs(c / 2 - n) ? static_cast<int32_t>(c) : static_cast<int32_t>(c / 2);
}

KTuner::KTuner() {
    KSpectrumAnalysis& a = Analysis();
    a.SetLevelGate(0.001);
    a.SetHoldTime(0.1);
    a.UpdateFrameCount();
    SetOverlap(0.8);
    if (frameSize_ > 0) Setup();
    a.SetSmoothing(0.75);
    a.UpdateSmoothing();
    a.SetHarmonics(8);
}

KTuner::~KTuner() = default;

int32_t KTuner::FrameSizeFor(double rate, bool highAccuracy) {
    const double s = highAccuracy ? 4096.0 : 16384.0;
    return NearestPowerOfTwo(static_cast<int32_t>(std::nearbyint(std::min(rate, 1e7) / 48000.0 * s)));
}

void KTuner::SetSampleRate(double rate) {
    KLockGuard guard(lock_);
    if (!(rate >= 1.0)) return;
    const int32_t n = FrameSizeFor(rate, settings_->HighAccuracy);
    KFFTAnalyzer::SetSampleRate(rate);
    if (n != frameSize_) {
        SetFrameSize(n);
        Setup();
    }
    Analysis().Setup(overlap_, rate, frameSize_);
    KFFTAnalyzer::Reset();
}

bool KTuner::NoteOf(double frequency, double baseFrequency, double& deviation, KString& name) {
    if (!(frequency > 0.0) || !std::isfinite(frequency) || !(baseFrequency > 0.0)) return false;
    const double b = std::log(frequency / baseFrequency) * kSemitonesPerLn + kA4Index;
    if (!(b >= 0.0) || b > 1e6) return false;
    const double n = std::nearbyint(b);
    deviation = b - n;
    const auto index = static_cast<int32_t>(n);
    name = KString::FromLatin1(kNoteNames[index % 12]);
    name += KString::FromInteger(index / 12 - 101);
    return true;
}

bool KTuner::GetNote(double& frequency, double& deviation, KString& name) {
    double f = -1.0;
    {
        KLockGuard guard(lock_);
        f = Analysis().GetDetectedFrequency();
    }
    frequency = f;
    return NoteOf(f, settings_->BaseFrequency, deviation, name);
}
