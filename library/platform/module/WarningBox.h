#pragma once
// The modal warning box (the stand-in for a message box with the warning icon
// and one OK button). Headless by default: the text is recorded and the call
// returns at once. A window back-end or a test installs its own presenter.
#include <string>
#include <vector>

namespace platform {

// Shows the UTF-8 text and returns when the box is closed.
using WarningBoxPresenter = void (*)(const std::string& utf8Text);

// Installs a presenter (nullptr restores the headless one); returns the
// previous one (nullptr for the headless default).
WarningBoxPresenter SetWarningBoxPresenter(WarningBoxPresenter presenter);

// Runs the installed presenter (never blocks in the headless default).
void PresentWarningBox(const std::string& utf8Text);

// Keeps a text on the record the headless presenter keeps (presenters that
// show a box call it so that what was warned stays readable).
void RecordWarningBox(const std::string& utf8Text);

// The texts the headless presenter received, oldest first, and their reset.
std::vector<std::string> RecordedWarningBoxes();
void ClearRecordedWarningBoxes();

}  // namespace platform
