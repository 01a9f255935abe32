#pragma once
// KScale: the label set of one graph axis or meter. Each label has a relative
// position 0..1 along the axis, a text and a level of importance (0 major,
// 1 middle, 2 minor, 3 finest). A scale knows nothing of pixels; Layout
// (KScaleLayout.cpp) places it on an axis rectangle for a given zoom.
//
// Builders empty the list first, so a scale can be rebuilt any number of
// times. BuildUnitLabels holds the lock for its whole run and may rebuild a
// scale that another thread lays out; the other builders append after
// releasing it and belong to the thread that paints.
#include "core/containers/KObjectArray.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/text/strings/KString.h"
#include "gui/drawing/KRect.h"
#include "gui/drawing/labels/KTextLabel.h"

#include <cstdint>

class KDrawer;
class KScaleLayout;

// Doubles closer than this count as equal.
inline constexpr double kScaleTolerance = 1e-10;
// Layout flags of every scale and axis label.
inline constexpr uint8_t kScaleLabelLayoutFlags = 24;

struct KScaleLabel {
    KScaleLabel(double position, const KTextLabel& label, uint8_t level)
        : label(label), position(position), level(level) {}

    KTextLabel label;  // shared with whoever built it
    double pixel = 0.0;
    double position = 0.0;
    double mapped = 0.0;
    int32_t extent = 0;
    KRect area = KRect::Empty();
    uint8_t level = 0;
};

// (A, B, C): labels at multiples of the period get level 0, other multiples
// of A level 1, other multiples of B level 2, the rest level 3; C is the
// distance between consecutive labels.
struct KScaleSteps {
    int32_t major = 1;
    int32_t middle = 1;
    int32_t label = 1;

    friend constexpr bool operator==(const KScaleSteps&, const KScaleSteps&) = default;
};

KScaleSteps ChooseScaleSteps(int32_t period);
// The level of value v in a scale of the given period and steps (truncating
// remainders, so negative values work alike). A period of 0 counts as 1.
uint8_t ScaleLevelOf(int32_t value, int32_t period, const KScaleSteps& steps);

struct KScaleLabelStyle {
    int32_t gap = 0;       // least number of free pixels between written labels
    bool showText = true;  // false: labels measure as 0 pixels
};

class KScale {
public:
    KScale() = default;
    // An empty scale followed by BuildUnitLabels.
    KScale(double minimum, double maximum, int32_t period, const KString& unit);
    virtual ~KScale() = default;
    KScale(const KScale&) = delete;
    KScale& operator=(const KScale&) = delete;

    // Percent labels ("40%") for first, first + C, ... up to last.
    void BuildIntegerLabels(int32_t first, int32_t last, int32_t period);
    // Plain integer labels from first to last inclusive.
    void BuildCountLabels(int32_t first, int32_t last, int32_t period);
    // Plain integer labels from first up to end (exclusive), then an empty
    // closing label at position 1.
    void BuildCellLabels(int32_t first, int32_t end, int32_t period);
    // Integer labels followed by " " and the unit; nothing unless
    // minimum < maximum - 1e-10.
    void BuildUnitLabels(double minimum, double maximum, int32_t period, const KString& unit);
    // Time labels in whole milliseconds; axisEnd of kNoAxisEnd means none.
    static constexpr double kNoAxisEnd = 1.7e308;
    void BuildTimeLabels(double start, double end, double period, double axisEnd = kNoAxisEnd);

    // Places the labels on an axis (orientation 1 horizontal, else vertical)
    // for the visible part viewStart..viewEnd of 0..1, appending to result.
    // colour: 0xAARRGGBB that recolours the labels for good, or -1 to keep
    // theirs. False when the view is narrower than 0.2 and at most three
    // labels lie in it: the caller then draws evenly spaced labels.
    virtual bool Layout(KDrawer& drawer, const KRect& axis, int32_t orientation, KScaleLayout& result,
                        const KScaleLabelStyle& style, double viewStart, double viewEnd, int64_t colour);

    int32_t Count() const { return labels_.Count(); }
    const KScaleLabel& Label(int32_t index) const { return *labels_[index]; }

protected:
    // Appends a label with the scale's layout flags.
    void Append(double position, const KString& text, uint8_t level);
    // Deletes every label under the lock.
    void Empty();
    void BuildIntegerRun(int32_t first, int32_t last, int32_t period, bool percent);

    KCriticalSectionLock lock_;
    KObjectArray<KScaleLabel> labels_;
};

// "silence" at 0, then one label per dB from -120 dB up to the top, the top
// at position 1, linear in the square root of the amplitude.
class KDecibelScale : public KScale {
public:
    explicit KDecibelScale(int32_t top);
};

// Logarithmic frequency labels ("20" .. "1k" .. "20k") from the frequency
// table, between low and high Hz.
class KFrequencyScale : public KScale {
public:
    KFrequencyScale(int32_t low, int32_t high);
};

// Four bars of four beats: "1", "1.2" .. "4.4" and a closing mark.
class KBeatScale : public KScale {
public:
    KBeatScale();
};
