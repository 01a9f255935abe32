#pragma once
// A popup menu of list items shown at the mouse: ShowModal returns 1 when an
// entry was chosen and 2 otherwise, and the menu keeps the chosen entry's
// value (-1 when none was chosen).
//
// Until menus are drawn as windows of their own, the choice goes through a
// chooser that the process installs; without one (headless) no entry is
// chosen.
#include "core/text/KString.h"

#include <cstdint>
#include <vector>

class KControl;

struct KListItem {
    KString caption;
    KString description;
    int32_t icon = 0;  // standard icon number
    int32_t value = 0;
};

class KPopupMenu {
public:
    explicit KPopupMenu(KControl* parent) : parent_(parent) {}

    void Add(const KListItem& item) { items_.push_back(item); }
    const std::vector<KListItem>& Items() const { return items_; }
    KControl* GetParent() const { return parent_; }

    int32_t ShowModal();
    int32_t GetChosenValue() const { return chosen_; }

    // Returns the index of the chosen item, or -1 (nullptr restores the
    // headless chooser, which chooses nothing); returns the previous one.
    using Chooser = int32_t (*)(const KPopupMenu& menu);
    static Chooser SetChooser(Chooser chooser);

private:
    KControl* parent_;
    std::vector<KListItem> items_;
    int32_t chosen_ = -1;
};
