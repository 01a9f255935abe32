#pragma once
// KParameterRatio: a continuous parameter whose texts are its KValueRatio's.
#include "modules/parameters/KValueRatio.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"

using KParameterRatio = KParameterDoubleOf<KValueRatio>;
