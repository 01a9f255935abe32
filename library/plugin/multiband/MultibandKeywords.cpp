#include "plugin/multiband/MultibandKeywords.h"

namespace {
constexpr const char* kSlopes[] = {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct",
                                   "48dB/oct",  "72dB/oct",  "96dB/oct", "120dB/oct"};
constexpr const char* kModes[] = {"Analog",   "Analog LP",  "Linear-phase", "Hybrid",    "Level",
                                  "Panorama", "Mid/Side",   "Parallel",     "Spectrum",  "Tonal/Transient",
                                  "Serial",   "Reserved 2", "Reserved 3",   "Reserved 4"};
}  // namespace

const KKeywordTable<8>& CrossoverSlopeKeywords() {
    static const KKeywordTable<8> table(kSlopes);
    return table;
}

const KKeywordTable<14>& CrossoverModeKeywords() {
    static const KKeywordTable<14> table(kModes);
    return table;
}
