#include "multiband/MultibandKeywords.h"

const KKeywordTable<8>& CrossoverSlopeKeywords() {
    static const KKeywordTable<8> table(kCrossoverSlopeWords);
    return table;
}

const KKeywordTable<14>& CrossoverModeKeywords() {
    static const KKeywordTable<14> table(kCrossoverModeWords);
    return table;
}
