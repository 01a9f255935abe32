#include "gui/controls/menus/KParameterMenuWindow.h"

#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/controls/richtext/KContentLabel.h"

void KParameterMenuWindow::ShowMenu(void* parent, const std::vector<KParameterMenuItem>& items,
                                    std::function<void(int32_t command)> chosen) {
    auto menu = std::make_unique<KRunMenu>(static_cast<KControl*>(parent));
    for (const KParameterMenuItem& item : items) {
        if (item.command < 0)
            menu->RebuildItems();
        else
            menu->Add(item.caption, item.description, item.icon, item.command);
    }
    RunPopupMenu(std::move(menu), [chosen = std::move(chosen)](int64_t value) {
        if (chosen) chosen(value < 0 ? -1 : static_cast<int32_t>(value));
    });
}

void KParameterMenuWindow::ShowHelp(void* parent, const KString& markup) {
    InstallContentLabels();
    KTextLabel label;
    label.Edit().SetRichText(markup);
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
