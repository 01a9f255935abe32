#pragma once
// The GUI's presenter of parameter context menus (plugin/base/KParameterMenu.h):
// the entries as a popup menu over the control that asked, separators for
// entries without a command, and the parameter's help as rich text in an
// information box titled "Help". Over a control "Help" is always offered and
// opens the control's help bubble (as F1 does); a control without help of
// its own shows the parameter's help box instead. The GUI module installs
// it when it starts.
#include "plugin/base/KParameterMenu.h"

class KParameterMenuWindow : public KParameterMenuPresenter {
public:
    void ShowMenu(void* parent, const std::vector<KParameterMenuItem>& items,
                  std::function<void(int32_t command)> chosen) override;
    void ShowHelp(void* parent, const KString& markup) override;
    bool HasControlHelp(void* parent) override { return parent != nullptr; }
    bool ShowControlHelp(void* parent) override;
};

// Installs the one process-wide presenter; later calls change nothing.
void InstallParameterMenuWindow();
