#include "gui/controls/KPopupMenu.h"

#include <atomic>

namespace {

std::atomic<KPopupMenu::Chooser> g_chooser{nullptr};

}  // namespace

KPopupMenu::Chooser KPopupMenu::SetChooser(Chooser chooser) { return g_chooser.exchange(chooser); }

int32_t KPopupMenu::ShowModal() {
    chosen_ = -1;
    const Chooser chooser = g_chooser.load();
    const int32_t index = chooser ? chooser(*this) : -1;
    if (index < 0 || index >= static_cast<int32_t>(items_.size())) return 2;
    chosen_ = items_[static_cast<size_t>(index)].value;
    return 1;
}
