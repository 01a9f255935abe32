#include "plugin/base/KOversamplingList.h"

namespace {

const int32_t kFactors[kOversamplingItemCount] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 32, 64, 128, 256, 512, 1024};
const char* const kTexts[kOversamplingItemCount] = {"1x",  "2x",  "3x",  "4x",   "5x",   "6x",   "7x",   "8x",
                                                    "16x", "32x", "64x", "128x", "256x", "512x", "1024x"};

int32_t Clamp(int32_t item) {
    return item < 0 ? 0 : (item >= kOversamplingItemCount ? kOversamplingItemCount - 1 : item);
}

}  // namespace

int32_t OversamplingFactorOfItem(int32_t item) { return kFactors[Clamp(item)]; }

const char* OversamplingItemText(int32_t item) { return kTexts[Clamp(item)]; }

const char* const* OversamplingItemTexts() { return kTexts; }

int32_t OversamplingItemForFactor(int32_t factor) {
    if (factor <= 1 || factor > 1024) return 0;
    for (int32_t item = 1; item < kOversamplingItemCount; ++item) {
        if (factor <= kFactors[item]) return item;
    }
    return 0;
}
