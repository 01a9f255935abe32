#pragma once
// KTuner: the monophonic tuner. The framework's spectral pitch analysis
// finds the pitch; the tuner chooses its frame length from the settings
// record ("HighAccuracy": 4096 samples at 48 kHz, else 16384), guards the
// analysis with its lock and turns the detected frequency into a note name
// and a deviation in semitones against "BaseFrequency".
//
// Threads: the analysis thread feeds it (Process under Lock()); the set-up
// thread calls SetSampleRate; the display calls GetNote, which holds the lock
// only to read the frequency.
#include <cstdint>

#include "core/locks/KCriticalSectionLock.h"
#include "core/text/strings/KString.h"
#include "dsp/spectral/pitch/KPitchAnalyzer.h"
#include "multiband/analyzer/tuners/KTunerSettings.h"

class KTuner : public KPitchAnalyzer {
public:
    KTuner();
    ~KTuner() override;

    // Nothing below 1 Hz. Under the lock: the frame size for the rate, the
    // analysis set up with the tuner's overlap, the analyzer reset.
    void SetSampleRate(double rate);
    // The frame size SetSampleRate picks.
    static int32_t FrameSizeFor(double rate, bool highAccuracy);
    // False (frequency only) while no pitch is accepted.
    bool GetNote(double& frequency, double& deviation, KString& name);
    // The note of a frequency against a reference: name with octave ("A4")
    // and deviation from it in semitones; false for frequencies that have
    // none (not above 0, not finite).
    static bool NoteOf(double frequency, double baseFrequency, double& deviation, KString& name);

    KCriticalSectionLock& Lock() { return lock_; }
    KTunerSettings& Settings() { return *settings_; }
    void SetSettings(KTunerSettings* settings) { settings_ = settings != nullptr ? settings : &ownSettings_; }

private:
    KCriticalSectionLock lock_;
    KTunerSettings ownSettings_;
    KTunerSettings* settings_ = &ownSettings_;
};

// A size rounded to the nearest power of two, a tie going to the smaller
// one; sizes below 3 stay as they are.
int32_t NearestPowerOfTwo(int32_t n);
