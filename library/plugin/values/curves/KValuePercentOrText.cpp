#include "plugin/values/curves/KValuePercentOrText.h"

KValuePercentOrText::KValuePercentOrText(double min, double max, const KString& text)
    : KValueOffAtEnd<KValuePercent, KValueEnd::Min>(0.0, min, max) {
    SetEndText(text);
    if (max != min) SetCentre(min / (min - max));
}
