#pragma once
// Where an EQ registers its band parameters as host parameters: a plug-in's
// host rows (KHostRowSink), or a test's record of them.
#include "plugin/hostparams/KHostRowSink.h"

using KEqHostParameterSink = KHostRowSink;
