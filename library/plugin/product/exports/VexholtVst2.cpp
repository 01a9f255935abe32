// The VST 2 entry of Vexholt.so.
#include "hosts/vst2/KVst2Exports.h"

VEXHOLT_VST2_EXPORTS("Vexholt", "Dynamics", vst2::FourCharCode('V', 'x', 'h', 't'))
