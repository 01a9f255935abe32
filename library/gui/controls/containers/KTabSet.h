#pragma once
// KTabSet: a row of tabs along the top of the control, each with a label and
// an optional page control; the selected tab's page is shown, the others'
// hidden. A click on a tab selects it; a change of the selection made by the
// user posts SelectEvent.
#include "gui/controls/KControl.h"

#include <vector>

struct KTabEntry {
    KTextLabel label;
    KControl* page = nullptr;  // a child of the tab set's parent or of the set; not owned here
};

class KTabSet : public KControl {
public:
    // Bit 0 of flags (kFixedSize) keeps the set at its size: it then reports
    // no direction it could grow in, else both.
    static constexpr uint32_t kFixedSize = 1;
    KTabSet(KControl* parent, const KString& name, uint32_t flags = 0);
    // Appends a tab; returns its index. The first tab becomes the selected one.
    int32_t AddTab(const KTextLabel& label, KControl* page);
    int32_t GetTabCount() const { return static_cast<int32_t>(tabs_.size()); }
    const KTabEntry& GetTab(int32_t index) const { return tabs_[static_cast<size_t>(index)]; }
    int32_t GetSelectedTab() const { return selected_; }
    // Selects an index in range (others change nothing); with notify SelectEvent is posted.
    void SetSelectedTab(int32_t index, bool notify);
    // The strip's height in pixels and the rectangle of tab i in it (equal shares of the width).
    int32_t GetTabHeight() const { return tabHeight_; }
    void SetTabHeight(int32_t height) { tabHeight_ = height < 1 ? 1 : height; }
    KRect GetTabRect(int32_t index) const;
    int32_t HitTestTab(KPoint point) const;

    int32_t OnEvent(KInputEvent& event) override;
    void PaintContent(KDrawer& drawer) override;
    uint8_t GetResizableFlags() override;

    KEvent<KControlEventArgs> SelectEvent;

private:
    void ShowSelectedPage();
    std::vector<KTabEntry> tabs_;
    int32_t selected_ = -1;
    uint32_t flags_ = 0;
    int32_t tabHeight_ = 24;
};
