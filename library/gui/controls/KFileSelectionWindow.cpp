#include "gui/controls/KFileSelectionWindow.h"

#include "gui/controls/KButton.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/windows/KWindowsModule.h"

namespace {

using kcontrol::RootOf;

}  // namespace

KFileSelectionWindow::KFileSelectionWindow(KControl* owner, const KString& name, int32_t mode, const KString& caption,
                                           const std::vector<KString>& filters, const KString& path, int16_t flags)
    : KControl(RootOf(owner), KString("File_") + name), mode_(mode), path_(path), filters_(filters), flags_(flags) {
    KControl* ownerWindow = owner && !owner->IsGuiRoot() ? (owner->GetWindow() ? owner->GetWindow() : owner) : nullptr;
    CreateWindow(ownerWindow, caption, true, KPoint{0, 0}, KSize{1, 1}, false);
    AddOkCancelButtons(0, nullptr, KTextLabel(), KTextLabel());
}

KFileSelectionWindow::~KFileSelectionWindow() { results_.clear(); }
