#include "dsp/eq/FormatLogFrequency.h"

#include <cmath>

#include "core/text/formatting/KValueText.h"

KString FormatLogFrequency(double x) { return FormatFrequency(std::exp(x * 2.302585092994046)); }
