#include "gui/controls/menus/KParameterMenuWindow.h"

#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/menus/KPopupMenu.h"

int32_t KParameterMenuWindow::ShowMenu(void* parent, const std::vector<KParameterMenuItem>& items) {
    KDescribedPopupMenu menu(static_cast<KControl*>(parent));
    for (const KParameterMenuItem& item : items) {
        if (item.command < 0)
            menu.RebuildItems();
        else
            menu.Add(item.caption, item.description, item.icon, item.command);
    }
    if (menu.ShowModal() != 1 || menu.GetResult() < 0) return -1;
    return static_cast<int32_t>(menu.GetResult());
}

void KParameterMenuWindow::ShowHelp(void* parent, const KString& markup) {
    KTextLabel label;
    KTextLabelData& data = label.Edit();
    data.SetText(markup);
    data.contentFlags |= KTextLabelData::kRichText;
    ShowInformationMessage(static_cast<KControl*>(parent), label, KString("Help"));
}

bool KParameterMenuWindow::ShowControlHelp(void* parent) {
    auto* control = static_cast<KControl*>(parent);
    if (control == nullptr || KControl::HelpBubbleMarkup(control->GetModule(), 0, control).IsEmpty()) return false;
    KControl::ShowHelpBubble(control->GetModule(), 0, control);
    return true;
}

void InstallParameterMenuWindow() {
    static KParameterMenuWindow presenter;
    if (GetParameterMenuPresenter() == nullptr) SetParameterMenuPresenter(&presenter);
}
