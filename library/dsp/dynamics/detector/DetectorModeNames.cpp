#include "dsp/dynamics/detector/DetectorModeNames.h"

namespace {
const char* const kReleaseTimeModes[6] = {"Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto"};
const char* const kStepModes[8] = {"Slowest", "Slow",    "Medium", "Fast",
                                   "Fastest", "Extreme", "Custom", "Custom (logarithmic)"};
}  // namespace

const KKeywordTable<6>& ReleaseTimeModeNames() {
    static const KKeywordTable<6> table(kReleaseTimeModes);
    return table;
}

const KKeywordTable<8>& DetectorStepModeNames() {
    static const KKeywordTable<8> table(kStepModes);
    return table;
}
