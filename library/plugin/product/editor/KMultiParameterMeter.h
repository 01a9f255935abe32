#pragma once
// The bar of a "meter" element: it shows its multiparameter's value, rising
// from the meter's low end ("up" meters) or hanging from its high end
// ("down" meters, the editor modes "Meter down" and "Meter down
// horizontal"), in the display's first colour below the middle and its
// second above it.
//
// Threads: the GUI thread only (the value is read when the meter paints).
#include "gui/controls/meters/KMeterBar.h"

#include <cstdint>

class KMultiParameter;

class KMultiParameterMeterBar : public KTwoLevelMeterBar {
public:
    KMultiParameterMeterBar(KMultiParameter& multi, bool down, uint32_t colour1, uint32_t colour2);
    void Refresh() override;
    bool IsDown() const { return down_; }

private:
    KMultiParameter& multi_;
    bool down_;
};
