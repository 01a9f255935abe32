#pragma once
// KMenuBar: a horizontal bar of entries, each a text label that either
// opens a popup menu below itself or is an action of its own. A click
// switches menu mode on (a second click off) and opens the entry's menu;
// in menu mode moving over another entry opens that one's menu instead; the
// arrow keys move along the bar. Choosing an action entry, or a row of an
// entry's menu, posts the bar's choose event.
//
// Geometry (a, b, c: style metrics 15, 16, 17; w_i: the entry's label
// width): entry i spans x from X_i to X_i + a + b + w_i - 1, X_0 = the
// client left, X_(i+1) = X_i + a + b + w_i - c, so neighbours overlap by c
// pixels (the left one wins a hit there); its label sits from X_i + a.
#include "gui/controls/KControl.h"

#include <cstdint>
#include <memory>
#include <vector>

class KMenuBar;
class KMenuBarItem;
class KPopupMenu;
class KListItem;

struct KMenuBarItemEventArgs {
    KEventQueue* queue;
    KMenuBarItem* item;
};

// The choose event: the bar, the popup (null for an action entry) and the
// chosen row of the popup or the chosen entry.
struct KMenuBarChooseArgs {
    KEventQueue* queue;
    KMenuBar* bar;
    void* reserved;
    KPopupMenu* popup;
    void* chosen;
};

class KMenuBarItem : public KEventReceiver {
public:
    static constexpr uint8_t kOwnsSubmenu = 0x01;
    static constexpr uint8_t kEnabled = 0x02;

    // submenu: null for an action entry; owned with kOwnsSubmenu.
    KMenuBarItem(const KTextLabel& label, KPopupMenu* submenu, uint8_t flags);
    ~KMenuBarItem() override;

    KTextLabel& Label() { return label_; }
    KPopupMenu* GetSubmenu() const { return submenu_; }
    bool IsEnabled() const { return (flags_ & kEnabled) != 0; }
    void SetEnabled(bool on) { flags_ = static_cast<uint8_t>(on ? flags_ | kEnabled : flags_ & ~kEnabled); }

    int32_t width = 0;
    int32_t height = 0;
    KEvent<KMenuBarItemEventArgs> SelectEvent;

private:
    void OnSubmenuDestroyed(const KControlEventArgs& args);
    KTextLabel label_;
    KPopupMenu* submenu_ = nullptr;
    uint8_t flags_ = 0;
};

class KMenuBar : public KControl {
public:
    KMenuBar(KControl* parent, const KString& name);
    ~KMenuBar() override;

    // Appends an entry (the bar owns it).
    KMenuBarItem* AddItem(std::unique_ptr<KMenuBarItem> item);
    int32_t GetCount() const { return static_cast<int32_t>(entries_.size()); }
    KMenuBarItem* GetItem(int32_t index) const;
    int32_t GetHighlighted() const { return highlighted_; }
    bool IsInMenuMode() const { return menuMode_ != 0; }

    // The entry under a point of the bar, or -1.
    int32_t HitTest(int32_t x, int32_t y) const;
    // Entry i's span in the bar's coordinates.
    KRect GetItemRect(int32_t index) const;
    void Highlight(int32_t index);
    void OpenSubmenu(int32_t index);

    void ReadProperties(KXmlNode& node) override;
    void GetContentSize(KSize& size) override;
    void UpdateRectangles() override;
    void PaintContent(KDrawer& drawer) override;
    int32_t OnEvent(KInputEvent& event) override;
    int32_t GetCursorAt(KPoint point, KCursorImage*& bitmap) override;
    virtual void PaintItem(KDrawer& drawer, int32_t index, const KRect& rect, uint8_t paintState);

    KEvent<KMenuBarChooseArgs> ChooseEvent;

private:
    void MeasureEntries(int32_t limitHeight);
    int32_t Metric(int32_t index) const;
    void PostChoice(KPopupMenu* popup, void* chosen);
    void CloseOpenPopups(int32_t index);

    std::vector<std::unique_ptr<KMenuBarItem>> entries_;
    int32_t highlighted_ = -1;
    uint8_t menuMode_ = 0;
};
