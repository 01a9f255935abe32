#include "modulation/shape/KShapeParameterSet.h"

#include "modulation/generator/KSignalGenerator.h"

KShapeParameterSet::KShapeParameterSet(KSignalGenerator& generator)
    : customShape(&generator), shapeTransformation(&generator), amplitudeTransformation(&generator) {
    for (auto& p : shapePhases) p.Value().SetIncrements(0.00025, 0.0025);
}
