#include "gui/controls/edits/KComboEdit.h"

#include "core/events/KEventQueue.h"
#include "gui/controls/menus/KComboEditMenu.h"
#include "io/xml/KXmlNode.h"

KComboEdit::KComboEdit(KControl* parent, const KString& name, const KString& text, int32_t option)
    : KEditControl(parent, name, text, option) {}

int32_t KComboEdit::FindItem(const KString& text) const {
    for (int32_t i = 0; i < GetItemCount(); ++i)
        if (items_[static_cast<size_t>(i)] == text) return i;
    return -1;
}

bool KComboEdit::ChooseItem(int32_t index) {
    if (index < 0 || index >= GetItemCount()) return false;
    SetText(items_[static_cast<size_t>(index)], true);
    KControlEventArgs chosen{nullptr, this};
    ItemChosenEvent.Post(&GetMainEventQueue(), chosen);
    return true;
}

void KComboEdit::ReadProperties(KXmlNode& node) {
    KEditControl::ReadProperties(node);
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetName().CompareNoCase(0, KString("item")) != 0) continue;
        KString text;
        child->GetAttributeText(text, KXmlName("text"), child->Value().GetString());
        AddItem(text);
    }
}

int32_t KComboEdit::ShowDropDown() {
    KComboEditMenu menu(this, KString("ComboEditMenu"));
    for (int32_t i = 0; i < GetItemCount(); ++i) menu.AddItem(new KListItem(KTextLabel(GetItem(i)), i));
    menu.SetCurrentRow(FindItem(GetText()), false);
    if (menu.ShowModal() != 1) return -1;
    const auto picked = static_cast<int32_t>(menu.GetResult());
    return ChooseItem(picked) ? picked : -1;
}
