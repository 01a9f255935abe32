#include "dsp/dynamics/detector/KLevelDetectorSettings.h"

#include "dsp/dynamics/detector/DetectorModeNames.h"
#include "dsp/support/StoreAttributes.h"

void KLevelDetectorSettings::Reset() {
    attack = 0.001;
    levelFloor = 0.0;
    release = 0.01;
    releaseMin = 0.0;
    autoReleaseSpeed = 0.1;
    threshold = 0.3;
    rmsLength = 0.0;
    peakHold = 0.0;
    trueRms = true;
    trueHold = true;
    limitLevel = false;
    releaseTimeMode = KReleaseTimeMode::Manual;
    attackMode = KDetectorStepMode::Fast;
    releaseMode = KDetectorStepMode::Fast;
}

void KLevelDetectorSettings::Store(KXmlNode& node, const KStoreContext& context) {
    kstore::Double(node, context, KXmlKey("Attack"), attack, 0.001);
    kstore::Double(node, context, KXmlKey("Release"), release, 0.01);
    kstore::Double(node, context, KXmlKey("ReleaseMin"), releaseMin, 0.0);
    kstore::Double(node, context, KXmlKey("AutoReleaseSpeed"), autoReleaseSpeed, 0.1);
    kstore::Double(node, context, KXmlKey("Threshold"), threshold, 0.3);
    kstore::Double(node, context, KXmlKey("RMSLength"), rmsLength, 0.0);
    kstore::Double(node, context, KXmlKey("PeakHold"), peakHold, 0.0);
    kstore::Flag(node, context, KXmlKey("TrueRMS"), trueRms, true);
    kstore::Flag(node, context, KXmlKey("TrueHold"), trueHold, false);
    kstore::Flag(node, context, KXmlKey("LimitLevel"), limitLevel, false);
    kstore::Enumeration(node, context, KXmlKey("ReleaseTimeMode"), releaseTimeMode, KReleaseTimeMode::Manual,
                        ReleaseTimeModeNames());
    kstore::Enumeration(node, context, KXmlKey("AttackMode"), attackMode, KDetectorStepMode::Fast,
                        DetectorStepModeNames());
    kstore::Enumeration(node, context, KXmlKey("ReleaseMode"), releaseMode, KDetectorStepMode::Fast,
                        DetectorStepModeNames());
}
