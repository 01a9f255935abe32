#pragma once
// The context menu of a host parameter: the entries a plug-in offers for it
// (reset to the default, show the parameter's help), and the presenter the
// GUI installs to show such a menu and the help over a control. The plug-in
// layer knows no controls: a parent is passed through as an opaque pointer
// (a KControl of the GUI), and without an installed presenter nothing is
// shown. The VST 3 adapter puts the same entries into the host's own menu.
//
// GUI thread only.
#include "core/text/strings/KString.h"

#include <cstdint>
#include <functional>
#include <vector>

struct KParameterMenuItem {
    KString caption;
    KString description;   // the dimmed second line
    int32_t icon = -1;     // a standard icon number of the menus, -1 none
    int32_t command = -1;  // what choosing it runs; below 0: a separator line
};

// The commands of the entries.
inline constexpr int32_t kParameterMenuDefaultValue = 1;
inline constexpr int32_t kParameterMenuHelp = 4;

// Help texts are rich text: this prefix defines the tag sets a help text may
// use (name, shortcut, shortcutnop, control, value, reference, symbol,
// example, range, module).
extern const char* const kParameterHelpTagSets;

class KParameterMenuPresenter {
public:
    virtual ~KParameterMenuPresenter() = default;
    // Shows the entries as a popup menu over parent and hands the chosen
    // entry's command (-1 when the menu closed without a choice) to chosen:
    // modally, or inside a host's call non-modally, chosen then running
    // when the menu closes (never, when parent's window went meanwhile).
    virtual void ShowMenu(void* parent, const std::vector<KParameterMenuItem>& items,
                          std::function<void(int32_t command)> chosen) = 0;
    // Shows the rich text in an information box titled "Help" over parent
    // (non-modal inside a host's call).
    virtual void ShowHelp(void* parent, const KString& markup) = 0;
    // Whether parent is a control with a help road of its own (its help
    // bubble): a menu opened over it then offers "Help" whatever the
    // parameter's help text, and choosing it opens that control's help.
    virtual bool HasControlHelp(void* /*parent*/) { return false; }
    // Opens the control's help; false when it has nothing of its own to
    // show, and the parameter's help box is shown instead.
    virtual bool ShowControlHelp(void* /*parent*/) { return false; }
};

// The process's presenter (null: none, the default); returns the previous one.
KParameterMenuPresenter* SetParameterMenuPresenter(KParameterMenuPresenter* presenter);
KParameterMenuPresenter* GetParameterMenuPresenter();
