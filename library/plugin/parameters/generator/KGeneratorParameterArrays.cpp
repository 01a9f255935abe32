#include "plugin/parameters/generator/KGeneratorParameterArrays.h"

void KGeneratorParameterArrays::SetGenerator(KGeneratorOwner* generator) {
    for (auto& p : values) p.SetGenerator(generator);
    for (auto& p : second) p.SetGenerator(generator);
    for (auto& p : floats) p.SetGenerator(generator);
    for (auto& p : choices) p.SetGenerator(generator);
}
