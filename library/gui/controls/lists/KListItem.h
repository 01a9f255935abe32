#pragma once
// The rows that lists, trees and menus read: KListItemInterface is the row
// as the list controls see it (check state, enabled, selected, open, check
// box, the value a menu reports, an optional submenu, the label and the
// select event); KListItem is the plain row of menus and list boxes, whose
// label shows the row markup of an icon, a bold caption and a dimmed
// description.
//
// A row may own its submenu (then it deletes it) and the objects of its
// eight per-paint-state image slots.
#include "core/events/KEvent.h"
#include "core/events/KEventReceiver.h"
#include "gui/drawing/labels/KTextLabel.h"

#include <array>
#include <cstdint>
#include <memory>

class KControl;
class KDrawer;
class KImageBase;
class KListItem;
class KPopupMenu;

// The payload of a row's select event.
struct KListItemEventArgs {
    KEventQueue* queue;
    KListItem* item;
    void* data;
};

class KListItemInterface {
public:
    // State bits reported by GetState.
    static constexpr uint8_t kStateChecked = 0x03;
    static constexpr uint8_t kStateEnabled = 0x04;
    static constexpr uint8_t kStateSelected = 0x08;
    static constexpr uint8_t kStateOpen = 0x10;
    static constexpr uint8_t kStateHasCheckBox = 0x20;

    KListItemInterface() = default;
    virtual ~KListItemInterface();
    KListItemInterface(const KListItemInterface&) = delete;
    KListItemInterface& operator=(const KListItemInterface&) = delete;

    virtual uint8_t GetState() const;
    virtual bool HasCheckBox() const { return hasCheckBox_ != 0; }
    virtual void SetHasCheckBox(bool on) { hasCheckBox_ = on ? 1 : 0; }
    virtual int8_t GetCheckState() const { return checkState_; }
    virtual void SetCheckState(int8_t state) { checkState_ = state; }
    virtual bool IsEnabled() const { return enabled_ != 0; }
    virtual void SetEnabled(bool on) { enabled_ = on ? 1 : 0; }
    virtual bool IsSelected() const { return selected_ != 0; }
    virtual void SetSelected(bool on) { selected_ = on ? 1 : 0; }
    // The label's natural one-line width measured with the drawer.
    virtual int32_t Measure(KDrawer& drawer) const;
    virtual KTextLabel GetLabel() const { return label_; }
    virtual KString GetHelpText() const { return KString(); }
    // Measured for a list: the natural width for width < 1, else the height
    // the label needs at that width. The plain row measures nothing here.
    virtual int32_t MeasureFor(KControl& /*list*/, int32_t /*width*/) { return 0; }
    // The text sorting and searching read (none for the plain row).
    virtual KString GetText() const { return KString(); }
    // Orders of the browser lists (<0, 0, >0); the plain row compares equal.
    virtual int32_t CompareWith(const KListItemInterface& /*other*/) const { return 0; }
    virtual int32_t CompareWithText(const KString& /*text*/) const { return 0; }

    int64_t GetValue() const { return value_; }
    void SetValue(int64_t value) { value_ = value; }
    KPopupMenu* GetSubmenu() const { return submenu_; }
    // With owned set the row deletes the submenu when it dies.
    void SetSubmenu(KPopupMenu* submenu, bool owned);
    KTextLabel& Label() { return label_; }

    // One slot per paint state: an image id (-1 none) and an object the row owns.
    struct ImageSlot {
        int32_t id = -1;
        std::unique_ptr<KImageBase> owned;
    };
    std::array<ImageSlot, 8>& ImageSlots() { return images_; }

protected:
    void DeleteSubmenu();

    int8_t checkState_ = 0;
    uint8_t enabled_ = 1;
    uint8_t selected_ = 0;
    uint8_t open_ = 0;
    uint8_t hasCheckBox_ = 1;
    int64_t value_ = 0;
    KPopupMenu* submenu_ = nullptr;
    uint8_t ownsSubmenu_ = 0;
    KTextLabel label_;
    std::array<ImageSlot, 8> images_;
};

class KListItem : public KEventReceiver, public KListItemInterface {
public:
    // icon: a standard icon number, -1 for none; description may hold markup.
    KListItem(const KString& caption, const KString& description, int32_t icon, int64_t value);
    // A row showing the label as it is (separators, browser rows).
    explicit KListItem(const KTextLabel& label, int64_t value = 0);
    ~KListItem() override;

    // Posted when the row is chosen in a menu.
    KEvent<KListItemEventArgs> SelectEvent;
};
