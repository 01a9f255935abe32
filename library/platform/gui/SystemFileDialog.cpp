#include "platform/gui/SystemFileDialog.h"

namespace platform {

bool HasSystemFileDialogs() { return false; }

std::u16string RunSystemFileDialog(const SystemFileDialogRequest&) { return std::u16string(); }

}  // namespace platform
