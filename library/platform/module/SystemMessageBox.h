#pragma once
// The system's own modal message box with the warning icon and one OK
// button, a presenter for SetWarningBoxPresenter (module/WarningBox.h) where
// the system has one. The text stays on the warning record too.
#include <string>

namespace platform {

void PresentSystemMessageBox(const std::string& utf8Text);

}  // namespace platform
