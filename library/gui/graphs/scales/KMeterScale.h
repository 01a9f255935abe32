#pragma once
// KMeterScale: the level axis of a meter, one of nine standard axes (type 1
// to 9; any other type shows no axis). Each type's scale is built the first
// time it is laid out and kept until the meter scale goes.
//
//   1  0% .. 100%            4  -48 .. 48 dB (period 6)   7  -18 .. 9 LU (3)
//   2  -100% .. 100%         5  -80 .. 0 dB (period 10)   8  -36 .. 18 LU (6)
//   3  silence, -120 .. 0 dB 6  -40 .. 0 dB (period 10)   9  -54 .. 27 LU (9)
#include "gui/graphs/scales/KScale.h"

#include <array>
#include <memory>

class KMeterScale : public KScale {
public:
    static constexpr int32_t kTypeCount = 9;

    KMeterScale() = default;

    int32_t GetType() const { return type_; }
    void SetType(int32_t type) { type_ = type; }

    // False, doing nothing, for a type outside 1..9.
    bool Layout(KDrawer& drawer, const KRect& axis, int32_t orientation, KScaleLayout& result,
                const KScaleLabelStyle& style, double viewStart, double viewEnd, int64_t colour) override;

    // The scale of the current type, built now when missing; null for none.
    KScale* CurrentScale();

private:
    int32_t type_ = 0;
    std::array<std::unique_ptr<KScale>, kTypeCount> scales_;
};
