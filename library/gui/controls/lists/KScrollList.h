#pragma once
// KScrollList: the base of the row-based controls (list box, popup menu,
// tree). It owns the vertical scroll bar "VScrollBar" docked at its right
// edge, the selection event and two further events the derived controls
// raise, and the row settings a description may give: "itemchecks",
// "itemheight" (0 automatic) and "minvisiblerows". It paints nothing and
// has no size of its own.
#include "gui/controls/KControl.h"
#include "gui/controls/lists/KScrollBar.h"

#include <cstdint>

class KScrollList : public KControl {
public:
    KScrollList(KControl* parent, const KString& name);

    void ReadProperties(KXmlNode& node) override;
    void GetContentSize(KSize& size) override { size = KSize{0, 0}; }

    KScrollBar* GetScrollBar() const { return scrollBar_; }
    bool ShowsItemChecks() const { return (listFlags_ & kItemChecks) != 0; }
    void SetShowsItemChecks(bool on) { SetListFlag(kItemChecks, on); }
    // Whether the row height is in pixels (else in style units).
    bool IsRowHeightInPixels() const { return (listFlags_ & kRowHeightInPixels) != 0; }
    void SetRowHeightInPixels(bool on) { SetListFlag(kRowHeightInPixels, on); }
    int32_t GetItemHeight() const { return itemHeight_; }
    void SetItemHeight(int32_t height) { itemHeight_ = height; }
    int32_t GetMinVisibleRows() const { return minVisibleRows_; }
    void SetMinVisibleRows(int32_t rows) { minVisibleRows_ = rows; }
    int32_t GetCheckBoxSize() const { return checkBoxSize_; }
    int32_t GetCheckSpacing() const { return checkSpacing_; }

    KEvent<KControlEventArgs> SelectionEvent;
    KEvent<KControlEventArgs> SecondEvent;
    KEvent<KControlEventArgs> ThirdEvent;

protected:
    // The copy's part: its settings, and the copy of the source's scroll bar
    // among the copied children; its events start without handlers.
    KScrollList(const KScrollList& source, KControl* parent);

    static constexpr uint8_t kItemChecks = 0x01;
    static constexpr uint8_t kRowHeightInPixels = 0x02;
    void SetListFlag(uint8_t flag, bool on) {
        listFlags_ = static_cast<uint8_t>(on ? listFlags_ | flag : listFlags_ & ~flag);
    }

    int32_t rowHeightEstimate_ = 0;
    KScrollBar* scrollBar_ = nullptr;
    uint8_t listFlags_ = 0;
    int32_t checkBoxSize_ = 0;
    int32_t checkSpacing_ = 4;
    int32_t minVisibleRows_ = 2;
    int32_t itemHeight_ = 0;
};
