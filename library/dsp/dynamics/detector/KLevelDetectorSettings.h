#pragma once
// The settings record of a level detector: times in seconds, levels in linear
// amplitude. The owner fills it from its parameters or a stored node, sets
// the sample rate and the level floor, then hands it to KLevelDetector::Setup.
#include <cstdint>

class KXmlNode;
struct KStoreContext;

// Release time modes: how the release time follows the level (stored as the
// texts of ReleaseTimeModeNames, index = value).
enum class KReleaseTimeMode : int32_t {
    Manual = 0,
    Automatic = 1,
    AutomaticFast = 2,
    Linear1 = 3,
    Linear2 = 4,
    Opto = 5,
};

// Attack and release step modes (stored as the texts of DetectorStepModeNames).
enum class KDetectorStepMode : int32_t {
    Slowest = 0,
    Slow = 1,
    Medium = 2,
    Fast = 3,
    Fastest = 4,
    Extreme = 5,
    Custom = 6,
    CustomLog = 7,
};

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
    bool trueRms = true;
    bool trueHold = true;
    bool limitLevel = false;
    KReleaseTimeMode releaseTimeMode = KReleaseTimeMode::Manual;
    KDetectorStepMode attackMode = KDetectorStepMode::Fast;
    KDetectorStepMode releaseMode = KDetectorStepMode::Fast;

    // The reset values; the sample rate is left alone.
    void Reset();
    // Bidirectional store of the thirteen stored keys as attributes of node.
    // A node without them reads as the stored defaults (true hold off).
    void Store(KXmlNode& node, const KStoreContext& context);
};
