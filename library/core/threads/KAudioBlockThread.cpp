#include "core/threads/KAudioBlockThread.h"

VEXHOLT_THREAD_LOCAL KBlockThreadState tBlockThreadState;
