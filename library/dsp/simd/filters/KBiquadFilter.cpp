#include "dsp/simd/filters/KBiquadFilter.h"

#include <cstring>
#include <new>

#include "dsp/simd/filters/IirSectionKernels.h"

KBiquadFilter::~KBiquadFilter() = default;

KBiquadFilter::KBiquadFilter(const KBiquadFilter& other) { CopyDesignFrom(other); }

KBiquadFilter& KBiquadFilter::operator=(const KBiquadFilter& other) {
    if (this != &other) CopyDesignFrom(other);
    return *this;
}

void KBiquadFilter::CopyDesignFrom(const KBiquadFilter& other) {
    gain = other.gain;
    frequency = other.frequency;
    sampleRate = other.sampleRate;
    q = other.q;
    for (int i = 0; i < 5; ++i) c[i] = other.c[i];
    pairAllowed = other.pairAllowed;
    type = other.type;
    cosW0 = other.cosW0;
    alpha = other.alpha;
    w0 = other.w0;
    // The other record's matrix pointer points into the other record: never
    // take it over. Our own caches are rebuilt on the next kernel call; an
    // existing pair state of ours is kept and only recomputed.
    blockMatrix = nullptr;
    changed = 1;
}

double* KBiquadFilter::BlockMatrixStorage() {
    auto address = reinterpret_cast<std::uintptr_t>(blockArea);
    address = (address + 31u) & ~static_cast<std::uintptr_t>(31u);
    return reinterpret_cast<double*>(address);
}

// Bit for bit, so a NaN coefficient still counts as the same one.
static bool SameSources(const KBiquadPairState& pair, const KBiquadFilter& a, const KBiquadFilter& b) {
    return std::memcmp(pair.sources, a.c, sizeof(a.c)) == 0 && std::memcmp(pair.sources + 5, b.c, sizeof(b.c)) == 0;
}

KBiquadPairState* KBiquadFilter::PrepareSectionPair(KBiquadFilter* other, double* stateA, double* stateB) {
    if (pairState != nullptr && changed == 0 && other->changed == 0 && SameSources(*pairState, *this, *other))
        return pairState.get();
    if (pairState == nullptr) {
        // A zeroed block is a valid pair state, its lock included.
        pairState = std::make_unique<KBiquadPairState>();
        std::memset(static_cast<void*>(pairState.get()), 0, sizeof(KBiquadPairState));
        // The two records take on their fourth-order meaning: start from silence.
        if (stateA != nullptr) std::memset(stateA, 0, kBiquadStateSize * sizeof(double));
        if (stateB != nullptr) std::memset(stateB, 0, kBiquadStateSize * sizeof(double));
    }
    if (blockMatrix == nullptr || changed != 0) SimdKernels::IirSectionBlockMatrix(this);
    if (other->blockMatrix == nullptr || other->changed != 0) SimdKernels::IirSectionBlockMatrix(other);
    SimdKernels::IirPairFromSections(pairState.get(), this, other);
    std::memcpy(pairState->sources, c, sizeof(c));
    std::memcpy(pairState->sources + 5, other->c, sizeof(other->c));
    return pairState.get();
}

const char* KBiquadFilterTypeName(int type) {
    static const char* const kNames[16] = {"Peak",     "PeakAnalog", "LowShelf", "HighShelf", "LowPass", "HighPass",
                                           "LowPass6", "HighPass6",  "BandPass", "Notch",     "AllPass", "AllPass",
                                           "",         "",           "",         ""};
    if (type < 0 || type > 15) return "";
    return kNames[type];
}
