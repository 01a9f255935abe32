#pragma once
// One first- or second-order IIR filter section with double-precision
// coefficients, and the cached forms the IIR section kernels derive from it.
//
// The record lives here, beside the kernels, because the kernels read its
// fields and build its caches; the design functions (Design, DesignCookbook)
// are compiled into the dsp library.
//
// The running state is not part of the section: every user keeps, per section
// and channel, four doubles in the order y[n-1], x[n-1], y[n-2], x[n-2].
#include <cstddef>
#include <cstdint>

#include "dsp/simd/filters/KBiquadPairState.h"

#include <memory>

class KBiquadFilter {
public:
    KBiquadFilter() = default;
    ~KBiquadFilter();

    // Copies take the design and coefficients; the caches (block matrix,
    // pair state) belong to one record and are rebuilt lazily for the copy.
    KBiquadFilter(const KBiquadFilter& other);
    KBiquadFilter& operator=(const KBiquadFilter& other);

    // Designs the section. Types 0 to 15 (see KBiquadFilterTypeName); any other
    // code throws KException "Invalid filter type." (code 2) after storing the
    // design parameters and setting the changed byte, keeping the previous
    // coefficients.
    void Design(int type, double gainDb, double frequencyHz, double sampleRateHz, double q);

    // The second-order designs (types 0 to 5 and 8 to 10) from the cached
    // cosW0 and alpha, with A = 10^(gain/40). Cheap enough to call per sample
    // for gain-only redesigns.
    void DesignCookbook(double a);

    // The fourth-order pair state of this section followed by `other`, created
    // (with both state records zeroed) or refreshed when either section
    // changed. Either state may be null. Used by the cascade kernels; the first
    // call allocates the pair state, so an owner that runs pairs calls it once
    // in its set-up to keep that allocation off the audio thread.
    KBiquadPairState* PrepareSectionPair(KBiquadFilter* other, double* stateA, double* stateB);

    // Address of the 32-byte-aligned 24-double block matrix inside blockArea.
    double* BlockMatrixStorage();

    // Fields in record order.
    double gain = 0.0;        // dB; written only by the second-order designs
    double frequency = 0.0;   // Hz
    double sampleRate = 0.0;  // Hz
    double q = 0.0;
    // C0..C4 = b0, -a1, b1, -a2, b2, each over a0:
    // y[n] = C0 x[n] + C2 x[n-1] + C4 x[n-2] + C1 y[n-1] + C3 y[n-2]
    double c[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    std::uint8_t changed = 0;      // set by every design, cleared by IirSection07
    std::uint8_t pairAllowed = 0;  // on a cascade's first section: may run in pairs
    std::uint32_t type = 0;
    double cosW0 = 0.0;
    double alpha = 0.0;  // sin(w0) / (2 Q)
    double w0 = 0.0;     // 2 pi frequency / sampleRate
    alignas(8) unsigned char blockArea[24 * sizeof(double) + 32] = {};
    double* blockMatrix = nullptr;                // inside blockArea; null until built
    std::unique_ptr<KBiquadPairState> pairState;  // null until first needed

private:
    void CopyDesignFrom(const KBiquadFilter& other);
};

// Section state record: four doubles per section and channel.
constexpr int kBiquadStateSize = 4;

// The stored name of a type code ("Peak" ... "AllPass"); empty for 12 to 15
// and for codes outside 0 to 15.
const char* KBiquadFilterTypeName(int type);
