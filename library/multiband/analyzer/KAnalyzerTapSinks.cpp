#include "multiband/analyzer/KAnalyzerTapSinks.h"

void KSpectrumAnalyzerTap::SetTapSampleRate(double rate, KLock* ownerLock) {
    analyzer_.SetOwnerLock(ownerLock);
    analyzer_.SetSampleRate(rate);
}

void KTunerElementTap::SetTapSampleRate(double rate, KLock* /*ownerLock*/) {
    // The tuners guard their analysis with locks of their own.
    element_.SetSampleRate(rate);
}
