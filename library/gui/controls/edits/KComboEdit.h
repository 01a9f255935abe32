#pragma once
// KComboEdit: an edit field with a list of items to choose from. Choosing an
// item puts its text into the field as the user's edit (change event
// posted) and posts ItemChosenEvent. The items drop down in a
// KComboEditMenu, the field's text as its current row.
#include "gui/controls/edits/KEditControl.h"

#include <vector>

class KComboEdit : public KEditControl {
public:
    KComboEdit(KControl* parent, const KString& name, const KString& text, int32_t option);
    void AddItem(const KString& text) { items_.push_back(text); }
    void ClearItems() { items_.clear(); }
    int32_t GetItemCount() const { return static_cast<int32_t>(items_.size()); }
    const KString& GetItem(int32_t index) const { return items_[static_cast<size_t>(index)]; }
    // The item whose text the field holds (exactly), or -1.
    int32_t FindItem(const KString& text) const;
    // Takes item index (one in range) into the field.
    bool ChooseItem(int32_t index);
    // Opens the drop-down menu of the items at the mouse and runs it
    // modally; a picked row is taken into the field. Returns the picked
    // item's index, or -1 when the menu was left without a choice.
    int32_t ShowDropDown();
    // Applies a description element: the edit's keys, then each "item"
    // child's "text" (or its value) as an item.
    void ReadProperties(KXmlNode& node) override;

    KEvent<KControlEventArgs> ItemChosenEvent;

private:
    std::vector<KString> items_;
};
