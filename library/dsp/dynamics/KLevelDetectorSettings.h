#pragma once
// The settings record of a level detector: times in seconds, levels in linear
// amplitude. The owner fills it from its parameters or a stored node, sets
// the sample rate and the level floor, then hands it to KLevelDetector::Setup.
#include <cstdint>

class KXmlNode;
struct KStoreContext;

struct KLevelDetectorSettings {
    double sampleRate = 0.0;
    double attack = 0.001;
    double levelFloor = 0.0;
    double release = 0.01;
    double releaseMin = 0.0;
    double autoReleaseSpeed = 0.1;  // release samples gained per sample
    double threshold = 0.3;
    double rmsLength = 0.0;
    double peakHold = 0.0;
    uint8_t trueRms = 1;
    uint8_t trueHold = 1;
    uint8_t limitLevel = 0;
    int32_t releaseTimeMode = 0;  // KReleaseTimeMode
    int32_t attackMode = 3;       // KDetectorStepMode
    int32_t releaseMode = 3;

    // The reset values; the sample rate is left alone.
    void Reset();
    // Bidirectional store of the thirteen stored keys as attributes of node.
    // A node without them reads as the stored defaults (true hold off).
    void Store(KXmlNode& node, const KStoreContext& context);
};

// Release time modes: how the release time follows the level.
enum KReleaseTimeMode : int32_t {
    kReleaseManual = 0,
    kReleaseAutomatic = 1,
    kReleaseAutomaticFast = 2,
    kReleaseLinear1 = 3,
    kReleaseLinear2 = 4,
    kReleaseOpto = 5,
};

// Attack and release step modes.
enum KDetectorStepMode : int32_t {
    kStepSlowest = 0,
    kStepSlow = 1,
    kStepMedium = 2,
    kStepFast = 3,
    kStepFastest = 4,
    kStepExtreme = 5,
    kStepCustom = 6,
    kStepCustomLog = 7,
};
