#pragma once
// KMeterControl: the bar meter. Bars drawn from a low to a high value over a
// fixed range, horizontally or vertically, as a solid block, as thin lines
// or as LED-like segments, with an optional caption button. The bars belong
// to their owner (the code that measures the levels), which appends them.
#include "core/events/KEvent.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KControlEvents.h"

#include <vector>

class KButton;
class KMeterBar;

class KMeterControl : public KControl {
public:
    // The style metrics a meter reads.
    static constexpr int32_t kLineSizeMetric = 29;         // "BarMeterLineSize"
    static constexpr int32_t kAlphaMetric = 30;            // "BarMeterAlpha"
    static constexpr int32_t kBackgroundAlphaMetric = 31;  // "BarMeterBackgroundAlpha"

    // With a caption: a button "text" beside (captionAtSide, captionWidth
    // wide) or under the meter (captionHeight high) in the font of
    // captionFont; its click raises ClickEvent.
    KMeterControl(KControl* parent, const KString& name, bool hasCaption = false, bool captionAtSide = false,
                  int32_t captionFont = 3, int32_t captionWidth = 40, int32_t captionHeight = 16);

    void GetContentSize(KSize& size) override { size = KSize{10, 10}; }
    uint8_t GetResizableFlags() override { return 3; }
    void PaintContent(KDrawer& drawer) override;

    // Paints the interval from .. to of the range; scales colour's alpha in
    // place by the style's bar alpha. Nothing for an empty interval, one
    // outside the range, or a range without extent.
    void PaintRange(KDrawer& drawer, double from, double to, KColor& colour);
    // The colour of a bar's index (1: the style's bar-meter colour for this
    // meter, when the style has one), replaced by the override's red, green and blue when its alpha
    // is not 0.
    KColor BarColor(KDrawer& drawer, int32_t index, uint32_t colorOverride);

    void AddBar(KMeterBar* bar) { bars_.push_back(bar); }
    const std::vector<KMeterBar*>& Bars() const { return bars_; }
    void SetRange(double minimum, double maximum) {
        minimum_ = minimum;
        maximum_ = maximum;
    }
    double GetMinimum() const { return minimum_; }
    double GetMaximum() const { return maximum_; }
    // In style units; 0 or less: the style's "BarMeterLineSize".
    void SetLineSize(int32_t units) { lineSize_ = units; }
    // 0 automatic (horizontal when wider than tall), 1 horizontal, else vertical.
    void SetOrientation(int32_t orientation) { orientation_ = orientation; }
    KButton* GetCaption() const { return caption_; }

    KEvent<KMouseEventArgs> ClickEvent;

private:
    void OnCaptionClick(const KMouseEventArgs& args);

    KButton* caption_ = nullptr;
    std::vector<KMeterBar*> bars_;
    double minimum_ = 0.0;
    double maximum_ = 1.0;
    int32_t lineSize_ = 0;
    int32_t orientation_ = 0;
};
