#pragma once
// KScrollerContainer: shows a larger content area through a smaller one.
// Its owner places the content in the inner container "ScrollerContainer";
// the scroll bars "hscrollbar" (bottom edge) and "vscrollbar" (right edge)
// move the inner container by its content offset. Without scrolling the
// inner container simply fills the client area.
#include "gui/controls/KControl.h"

#include <cstdint>

class KScrollBar;

class KScrollerContainer : public KControl {
public:
    static constexpr uint8_t kScrollHorizontal = 0x01;
    static constexpr uint8_t kScrollVertical = 0x02;
    static constexpr uint8_t kScrollingOn = 0x01;
    static constexpr uint8_t kRemeasureAfterWidth = 0x02;
    static constexpr uint8_t kWheelWithoutModifier = 0x04;

    KScrollerContainer(KControl* parent, const KString& name, uint8_t scrollMode, int32_t controlType);

    KControl* GetInner() const { return inner_; }
    KScrollBar* GetHorizontalBar() const { return horizontal_; }
    KScrollBar* GetVerticalBar() const { return vertical_; }
    uint8_t GetFlags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }

    void ReadProperties(KXmlNode& node) override;
    void GetContentSize(KSize& size) override;
    void UpdateRectangles() override;
    int32_t OnEvent(KInputEvent& event) override;

private:
    bool Scrolls(uint8_t direction) const { return (flags_ & kScrollingOn) && (scrollMode_ & direction); }
    void OnBarChanged(const KControlEventArgs& args);
    // One direction: the bar's range and the inner container's offset and extent.
    int32_t ScrollDirection(KScrollBar* bar, bool visible, int32_t free, int32_t content);

    uint8_t scrollMode_;
    KScrollBar* vertical_ = nullptr;
    KScrollBar* horizontal_ = nullptr;
    KControl* inner_ = nullptr;
    uint8_t flags_ = kScrollingOn;
};
