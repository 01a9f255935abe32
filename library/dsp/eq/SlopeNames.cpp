#include "dsp/eq/SlopeNames.h"

namespace {
const char* const kHighPass[12] = {"Off",   "HP 6",  "HP 12", "HP 24", "HP 36",  "HP 48",
                                   "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
const char* const kLowPass[12] = {"Off",   "LP 6",  "LP 12", "LP 24", "LP 36",  "LP 48",
                                  "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};
}  // namespace

const KKeywordTable<12>& HighPassSlopeNames() {
    static const KKeywordTable<12> table(kHighPass);
    return table;
}

const KKeywordTable<12>& LowPassSlopeNames() {
    static const KKeywordTable<12> table(kLowPass);
    return table;
}
