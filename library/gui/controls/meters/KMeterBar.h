#pragma once
// A bar of a KMeterControl: its values live in the plug-in code that
// measures them; the meter asks each enabled bar to refresh its low and high
// values from their sources, then to paint itself through the meter's
// PaintRange.
#include "gui/drawing/colors/KColor.h"

#include <cstdint>

class KDrawer;
class KMeterControl;

// A bar value: its own storage, or a double elsewhere it reads.
class KMeterBarSource {
public:
    double Get() const { return bound_ != nullptr ? *bound_ : own_; }
    void Set(double value) { own_ = value; }
    // Reads *value from now on (null: the own storage again).
    void Bind(const double* value) { bound_ = value; }

private:
    double own_ = 0.0;
    const double* bound_ = nullptr;
};

class KMeterBar {
public:
    virtual ~KMeterBar() = default;
    virtual void Paint(KMeterControl& meter, KDrawer& drawer) = 0;
    // The low and high values from their sources.
    virtual void Refresh() {
        low = lowSource.Get();
        high = highSource.Get();
    }

    bool enabled = true;
    double low = 0.0;
    double high = 0.0;
    KMeterBarSource lowSource;
    KMeterBarSource highSource;
};

// A bar in Pieces colours: piece k runs from threshold k - 1 to threshold k
// (the range's ends outside), each in the colour of its index, its override
// taking the place of the style colour when its alpha is not 0.
template <int32_t Pieces>
class KSteppedMeterBar : public KMeterBar {
public:
    void Paint(KMeterControl& meter, KDrawer& drawer) override;

    int32_t colorIndex[Pieces];
    uint32_t colorOverride[Pieces];
    double threshold[Pieces - 1];
};

// Two colours split at 0.5 (colour 1 below, colour 2 above).
class KTwoLevelMeterBar : public KSteppedMeterBar<2> {
public:
    KTwoLevelMeterBar();
};

// Three colours split at 1/3 and 2/3 (colour 1, 1, 2).
class KThreeLevelMeterBar : public KSteppedMeterBar<3> {
public:
    KThreeLevelMeterBar();
};
