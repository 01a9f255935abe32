#pragma once
// The payloads of a parameter's six events. The five change events carry the
// parameter and a word a handler may read as a flag; a posted payload keeps
// the parameter. Touch events carry the control's gesture: State 0 begins a
// gesture, 3 ends it, 4 asks for the context menu; Modifiers are the modifier
// bits 4 to 6.
#include <cstdint>

class KEventQueue;
class KParameterBase;

struct KParameterEvent {
    KEventQueue* queue;
    KParameterBase* parameter;
    uintptr_t flag;
};

struct KParameterTouch {
    KEventQueue* queue;
    KParameterBase* parameter;
    void* source;
    int32_t state;
    uint8_t modifiers;
};
