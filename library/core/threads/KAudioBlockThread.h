#pragma once
// Which threads are inside an audio block: what the blocks running on one
// thread share (their nesting depth and the clock reading of the outermost),
// so that code below the plug-in can ask whether it runs inside a block
// without knowing the plug-in.
#include "platform/system/PlatformThreadLocal.h"

#include <cstdint>

// What the blocks running on this thread share, in one record: a shared
// library reaches each thread-local variable through a call of its own, and
// every nested plug-in's block made several of them.
struct KBlockThreadState {
    // Blocks of plug-ins running on this thread (containers nest them).
    int32_t depth = 0;
    // The millisecond clock as the outermost block on this thread read it;
    // the plug-ins nested in that block take the same reading.
    uint32_t clock = 0;
    bool clockRead = false;
};

extern VEXHOLT_THREAD_LOCAL KBlockThreadState tBlockThreadState;

// The record of the calling thread. The compiler takes a thread-local's
// address for a value it may compute again at will, and did so after every
// call inside a block; the empty asm hides where the pointer came from, so it
// is looked up once and kept.
inline KBlockThreadState* ThreadBlockState() {
    KBlockThreadState* state = &tBlockThreadState;
    asm("" : "+r"(state));
    return state;
}

// True while the calling thread runs a plug-in's block.
inline bool InAudioBlock() { return tBlockThreadState.depth > 0; }
