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
    SetFloatingPointControl(GetFloatingPointControl() | kFlushToZeroBit | kDenormalsAreZeroBit | kUnderflowMaskBit);
}

}  // namespace platform
