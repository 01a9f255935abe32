#include "gui/graphs/steps/KStepLevelScale.h"

#include <string>

void KStepLevelScale::SetLevels(int32_t levels) {
    Empty();
    if (levels < 2) return;
    for (int32_t i = 0; i < levels; ++i)
        Append(static_cast<double>(i) / (levels - 1), KString::FromLatin1(std::to_string(i)), 0);
}
