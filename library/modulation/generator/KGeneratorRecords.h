#pragma once
// The plain records of a signal generator's settings: the settings block
// (kept twice, an edit copy and a render copy), the custom-shape record (also
// twice), the operations record (standard-mode extras without an edit/render
// pair) and the harmonic settings of custom mode. Their fields are what the
// generator's store writes and its renders read; the reset values are the
// member initialisers.
#include <array>
#include <cstdint>

#include "core/text/strings/KString.h"
#include "dsp/envelopes/KEnvelope.h"
#include "io/audio/KAudioSample.h"

namespace kgenerator {
constexpr int32_t kPeriod = 8192;
constexpr int32_t kHarmonicCount = 256;
constexpr int32_t kStepCount = 32;
constexpr int32_t kSpeedHarmonicCount = 7;
constexpr int32_t kShapeCount = 37;
}  // namespace kgenerator

struct KGeneratorSettings {
    double value = 5.0;  // waveform value 0..15
    double envelopeDepth = 0.0;
    double stepDepth = 0.0;
    double smoothness = 0.0;
    double customSampleDepth = 0.0;
    double phase = 0.0;
    double skew = 0.0;
    double fullSkew = 0.0;
    double halve = 0.0;
    std::array<double, kgenerator::kSpeedHarmonicCount> harmonic{};
    std::array<double, kgenerator::kSpeedHarmonicCount> harmonicPhase{};
    std::array<double, kgenerator::kStepCount> items = DefaultItems();
    uint8_t postEnable = 0;
    uint8_t postWrap = 0;
    double postScale = 1.0;
    double postAdd = 0.0;

    // 1, -1, 1, -1, ...
    static constexpr std::array<double, kgenerator::kStepCount> DefaultItems() {
        std::array<double, kgenerator::kStepCount> items{};
        for (int32_t i = 0; i < kgenerator::kStepCount; ++i) items[static_cast<size_t>(i)] = (i % 2 == 0) ? 1.0 : -1.0;
        return items;
    }
};

struct KCustomShape {
    std::array<float, kgenerator::kHarmonicCount> magnitudes = DefaultMagnitudes();
    std::array<float, kgenerator::kHarmonicCount> phases{};
    double harmonicity = 0.5;
    double slope = -0.5;
    double fullness = 0.5;
    double fundamentalMinimum = 0.75;
    double sampleRatio = 1.0;
    double sharpen = 0.0;
    double noise = 0.0;
    double clean = 0.0;
    double compress = 0.0;
    double harmonize = 0.0;

    static constexpr std::array<float, kgenerator::kHarmonicCount> DefaultMagnitudes() {
        std::array<float, kgenerator::kHarmonicCount> m{};
        m[0] = 1.0f;
        return m;
    }
};

struct KGeneratorOperations {
    KEnvelope envelope;
    uint8_t customSamplePresent = 0;
    std::array<float, kgenerator::kPeriod> customSample{};
    int32_t stepItemCount = 8;                            // 1..32
    std::array<int32_t, kgenerator::kStepCount> types{};  // 0..36
    uint8_t stepBaseLowest = 1;
    int32_t stepQuantization = 1;
    double fundamental = 1.0;
    uint8_t transformEnable = 0;
    uint8_t amplitudeTransformEnable = 0;
    KEnvelope transform;
    KEnvelope amplitudeTransform;
};

struct KHarmonicSettings {
    int32_t count = 32;  // 1..256
    int64_t seed = 0;
    double samplePosition = 0.2;
    double sampleAveraging = 1.0;
    int32_t detectionMode = 2;
    KString sampleFilePath;
    uint8_t sampleAvailable = 0;
    KAudioSample analysisSample;
    KAudioSample periodSample;
    std::array<float, kgenerator::kHarmonicCount> sampleMagnitudes{};
    std::array<float, kgenerator::kHarmonicCount> samplePhases{};
    KString statusText;
};

// The plain flags of a generator (see KSignalGenerator).
struct KGeneratorFlags {
    uint8_t normalize = 1;
    uint8_t invert = 0;
    uint8_t changed = 0;
    uint8_t oscillatorFlag = 0;
    uint8_t interpolateShapeChanges = 1;
    uint8_t interpolate10 = 1;
    uint8_t assignable = 1;
    uint8_t keepSpectrum = 0;
};
