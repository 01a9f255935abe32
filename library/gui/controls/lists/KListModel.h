#pragma once
// The row models a list control reads: an array of rows in display order,
// owned or only referenced. KListItemModel holds KListItem rows,
// KItemInterfaceModel rows of any KListItemInterface kind (browser lists).
#include "gui/controls/lists/KListItem.h"

#include <cstdint>
#include <vector>

class KListModel {
public:
    explicit KListModel(bool ownsItems) : ownsItems_(ownsItems) {}
    virtual ~KListModel() = default;
    KListModel(const KListModel&) = delete;
    KListModel& operator=(const KListModel&) = delete;

    virtual int32_t GetCount() const = 0;
    // Null for an index outside the rows.
    virtual KListItemInterface* GetItem(int32_t index) const = 0;
    // -1 when absent.
    virtual int32_t IndexOf(const KListItemInterface* item) const;
    // Moves the row at from to to (both clamped to the rows); always true.
    virtual bool MoveItem(int32_t from, int32_t to) = 0;
    bool OwnsItems() const { return ownsItems_; }

protected:
    template <typename T>
    static bool Move(std::vector<T*>& items, int32_t from, int32_t to);
    bool ownsItems_;
};

class KListItemModel final : public KListModel {
public:
    explicit KListItemModel(bool ownsItems = true) : KListModel(ownsItems) {}
    ~KListItemModel() override;
    int32_t GetCount() const override { return static_cast<int32_t>(items_.size()); }
    KListItemInterface* GetItem(int32_t index) const override;
    bool MoveItem(int32_t from, int32_t to) override { return Move(items_, from, to); }
    // Appends a row (the model takes it when it owns its rows).
    KListItem* Add(KListItem* item);
    KListItem* Row(int32_t index) const { return static_cast<KListItem*>(GetItem(index)); }
    // Removes every row (deleting the rows it owns).
    void Clear();

private:
    std::vector<KListItem*> items_;
};

class KItemInterfaceModel final : public KListModel {
public:
    explicit KItemInterfaceModel(bool ownsItems = true) : KListModel(ownsItems) {}
    ~KItemInterfaceModel() override;
    int32_t GetCount() const override { return static_cast<int32_t>(items_.size()); }
    KListItemInterface* GetItem(int32_t index) const override;
    bool MoveItem(int32_t from, int32_t to) override { return Move(items_, from, to); }
    KListItemInterface* Add(KListItemInterface* item);

private:
    std::vector<KListItemInterface*> items_;
};

template <typename T>
bool KListModel::Move(std::vector<T*>& items, int32_t from, int32_t to) {
    if (from == to || items.empty()) return true;
    const int32_t last = static_cast<int32_t>(items.size()) - 1;
    from = from < 0 ? 0 : (from > last ? last : from);
    to = to < 0 ? 0 : (to > last ? last : to);
    T* moved = items[static_cast<size_t>(from)];
    if (from < to)
        for (int32_t i = from; i < to; ++i) items[static_cast<size_t>(i)] = items[static_cast<size_t>(i) + 1];
    else
        for (int32_t i = from; i > to; --i) items[static_cast<size_t>(i)] = items[static_cast<size_t>(i) - 1];
    items[static_cast<size_t>(to)] = moved;
    return true;
}
