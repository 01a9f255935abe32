#pragma once
// KPopupMenu: a list box in a top-level window of its own that opens at the
// mouse. Run modally, ShowModal returns 1 when a row was chosen (its value
// is then the menu's result) and 2 when not (result -1); shown non-modally,
// a handler of the close event reads the result. A row with a submenu opens
// it to its right; the menus of a chain know their parent and their one
// open submenu, and the root keeps the chosen row.
//
// A menu with an owner control (the menu bar) does not end itself: on a
// choice or a cancellation it sends the owner input event 21 with extra1 =
// the root menu and extra2 = 1 (chosen) or 2 (cancelled), and passes the
// Left and Right keys it does not use on to the owner.
//
// Measuring fits the menu to the work area of its monitor: rows too wide
// for it wrap (every row then takes the tallest row's height), and rows too
// many for its height spread over columns.
//
// Tests drive the modal run through a responder that is called once the
// menu is shown and before its loop runs (it may inject input or act on the
// menu); the loop then runs until the window ends or the queue runs dry.
#include "gui/controls/KClosingWindow.h"
#include "gui/controls/lists/KListControl.h"

#include <cstdint>
#include <functional>
#include <memory>

class KXmlNode;

class KPopupMenu : public KListControl {
public:
    KPopupMenu(KControl* parent, const KString& name = KString());
    // A copy of the menu's settings without rows (submenus of descriptions).
    KPopupMenu(const KPopupMenu& other, KControl* parent);

    // Appends a row (owned by the menu).
    KListItem* Add(const KString& caption, const KString& description, int32_t icon, int64_t value);

    int32_t ShowModal() override;
    int32_t ShowNonModal() override;
    void OpenSubmenu(KPopupMenu* submenu, int32_t row);

    int64_t GetResult() const { return result_; }
    KListItem* GetChosenItem() const { return chosen_; }
    void ClearChoice();
    KPopupMenu* GetOpenSubmenu() const { return openSubmenu_; }
    KPopupMenu* GetParentMenu() const { return parentMenu_; }
    void SetParentMenu(KPopupMenu* menu) { parentMenu_ = menu; }
    KControl* GetOwnerControl() const { return ownerControl_; }
    void SetOwnerControl(KControl* owner) { ownerControl_ = owner; }
    bool HasSubmenus() const { return hasSubmenus_ != 0; }
    // Closes the open submenus below this menu (each window closed, the links cleared).
    void CloseSubmenuChain();

    void GetContentSize(KSize& size) override;
    void PaintItemLabel(KDrawer& drawer, const KTextLabel& label, KRect rect, uint8_t state, int32_t row) override;
    int32_t OnEvent(KInputEvent& event) override;
    int32_t GetCursorAt(KPoint point, KCursorImage*& bitmap) override;
    void OnItemMouse(KInputEvent& event, int32_t row) override;

    using Responder = void (*)(KPopupMenu& menu);
    // Returns the previous one; nullptr: none.
    static Responder SetResponder(Responder responder);

protected:
    // Without the Close button and its layouts (the combo-edit menu).
    struct BareMenu {};
    KPopupMenu(KControl* parent, const KString& name, BareMenu);
    void SetModeFlags(uint8_t flags) { modeFlags_ = flags; }
    uint8_t GetModeFlags() const { return modeFlags_; }
    void SetHasSubmenus(bool on) { hasSubmenus_ = on ? 1 : 0; }
    int32_t GetArrowGap() const { return arrowGap_; }
    int32_t ArrowColumnWidth(KDrawer& drawer) const;

private:
    void SetUp();
    void AddCloseButton();
    KPopupMenu* Root();
    bool IsInChain(const KControl* window);
    void ActivateCurrentRow();
    void Cancel();
    // On the root: closes the submenus, then tells the owner (event 21) or ends the window.
    void EndChain(int32_t result);
    void CloseOnFocusLoss(KControl* gaining);
    void OnCurrentItemChanged(const KControlEventArgs& args);
    void Prepare();

    KListItem* chosen_ = nullptr;
    int64_t result_ = -1;
    uint8_t hasSubmenus_ = 0;
    KPopupMenu* openSubmenu_ = nullptr;
    KPopupMenu* parentMenu_ = nullptr;
    KControl* ownerControl_ = nullptr;
    int32_t arrowGap_ = 12;
    uint8_t modeFlags_ = 0;
};

// The menu every framework caller builds: its description reader takes the
// "item" children of a node ("text", "icon" by standard icon name, "id" as
// the value); nested "item" children become an owned submenu.
class KDescribedPopupMenu : public KPopupMenu {
public:
    using KPopupMenu::KPopupMenu;
    void ReadProperties(KXmlNode& node) override;
};

// A menu that goes away once it has run (see RunPopupMenu).
using KRunMenu = KClosingWindow<KDescribedPopupMenu>;

// Shows the menu so that it never holds a host, hands the chosen row's
// value (-1: none) to chosen and deletes the menu. Inside a host's call
// (KWindows::IsInsideHostCall) the menu is shown non-modally and this
// returns at once: chosen runs from the menu's close event, and not at all
// when the menu's owner window was torn down meanwhile. Elsewhere (the
// standalone application, headless runs) the menu runs modally and chosen
// has run when this returns.
void RunPopupMenu(std::unique_ptr<KRunMenu> menu, std::function<void(int64_t value)> chosen);
