// The description reader of menus: rows from "item" children.
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/drawing/keywords/LabelKeywordLists.h"
#include "io/xml/KXmlNode.h"

namespace {

void ReadMenuItems(KPopupMenu& menu, KXmlNode& node) {
    const KString itemName("item");
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetName().CompareNoCase(0, itemName) != 0) continue;
        KString text, iconName;
        child->GetAttributeText(text, KXmlName("text"), KString());
        child->GetAttributeText(iconName, KXmlName("icon"), KString());
        const int32_t icon = iconName.IsEmpty() ? -1 : LabelIconKeywords().IndexOf(iconName);
        const int64_t value = child->HasAttribute(KXmlName("id")) ? child->GetAttribute().GetInt64() : 0;
        KListItem* row = menu.Add(text, KString(), icon, value);
        if (child->CountSubItems(itemName) > 0) {
            auto* submenu = new KDescribedPopupMenu(menu, menu.GetOwnerWindow());
            ReadMenuItems(*submenu, *child);
            row->SetSubmenu(submenu, true);
        }
    }
}

}  // namespace

void KDescribedPopupMenu::ReadProperties(KXmlNode& node) {
    KPopupMenu::ReadProperties(node);
    ReadMenuItems(*this, node);
}
