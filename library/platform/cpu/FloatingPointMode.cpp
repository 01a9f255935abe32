#include "platform/cpu/FloatingPointMode.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform {

uint32_t GetFloatingPointControl() {
#if defined(__x86_64__) || defined(__i386__)
    return _mm_getcsr();
#else
    return 0;
#endif
}

void SetFloatingPointControl(uint32_t value) {
#if defined(__x86_64__) || defined(__i386__)
    _mm_setcsr(value);
#else
    (void)value;
#endif
}

void EnableFlushToZeroAndDenormalsAreZero() {
    // Every audio block calls this, and the thread's mode is almost always
    // set already: the write, which waits for the floating-point work in
    // flight, is left out then.
    const uint32_t control = GetFloatingPointControl();
    const uint32_t wanted = control | kFlushToZeroBit | kDenormalsAreZeroBit | kUnderflowMaskBit;
    if (wanted != control) SetFloatingPointControl(wanted);
}

}  // namespace platform
