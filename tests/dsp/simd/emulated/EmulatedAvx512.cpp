// This program's AVX-512 builds are the ones compiled over SIMDe: the kernel
// tests run level 9 whatever the processor (simdtest::MachineLevel).
extern "C" const bool vexholt_avx512_emulated = true;
