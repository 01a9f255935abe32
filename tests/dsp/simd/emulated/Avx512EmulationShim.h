#pragma once
// The AVX-512 intrinsics the build files use that SIMDe 0.7.4 lacks, gets
// wrong (its roundscale rounds to a multiple of 1/2, floor(0.62) = 0.5; its
// masked insert does not compile) or does not keep to the processor's rules
// (masked loads, stores and gathers touch only the lanes of their mask, so
// a part-vector at the end of a buffer never reads or writes past it).
// Written lane by lane: the emulated builds are for the tests, not for speed.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace avx512emulation {

// A vector's lanes as an array and back (no template over the vector types,
// whose attributes a template argument would drop).
template <typename Lane, int kCount>
struct Lanes {
    Lane lane[kCount]{};
};
using F16 = Lanes<float, 16>;
using D8 = Lanes<double, 8>;
using I64x8 = Lanes<int64_t, 8>;
using I32x16 = Lanes<int32_t, 16>;
using F8 = Lanes<float, 8>;
using I32x8 = Lanes<int32_t, 8>;
using U32x8 = Lanes<uint32_t, 8>;

template <typename A>
A Get(const void* vector) {
    A a;
    std::memcpy(a.lane, vector, sizeof a.lane);
    return a;
}
template <typename A>
void Put(void* vector, const A& a) {
    std::memcpy(vector, a.lane, sizeof a.lane);
}

inline bool On(uint32_t mask, int lane) { return ((mask >> lane) & 1u) != 0; }

// imm bits 7..4: fraction bits kept; bits 1..0 the rounding (bit 2, the
// processor's current rounding, is the nearest-even default here).
template <typename T>
T RoundScale(T x, int imm) {
    const T scale = std::ldexp(T(1), (imm >> 4) & 15);
    const T v = x * scale;
    T r;
    if ((imm & 4) != 0) {
        r = std::nearbyint(v);
    } else {
        switch (imm & 3) {
        case 0: r = std::nearbyint(v); break;
        case 1: r = std::floor(v); break;
        case 2: r = std::ceil(v); break;
        default: r = std::trunc(v); break;
        }
    }
    return std::isfinite(x) ? r / scale : x;
}

inline simde__m512 MaskzRoundscalePs(simde__mmask16 k, simde__m512 a, int imm) {
    const F16 x = Get<F16>(&a);
    F16 r;
    for (int i = 0; i < 16; ++i) r.lane[i] = On(k, i) ? RoundScale(x.lane[i], imm) : 0.0f;
    simde__m512 v;
    Put(&v, r);
    return v;
}
inline simde__m512d MaskzRoundscalePd(simde__mmask8 k, simde__m512d a, int imm) {
    const D8 x = Get<D8>(&a);
    D8 r;
    for (int i = 0; i < 8; ++i) r.lane[i] = On(k, i) ? RoundScale(x.lane[i], imm) : 0.0;
    simde__m512d v;
    Put(&v, r);
    return v;
}
inline simde__m512d MaskzSqrtPd(simde__mmask8 k, simde__m512d a) {
    const D8 x = Get<D8>(&a);
    D8 r;
    for (int i = 0; i < 8; ++i) r.lane[i] = On(k, i) ? std::sqrt(x.lane[i]) : 0.0;
    simde__m512d v;
    Put(&v, r);
    return v;
}
inline simde__m512d MaskzCvtpsPd(simde__mmask8 k, simde__m256 a) {
    const F8 x = Get<F8>(&a);
    D8 r;
    for (int i = 0; i < 8; ++i) r.lane[i] = On(k, i) ? static_cast<double>(x.lane[i]) : 0.0;
    simde__m512d v;
    Put(&v, r);
    return v;
}
inline simde__m256 MaskzCvtpdPs(simde__mmask8 k, simde__m512d a) {
    const D8 x = Get<D8>(&a);
    F8 r;
    for (int i = 0; i < 8; ++i) r.lane[i] = On(k, i) ? static_cast<float>(x.lane[i]) : 0.0f;
    simde__m256 v;
    Put(&v, r);
    return v;
}
inline simde__m512i MaskzSraiEpi64(simde__mmask8 k, simde__m512i a, unsigned shift) {
    const I64x8 x = Get<I64x8>(&a);
    I64x8 r;
    const unsigned s = shift > 63 ? 63 : shift;
    for (int i = 0; i < 8; ++i) r.lane[i] = On(k, i) ? (x.lane[i] >> s) : 0;
    simde__m512i v;
    Put(&v, r);
    return v;
}
inline simde__m256i MaskzCvtepi64Epi32(simde__mmask8 k, simde__m512i a) {
    const I64x8 x = Get<I64x8>(&a);
    I32x8 r;
    for (int i = 0; i < 8; ++i) r.lane[i] = On(k, i) ? static_cast<int32_t>(static_cast<uint64_t>(x.lane[i])) : 0;
    simde__m256i v;
    Put(&v, r);
    return v;
}
inline simde__m256 Cvtepu32Ps(simde__m256i a) {
    const U32x8 x = Get<U32x8>(&a);
    F8 r;
    for (int i = 0; i < 8; ++i) r.lane[i] = static_cast<float>(x.lane[i]);
    simde__m256 v;
    Put(&v, r);
    return v;
}
inline simde__m512 MaskzLoaduPs(simde__mmask16 k, const void* p) {
    F16 r;
    const float* f = static_cast<const float*>(p);
    for (int i = 0; i < 16; ++i)
        if (On(k, i)) std::memcpy(&r.lane[i], f + i, sizeof(float));
    simde__m512 v;
    Put(&v, r);
    return v;
}
inline void MaskStoreuPs(void* p, simde__mmask16 k, simde__m512 a) {
    const F16 x = Get<F16>(&a);
    float* f = static_cast<float*>(p);
    for (int i = 0; i < 16; ++i)
        if (On(k, i)) std::memcpy(f + i, &x.lane[i], sizeof(float));
}
inline simde__m512 MaskI32GatherPs(simde__m512 src, simde__mmask16 k, simde__m512i index, const void* base, int scale) {
    F16 r = Get<F16>(&src);
    const I32x16 at = Get<I32x16>(&index);
    const char* b = static_cast<const char*>(base);
    for (int i = 0; i < 16; ++i)
        if (On(k, i)) std::memcpy(&r.lane[i], b + static_cast<int64_t>(at.lane[i]) * scale, sizeof(float));
    simde__m512 v;
    Put(&v, r);
    return v;
}
inline simde__m256 MaskI64GatherPs(simde__m256 src, simde__mmask8 k, simde__m512i index, const void* base, int scale) {
    F8 r = Get<F8>(&src);
    const I64x8 at = Get<I64x8>(&index);
    const char* b = static_cast<const char*>(base);
    for (int i = 0; i < 8; ++i)
        if (On(k, i)) std::memcpy(&r.lane[i], b + at.lane[i] * scale, sizeof(float));
    simde__m256 v;
    Put(&v, r);
    return v;
}
inline simde__m256 MmaskI32GatherPs256(simde__m256 src, simde__mmask8 k, simde__m256i index, const void* base,
                                       int scale) {
    F8 r = Get<F8>(&src);
    const I32x8 at = Get<I32x8>(&index);
    const char* b = static_cast<const char*>(base);
    for (int i = 0; i < 8; ++i)
        if (On(k, i)) std::memcpy(&r.lane[i], b + static_cast<int64_t>(at.lane[i]) * scale, sizeof(float));
    simde__m256 v;
    Put(&v, r);
    return v;
}
inline simde__m512 MaskzRcp14Ps(simde__mmask16 k, simde__m512 a) {
    // The processor's estimate is within 2^-14 of 1/x; the exact quotient is
    // one such estimate (the builds refine it by a Newton step).
    const F16 x = Get<F16>(&a);
    F16 r;
    for (int i = 0; i < 16; ++i) r.lane[i] = On(k, i) ? 1.0f / x.lane[i] : 0.0f;
    simde__m512 v;
    Put(&v, r);
    return v;
}
inline simde__m256 MaskzExtractF32x8Ps(simde__mmask8 k, simde__m512 a, int high) {
    const F16 x = Get<F16>(&a);
    F8 r;
    for (int i = 0; i < 8; ++i) r.lane[i] = On(k, i) ? x.lane[(high & 1) * 8 + i] : 0.0f;
    simde__m256 v;
    Put(&v, r);
    return v;
}
// The processor's float to int32 conversions: a NaN or a value out of range
// gives the "integer indefinite" 0x80000000.
inline int32_t ToInt32(double v) {
    if (!(v >= -2147483648.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}
inline simde__m512i MaskzCvtpsEpi32(simde__mmask16 k, simde__m512 a) {
    const F16 x = Get<F16>(&a);
    I32x16 r;
    for (int i = 0; i < 16; ++i) r.lane[i] = On(k, i) ? ToInt32(std::nearbyint(double(x.lane[i]))) : 0;
    simde__m512i v;
    Put(&v, r);
    return v;
}
inline simde__m512i MaskzCvttpsEpi32(simde__mmask16 k, simde__m512 a) {
    const F16 x = Get<F16>(&a);
    I32x16 r;
    for (int i = 0; i < 16; ++i) r.lane[i] = On(k, i) ? ToInt32(std::trunc(double(x.lane[i]))) : 0;
    simde__m512i v;
    Put(&v, r);
    return v;
}
inline simde__m512i MaskzSlliEpi32(simde__mmask16 k, simde__m512i a, unsigned shift) {
    const I32x16 x = Get<I32x16>(&a);
    I32x16 r;
    for (int i = 0; i < 16; ++i)
        r.lane[i] = On(k, i) && shift < 32 ? static_cast<int32_t>(static_cast<uint32_t>(x.lane[i]) << shift) : 0;
    simde__m512i v;
    Put(&v, r);
    return v;
}
inline simde__m512d MaskzCvtepu32Pd(simde__mmask8 k, simde__m256i a) {
    const U32x8 x = Get<U32x8>(&a);
    D8 r;
    for (int i = 0; i < 8; ++i) r.lane[i] = On(k, i) ? static_cast<double>(x.lane[i]) : 0.0;
    simde__m512d v;
    Put(&v, r);
    return v;
}
inline simde__m256i MaskzExtractI32x8Epi32(simde__mmask8 k, simde__m512i a, int high) {
    const I32x16 x = Get<I32x16>(&a);
    I32x8 r;
    for (int i = 0; i < 8; ++i) r.lane[i] = On(k, i) ? x.lane[(high & 1) * 8 + i] : 0;
    simde__m256i v;
    Put(&v, r);
    return v;
}
inline simde__m512d MaskzCvtepi32Pd(simde__mmask8 k, simde__m256i a) {
    const I32x8 x = Get<I32x8>(&a);
    D8 r;
    for (int i = 0; i < 8; ++i) r.lane[i] = On(k, i) ? static_cast<double>(x.lane[i]) : 0.0;
    simde__m512d v;
    Put(&v, r);
    return v;
}
inline simde__m512 MaskzCvtepi32Ps(simde__mmask16 k, simde__m512i a) {
    const I32x16 x = Get<I32x16>(&a);
    F16 r;
    for (int i = 0; i < 16; ++i) r.lane[i] = On(k, i) ? static_cast<float>(x.lane[i]) : 0.0f;
    simde__m512 v;
    Put(&v, r);
    return v;
}
inline simde__m256i MaskzCvttpdEpi32(simde__mmask8 k, simde__m512d a) {
    const D8 x = Get<D8>(&a);
    I32x8 r;
    for (int i = 0; i < 8; ++i) r.lane[i] = On(k, i) ? ToInt32(std::trunc(x.lane[i])) : 0;
    simde__m256i v;
    Put(&v, r);
    return v;
}
inline simde__m512 MaskzSqrtPs(simde__mmask16 k, simde__m512 a) {
    const F16 x = Get<F16>(&a);
    F16 r;
    for (int i = 0; i < 16; ++i) r.lane[i] = On(k, i) ? std::sqrt(x.lane[i]) : 0.0f;
    simde__m512 v;
    Put(&v, r);
    return v;
}
inline simde__m512i MaskzSraiEpi32(simde__mmask16 k, simde__m512i a, unsigned shift) {
    const I32x16 x = Get<I32x16>(&a);
    I32x16 r;
    const unsigned s = shift > 31 ? 31 : shift;
    for (int i = 0; i < 16; ++i) r.lane[i] = On(k, i) ? (x.lane[i] >> s) : 0;
    simde__m512i v;
    Put(&v, r);
    return v;
}
inline simde__m512i MaskzSrliEpi32(simde__mmask16 k, simde__m512i a, unsigned shift) {
    const I32x16 x = Get<I32x16>(&a);
    I32x16 r;
    for (int i = 0; i < 16; ++i)
        r.lane[i] = On(k, i) && shift < 32 ? static_cast<int32_t>(static_cast<uint32_t>(x.lane[i]) >> shift) : 0;
    simde__m512i v;
    Put(&v, r);
    return v;
}
inline simde__mmask16 Cvtu32Mask16(unsigned bits) { return static_cast<simde__mmask16>(bits); }
// Lane products modulo 2^32 and 2^64, as the processor's (SIMDe's forms
// multiply signed integers, whose overflow the sanitizer build reports).
inline simde__m512i MulloEpi32(simde__m512i a, simde__m512i b) {
    const I32x16 x = Get<I32x16>(&a), y = Get<I32x16>(&b);
    I32x16 r;
    for (int i = 0; i < 16; ++i)
        r.lane[i] = static_cast<int32_t>(static_cast<uint32_t>(x.lane[i]) * static_cast<uint32_t>(y.lane[i]));
    simde__m512i v;
    Put(&v, r);
    return v;
}
inline simde__m512i MulloEpi64(simde__m512i a, simde__m512i b) {
    const I64x8 x = Get<I64x8>(&a), y = Get<I64x8>(&b);
    I64x8 r;
    for (int i = 0; i < 8; ++i)
        r.lane[i] = static_cast<int64_t>(static_cast<uint64_t>(x.lane[i]) * static_cast<uint64_t>(y.lane[i]));
    simde__m512i v;
    Put(&v, r);
    return v;
}
inline simde__m512 InsertF32x8(simde__m512 a, simde__m256 b, int high) {
    F16 r = Get<F16>(&a);
    const F8 x = Get<F8>(&b);
    for (int i = 0; i < 8; ++i) r.lane[(high & 1) * 8 + i] = x.lane[i];
    simde__m512 v;
    Put(&v, r);
    return v;
}
inline simde__m512 MaskzInsertF32x8(simde__mmask16 k, simde__m512 a, simde__m256 b, int high) {
    const simde__m512 inserted = InsertF32x8(a, b, high);
    F16 r = Get<F16>(&inserted);
    for (int i = 0; i < 16; ++i)
        if (!On(k, i)) r.lane[i] = 0.0f;
    simde__m512 v;
    Put(&v, r);
    return v;
}

}  // namespace avx512emulation

// Each name the build files call, bound to the form above (the compiler's
// or SIMDe's macro of that name first taken away).
#undef _mm512_maskz_roundscale_ps
#define _mm512_maskz_roundscale_ps avx512emulation::MaskzRoundscalePs
#undef _mm512_maskz_roundscale_pd
#define _mm512_maskz_roundscale_pd avx512emulation::MaskzRoundscalePd
#undef _mm512_maskz_insertf32x8
#define _mm512_maskz_insertf32x8 avx512emulation::MaskzInsertF32x8
#undef _mm512_insertf32x8
#define _mm512_insertf32x8 avx512emulation::InsertF32x8
#undef _mm512_maskz_sqrt_pd
#define _mm512_maskz_sqrt_pd avx512emulation::MaskzSqrtPd
#undef _mm512_maskz_cvtps_pd
#define _mm512_maskz_cvtps_pd avx512emulation::MaskzCvtpsPd
#undef _mm512_maskz_cvtpd_ps
#define _mm512_maskz_cvtpd_ps avx512emulation::MaskzCvtpdPs
#undef _mm512_maskz_srai_epi64
#define _mm512_maskz_srai_epi64 avx512emulation::MaskzSraiEpi64
#undef _mm512_maskz_cvtepi64_epi32
#define _mm512_maskz_cvtepi64_epi32 avx512emulation::MaskzCvtepi64Epi32
#undef _mm256_cvtepu32_ps
#define _mm256_cvtepu32_ps avx512emulation::Cvtepu32Ps
#undef _mm512_maskz_loadu_ps
#define _mm512_maskz_loadu_ps avx512emulation::MaskzLoaduPs
#undef _mm512_mask_storeu_ps
#define _mm512_mask_storeu_ps avx512emulation::MaskStoreuPs
#undef _mm512_mask_i32gather_ps
#define _mm512_mask_i32gather_ps avx512emulation::MaskI32GatherPs
#undef _mm512_mask_i64gather_ps
#define _mm512_mask_i64gather_ps avx512emulation::MaskI64GatherPs
#undef _mm256_mmask_i32gather_ps
#define _mm256_mmask_i32gather_ps avx512emulation::MmaskI32GatherPs256
#undef _mm512_maskz_rcp14_ps
#define _mm512_maskz_rcp14_ps avx512emulation::MaskzRcp14Ps
#undef _mm512_maskz_extractf32x8_ps
#define _mm512_maskz_extractf32x8_ps avx512emulation::MaskzExtractF32x8Ps
#undef _mm512_maskz_cvtps_epi32
#define _mm512_maskz_cvtps_epi32 avx512emulation::MaskzCvtpsEpi32
#undef _mm512_maskz_cvttps_epi32
#define _mm512_maskz_cvttps_epi32 avx512emulation::MaskzCvttpsEpi32
#undef _mm512_maskz_slli_epi32
#define _mm512_maskz_slli_epi32 avx512emulation::MaskzSlliEpi32
#undef _mm512_maskz_cvtepu32_pd
#define _mm512_maskz_cvtepu32_pd avx512emulation::MaskzCvtepu32Pd
#undef _mm512_maskz_extracti32x8_epi32
#define _mm512_maskz_extracti32x8_epi32 avx512emulation::MaskzExtractI32x8Epi32
#undef _mm512_maskz_cvtepi32_pd
#define _mm512_maskz_cvtepi32_pd avx512emulation::MaskzCvtepi32Pd
#undef _mm512_maskz_cvtepi32_ps
#define _mm512_maskz_cvtepi32_ps avx512emulation::MaskzCvtepi32Ps
#undef _mm512_maskz_cvttpd_epi32
#define _mm512_maskz_cvttpd_epi32 avx512emulation::MaskzCvttpdEpi32
#undef _mm512_maskz_sqrt_ps
#define _mm512_maskz_sqrt_ps avx512emulation::MaskzSqrtPs
#undef _mm512_maskz_srai_epi32
#define _mm512_maskz_srai_epi32 avx512emulation::MaskzSraiEpi32
#undef _mm512_maskz_srli_epi32
#define _mm512_maskz_srli_epi32 avx512emulation::MaskzSrliEpi32
#undef _cvtu32_mask16
#define _cvtu32_mask16 avx512emulation::Cvtu32Mask16
#undef _mm512_mullo_epi32
#define _mm512_mullo_epi32 avx512emulation::MulloEpi32
#undef _mm512_mullo_epi64
#define _mm512_mullo_epi64 avx512emulation::MulloEpi64
