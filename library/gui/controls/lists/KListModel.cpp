#include "gui/controls/lists/KListModel.h"

int32_t KListModel::IndexOf(const KListItemInterface* item) const {
    for (int32_t i = 0; i < GetCount(); ++i)
        if (GetItem(i) == item) return i;
    return -1;
}

KListItemModel::~KListItemModel() { Clear(); }

void KListItemModel::Clear() {
    if (ownsItems_)
        for (KListItem* item : items_) delete item;
    items_.clear();
}

KListItemInterface* KListItemModel::GetItem(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return items_[static_cast<size_t>(index)];
}

KListItem* KListItemModel::Add(KListItem* item) {
    items_.push_back(item);
    return item;
}

KItemInterfaceModel::~KItemInterfaceModel() {
    if (ownsItems_)
        for (KListItemInterface* item : items_) delete item;
}

KListItemInterface* KItemInterfaceModel::GetItem(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return items_[static_cast<size_t>(index)];
}

KListItemInterface* KItemInterfaceModel::Add(KListItemInterface* item) {
    items_.push_back(item);
    return item;
}
