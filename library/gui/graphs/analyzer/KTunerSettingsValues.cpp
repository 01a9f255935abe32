#include "gui/graphs/analyzer/KTunerSettingsValues.h"

#include <cmath>

#include "core/locks/KLockGuard.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/formatting/KValueText.h"
#include "multiband/analyzer/tuners/KPolyTuner.h"
#include "multiband/analyzer/tuners/KTuner.h"
#include "multiband/analyzer/tuners/KTunerSettings.h"

namespace {

constexpr const char* kModeNames[] = {"Robust", "Spectrum", "Loudest frequency"};

}  // namespace

KString KTunerNoteValue::IntegerText(int64_t value) const {
    if (value < 0) return KString("Off");
    return KStringFormatter::Format(KString("{0} ({1})"), static_cast<int32_t>(value),
                                    FormatNoteName(static_cast<int32_t>(value)));
}

KTunerSettingsValues::KTunerSettingsValues(KTunerSettings& settings, KTuner* tuner, KPolyTuner* polyTuner)
    : baseFrequency(&settings.BaseFrequency, KTunerSettings::kMinBaseFrequency, KTunerSettings::kMaxBaseFrequency),
      mode(kModeNames, 3),
      settings_(settings),
      tuner_(tuner),
      polyTuner_(polyTuner) {
    const double step = (KTunerSettings::kMaxBaseFrequency - KTunerSettings::kMinBaseFrequency) * 0.00025;
    baseFrequency.SetIncrements(step, 10.0 * step);
    baseFrequency.SetFormat(KString("{0.2} Hz"));
    baseFrequency.SetDefault(440.0);
    baseFrequency.Validate();
    mode.BindValue(&settings.PitchDetectionMode);
    mode.Validate();
    for (size_t i = 0; i < notes.size(); ++i) {
        notes[i].BindValue(&settings.Notes[i]);
        notes[i].Validate();
    }
}

void KTunerSettingsValues::ApplyTunerSettings() {
    if (tuner_ == nullptr) return;
    KLockGuard guard(tuner_->Lock());
    KSpectrumAnalysis& analysis = tuner_->Analysis();
    analysis.SetMinimumFrequency(settings_.MinFrequency);
    analysis.SetMaximumFrequency(settings_.MaxFrequency);
    if (std::fabs(analysis.GetHoldTime() - settings_.Stabilization) >= 1e-10)
        analysis.SetHoldTime(settings_.Stabilization);
    analysis.SetMode(settings_.PitchDetectionMode);
}

void KTunerSettingsValues::OnPresetLoaded() {
    ApplyTunerSettings();
    // A new set-up at the same rate recomputes the bin range and frame count.
    if (tuner_ != nullptr) tuner_->SetSampleRate(tuner_->Analysis().GetSampleRate());
    if (polyTuner_ != nullptr) polyTuner_->UpdateStringFrequencies();
}

void KTunerSettingsValues::OnModeChanged() { ApplyTunerSettings(); }

void KTunerSettingsValues::OnAccuracyChanged() {
    if (tuner_ != nullptr) tuner_->SetSampleRate(tuner_->Analysis().GetSampleRate());
}

void KTunerSettingsValues::OnNoteChanged() {
    if (polyTuner_ != nullptr) polyTuner_->UpdateStringFrequencies();
}
