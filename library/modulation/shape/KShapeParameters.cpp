#include "modulation/shape/KShapeParameters.h"

#include "modulation/generator/KSignalGenerator.h"

KShapeParameters::KShapeParameters(KSignalGenerator& generator)
    : customShape(&generator), shapeTransformation(&generator), amplitudeTransformation(&generator) {
    for (auto& p : shapePhases) p.Value().SetIncrements(0.00025, 0.0025);
}
