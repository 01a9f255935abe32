#include "dsp/eq/band/KEqBandTypes.h"

namespace {
const char* const kCompressor[15] = {"Peak",        "PeakAnalog", "BandShelfHO", "BandShelfOrderHO", "LowShelfHO",
                                     "HighShelfHO", "LowShelf",   "HighShelf",   "LowSlope",         "HighSlope",
                                     "BandPass",    "Notch",      "LowPass",     "HighPass",         "AllPass"};
const char* const kSideChain[10] = {"Peak",     "PeakAnalog", "LowShelf",  "HighShelf", "LowPass",
                                    "HighPass", "LowPass6",   "HighPass6", "BandPass",  "Notch"};
constexpr int32_t kDesignOfType[15] = {0, 1, 2, 3, 4, 5, 11, 12, 6, 7, 15, 16, 13, 14, 17};
}  // namespace

const KKeywordTable<15>& CompressorEqTypeNames() {
    static const KKeywordTable<15> table(kCompressor);
    return table;
}

const KKeywordTable<10>& SideChainEqTypeNames() {
    static const KKeywordTable<10> table(kSideChain);
    return table;
}

const char* const* EqTypeItems(KEqVariant variant) {
    return variant == KEqVariant::Compressor ? kCompressor : kSideChain;
}

int32_t EqTypeCount(KEqVariant variant) { return variant == KEqVariant::Compressor ? 15 : 10; }

int32_t CompressorDesignType(int32_t bandType) { return bandType >= 0 && bandType < 15 ? kDesignOfType[bandType] : 0; }
