// The description names of the list, tree, selector, menu bar, scroll bar
// and scroller controls.
#include "gui/controls/dialogs/KScrollerContainer.h"
#include "gui/controls/lists/KItemList.h"
#include "gui/controls/lists/KListControl.h"
#include "gui/controls/lists/trees/KTreeControl.h"
#include "gui/controls/menus/KMenuBar.h"
#include "gui/description/KGuiControlHandler.h"

void RegisterListAndMenuElements(KGuiTypeRegistry& registry) {
    auto control = [&](const char* name, KControlHandler::Make make) {
        registry.AddElement(std::make_unique<KControlHandler>(name, make));
    };
    control("listbox", [](KControl* parent) -> KControl* {
        return new KListControl(parent, UnnamedControlName(), std::make_unique<KItemInterfaceModel>(true));
    });
    control("treecontrol",
            [](KControl* parent) -> KControl* { return new KTreeControl(parent, UnnamedControlName()); });
    control("menubar", [](KControl* parent) -> KControl* { return new KMenuBar(parent, UnnamedControlName()); });
    control("selector", [](KControl* parent) -> KControl* {
        return new KItemList(parent, UnnamedControlName(), nullptr, false, false);
    });
    control("scrollbar", [](KControl* parent) -> KControl* {
        return new KScrollBar(parent, UnnamedControlName(), KScrollBar::kVertical, 0, 100, 0, 10);
    });
    control("ScrollerContainer", [](KControl* parent) -> KControl* {
        return new KScrollerContainer(parent, UnnamedControlName(),
                                      KScrollerContainer::kScrollHorizontal | KScrollerContainer::kScrollVertical,
                                      kControlTypeEmpty);
    });
}
