#pragma once
// KShapeParameterSet: the assignable parameters of a modulator's signal
// (named apart from the waveshapers' KShapeParameters block, a different
// thing in the same library)
// generator, each bound to one field of the generator's edit copy (its
// value) and, where the field has one, of the render copy (its processing
// value): 32 step values and step shapes, Phase, Skew, Full skew, Halve,
// Invert, Custom sample, the three curve sections, Level and Phase 1..7,
// Scale, Offset, the five generator and five post-processor parameters and
// 64 harmonic levels and phases. They carry the identifier "~": the
// generator's own store keeps the values.
//
// The harmonic levels and phases are 32-bit float parameters bound to the
// edit copy only; the generator's SyncShapeCopies carries them over.
#include <array>
#include <memory>

#include "modulation/envelope/KEnvelopeParameterSection.h"
#include "plugin/parameters/generator/KGeneratorParameterArrays.h"
#include "plugin/parameters/generator/KGeneratorParameters.h"

class KSignalGenerator;

struct KShapeParameterSet {
    explicit KShapeParameterSet(KSignalGenerator& generator);

    // values: step values; choices: step shapes; second: Level 1..7; floats: harmonic levels.
    KGeneratorParameterArrays arrays;
    std::array<KParameterGeneratorPercent, 7> shapePhases;
    std::array<KGeneratorFloatParameter, 64> harmonicPhases;
    KParameterGeneratorPercent phase, skew, fullSkew, halve;
    KGeneratorSwitchParameter invert;
    KParameterGeneratorPercent customSample;
    KGeneratorEnvelopeSection customShape, shapeTransformation, amplitudeTransformation;
    KParameterGeneratorPercent scale, offset;
    KParameterGeneratorPercent harmonicity, slope, fullness, fundamentalMinimum, sampleRatio;
    KParameterGeneratorPercent sharpen, noise, clean, compress, harmonize;
};
