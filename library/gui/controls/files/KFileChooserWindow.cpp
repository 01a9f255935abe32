#include "gui/controls/files/KFileChooserWindow.h"

#include "gui/controls/KClosingWindow.h"
#include "gui/controls/files/KFileSelector.h"
#include "gui/controls/files/KSystemFileDialog.h"
#include "gui/windows/KWindows.h"
#include "io/files/KFile.h"
#include "io/files/KSystemFolders.h"
#include "platform/gui/SystemFileDialog.h"
#include "platform/window/WindowBackend.h"

#include <memory>

namespace {

KString Text(const std::string& utf8) { return KString::FromUtf8(utf8); }

KControl* OwnerOf(const platform::FileChooserRequest& request) { return static_cast<KControl*>(request.owner); }

KString RootOf(const platform::FileChooserRequest& request) { return Text(request.startPath); }

bool NobodyToAsk() { return !platform::GetWindowBackend().HasUser(); }

bool AsksTheSystem(const platform::FileChooserRequest& request) {
    return request.systemDialog && platform::HasSystemFileDialogs();
}

// The system's dialog, modal on the owner's window; the path it gives split
// into its folder and name as the framework's window gives them.
platform::FileChoice SystemChoice(const platform::FileChooserRequest& request) {
    const kfilechooser::KRequestFilters types(request);
    const KString path = RunSystemFileDialog(OwnerOf(request), request.save, Text(request.title),
                                             types.filters.Count() > 0 ? &types.filters : nullptr);
    if (path.IsEmpty()) return platform::FileChoice{};
    return platform::FileChoice{true, KFile::ExtractPath(path).ToUtf8(), KFile::ExtractFileName(path).ToUtf8()};
}

platform::FileChoice ShowModalChooser(const platform::FileChooserRequest& request) {
    if (NobodyToAsk()) return platform::ChooseFileHeadless(request);
    if (AsksTheSystem(request)) return SystemChoice(request);
    KFileChooserWindow window(request);
    return window.ShowModal() == 1 ? window.Choice() : platform::FileChoice{};
}

void OpenChooser(const platform::FileChooserRequest& request, std::function<void(const platform::FileChoice&)> done) {
    // The system's dialog runs its own modal loop, inside a host's call too,
    // as the host's own dialogs do.
    if (NobodyToAsk() || !KWindows::IsInsideHostCall() || AsksTheSystem(request)) {
        const platform::FileChoice choice = ShowModalChooser(request);
        if (done) done(choice);
        return;
    }
    auto window = std::make_unique<KClosingWindow<KFileChooserWindow>>(request);
    window.release()->OpenNonModal([done = std::move(done)](KFileChooserWindow& closed) {
        if (done) done(closed.GetEndResult() == 1 ? closed.Choice() : platform::FileChoice{});
    });
}

}  // namespace

kfilechooser::KRequestFilters::KRequestFilters(const platform::FileChooserRequest& request) {
    if (request.typeName.empty() && request.extensions.empty()) return;
    KString extensions;
    for (const std::string& extension : request.extensions) {
        if (!extensions.IsEmpty()) extensions += KString(";");
        extensions += Text(extension);
    }
    filters.Add(Text(request.typeName), extensions);
}

KFileChooserWindow::KFileChooserWindow(const platform::FileChooserRequest& request)
    : KRequestFilters(request),
      KFileSelectionWindow(OwnerOf(request), Text(request.stateKey), request.save, 0,
                           filters.Count() > 0 ? &filters : nullptr, RootOf(request),
                           static_cast<uint16_t>(request.options)) {
    if (!request.title.empty()) SetCaption(Text(request.title), 0);
    // A window over the whole file system that has no folder yet (its
    // stored state, loaded when it shows, gives the last one) starts in the
    // user's home rather than nowhere, where a name alone would go to the
    // host's working folder.
    if (GetSelector()->GetRootPath().IsEmpty() && GetSelector()->GetCurrentFolderPath().IsEmpty()) {
        const KString home = GetSystemFolder(kFolderHome);
        if (!home.IsEmpty()) {
            GetSelector()->SelectDirectory(home, KString());
            UpdatePathField(KControlEventArgs{nullptr, this});
        }
    }
}

platform::FileChoice KFileChooserWindow::Choice() const {
    platform::FileChoice choice;
    const KString name = GetFileName();
    if (name.IsEmpty()) return choice;
    choice.chosen = true;
    choice.folder = GetSelector()->GetCurrentFolderPath().ToUtf8();
    choice.fileName = name.ToUtf8();
    return choice;
}

void InstallFileChooserWindows() {
    platform::SetFileChooserPresenter(&ShowModalChooser);
    platform::SetFileChooserOpener(&OpenChooser);
}
