#include "gui/controls/lists/KListItem.h"

#include "gui/controls/menus/KMenuRowContent.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/controls/menus/KRowMarkup.h"
#include "gui/drawing/bitmaps/KImageBase.h"

KListItemInterface::~KListItemInterface() { DeleteSubmenu(); }

uint8_t KListItemInterface::GetState() const {
    uint8_t state = static_cast<uint8_t>(checkState_ & kStateChecked);
    if (enabled_) state |= kStateEnabled;
    if (selected_) state |= kStateSelected;
    if (open_) state |= kStateOpen;
    if (hasCheckBox_) state |= kStateHasCheckBox;
    return state;
}

int32_t KListItemInterface::Measure(KDrawer& drawer) const {
    const KTextLabelData* data = label_.Data();
    if (!data) return 0;
    int32_t width = 0, height = 0;
    data->GetSize(drawer, width, height);
    return width;
}

void KListItemInterface::SetSubmenu(KPopupMenu* submenu, bool owned) {
    if (submenu != submenu_) DeleteSubmenu();
    submenu_ = submenu;
    ownsSubmenu_ = owned ? 1 : 0;
}

void KListItemInterface::DeleteSubmenu() {
    KPopupMenu* submenu = submenu_;
    submenu_ = nullptr;
    if (ownsSubmenu_) delete submenu;
    ownsSubmenu_ = 0;
}

KListItem::KListItem(const KString& caption, const KString& description, int32_t icon, int64_t value) {
    KTextLabelData& data = label_.Edit();
    data.SetText(BuildMenuRowMarkup(caption, description, icon));
    data.contentFlags |= KTextLabelData::kRichText;
    data.SetDrawable(std::make_unique<KMenuRowContent>(caption, description, icon));
    data.SetBorders(0, 0);
    value_ = value;
}

KListItem::KListItem(const KTextLabel& label, int64_t value) {
    label_ = label;
    value_ = value;
}

KListItem::~KListItem() {
    DeleteSubmenu();
    for (ImageSlot& slot : images_) {
        slot.owned.reset();
        slot.id = -1;
    }
}
