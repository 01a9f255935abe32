#pragma once
// Baseline builds of the IIR section kernels (table slots 145 to 154) and the
// per-sample cascade routines they use for short blocks and block tails.
//
// All arithmetic is in double precision; float blocks are widened on input and
// rounded on output. Every output of a section stage, second or fourth order,
// is limited to -100000 ... 100000 before it is written and before it enters
// the state, so a diverging design is held there in every build.
//
// Callers go through the kernel table (IirSection01 ... IirSection10); these
// names are the builds the table installs.
#include <cstdint>

class KBiquadFilter;
struct KBiquadPairState;

constexpr double kIirOutputLimit = 100000.0;

// One section over doubles; in and out may be the same buffer.
void IirSection01_Sse(KBiquadFilter* section, double* state, const double* in, double* out, int count);
// One section over floats; in and out may be the same buffer.
void IirSection02_Sse(KBiquadFilter* section, double* state, const float* in, float* out, int count);
// One section whose fed-back output is saturated by `amount` (0 plain, 1 full).
void IirSection03_Sse(KBiquadFilter* section, double* state, const float* in, float* out, int count,
                      double amount);
// One-pole smoother y[n] = gain x[n] + feedback y[n-1]; returns the last y.
double IirSection04_Sse(float* out, const float* in, int count, double gain, double feedback, double state);
// The fourth-order section of a pair in place; state = x1..x4, y1..y4.
void IirSection05_Sse(KBiquadPairState* pair, double* state, double* buffer, int count);
// Combines two sections into the pair's fourth-order coefficients.
void IirSection06_Sse(KBiquadPairState* pair, const KBiquadFilter* first, const KBiquadFilter* second);
// Builds a section's 4-sample block matrix and clears its changed byte.
void IirSection07_Sse(KBiquadFilter* section);
// Builds the pair's 4-sample block matrix and clears its changed byte.
void IirSection08_Sse(KBiquadPairState* pair);
// A cascade of contiguous sections with contiguous 4-double states.
void IirSection09_Sse(KBiquadFilter* sections, double* states, int sectionCount, const float* in, float* out,
                      int count, std::uint8_t pair);
// The same with sections and states reached through pointer arrays.
void IirSection10_Sse(KBiquadFilter* const* sections, double* const* states, int sectionCount, const float* in,
                      float* out, int count, std::uint8_t pair);

// Per-sample cascades (any section count; groups of up to four per pass).
void IirCascadeSamples(KBiquadFilter* sections, double* states, int sectionCount, const float* in, float* out,
                       int count, std::uint8_t pair);
void IirCascadeSamplesIndirect(KBiquadFilter* const* sections, double* const* states, int sectionCount,
                               const float* in, float* out, int count, std::uint8_t pair);
