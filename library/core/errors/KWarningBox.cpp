#include "core/errors/KWarningBox.h"

#include "platform/module/WarningBox.h"

#include <atomic>

namespace {
std::atomic<int> gOpenBoxes{0};
}  // namespace

void ShowWarningBox(const KString& text) {
    gOpenBoxes.fetch_add(1, std::memory_order_acq_rel);
    try {
        platform::PresentWarningBox(text.ToUtf8());
    } catch (...) {
        // The box has no failure path: a presenter that throws is ignored.
    }
    gOpenBoxes.fetch_sub(1, std::memory_order_acq_rel);
}

bool IsWarningBoxOpen() { return gOpenBoxes.load(std::memory_order_acquire) > 0; }

void KStringBase::ShowWarning() const { ShowWarningBox(KString(*this)); }
