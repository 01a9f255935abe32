#pragma once
// The modal warning box through which fatal errors reach the user (failed
// instance creation, failed state save or load, ...). Here it goes through
// the platform's presenter hook, which is headless unless a window back-end
// or a test installs one; it never blocks in the headless form.
#include "core/text/strings/KString.h"

// Shows the text with the warning icon and one OK button; returns when the
// box is closed. No failure is reported.
void ShowWarningBox(const KString& text);

// True from before a box opens until it is closed (the GUI timer skips its
// ticks meanwhile).
bool IsWarningBoxOpen();
