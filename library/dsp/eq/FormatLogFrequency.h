#pragma once
// Label of a logarithmic frequency axis: x is log10 of the frequency in Hz.
#include "core/text/strings/KString.h"

KString FormatLogFrequency(double x);
