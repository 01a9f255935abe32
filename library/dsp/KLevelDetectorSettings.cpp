#include "dsp/KLevelDetectorSettings.h"

void KLevelDetectorSettings::Reset() {
    attack = 0.001;
    levelFloor = 0.0;
    release = 0.01;
    releaseMin = 0.0;
    autoReleaseSpeed = 0.1;
    threshold = 0.3;
    rmsLength = 0.0;
    peakHold = 0.0;
    trueRms = 1;
    trueHold = 1;
    limitLevel = 0;
    releaseTimeMode = kReleaseManual;
    attackMode = kStepFast;
    releaseMode = kStepFast;
}
