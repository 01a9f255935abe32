// The interface's two block entries, each with the block body in line.
#include "plugin/host/KInterfaceBlock.h"

void KAudioPluginInterface::ProcessAudio(float** inputs, float** outputs, int32_t count) {
    EnterBlock(inputs, outputs, count, true);
}

void KAudioPluginInterface::ProcessConformedAudio(float** inputs, float** outputs, int32_t count) {
    EnterBlock(inputs, outputs, count, false);
}
