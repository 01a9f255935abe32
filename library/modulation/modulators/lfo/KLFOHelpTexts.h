#pragma once
// The help text of a modulator parameter: group "Follower", "Envelope",
// "Randomizer" or "Pitch" (null for the general parameters) and the
// parameter's name. Parameters without a text of their own (the analysis
// times) get an empty text.
#include "core/text/strings/KString.h"

KString KLFOHelpText(const char* group, const char* name);
