#pragma once
// Where the framework's modal file selection windows go. Headless by default:
// every request is recorded and the call returns at once with the next
// scripted choice, or "cancelled" when none is left. A window back-end
// installs a presenter that shows a real window. Never blocks in the
// headless form.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct FileChooserRequest {
    std::string title;                    // UTF-8
    std::string stateKey;                 // the name the window keeps its state under
    std::string typeName;                 // the file type's description, e.g. "Audio files"
    std::vector<std::string> extensions;  // without the dot
    std::string startPath;
    int32_t options = 0;    // file selector option bits
    bool save = false;      // a save window (which asks before replacing a file)
    void* owner = nullptr;  // the window the file window belongs to (a KControl), or null
    // Asked with the system's own open or save dialog where the system has
    // one (Windows; the title and the one file type go to it, the state key,
    // start path and options do not); elsewhere the framework's window.
    bool systemDialog = false;
};

struct FileChoice {
    bool chosen = false;   // false: the user cancelled
    std::string folder;    // the folder of the window's directory tree
    std::string fileName;  // the chosen file name in it
};

using FileChooserPresenter = FileChoice (*)(const FileChooserRequest& request);

// Installs a presenter (nullptr restores the headless one); returns the
// previous one (nullptr for the headless default).
FileChooserPresenter SetFileChooserPresenter(FileChooserPresenter presenter);

// Shows the window through the installed presenter or records the request.
FileChoice ChooseFile(const FileChooserRequest& request);

// The form for callers that may run inside a host's call, where a window
// cannot wait for its answer: done gets the choice, before this returns
// (headless, or a modal window) or once the window has closed (done is
// then dropped without a call when the owner window went first).
using FileChooserOpener = void (*)(const FileChooserRequest& request, std::function<void(const FileChoice&)> done);
FileChooserOpener SetFileChooserOpener(FileChooserOpener opener);
void ChooseFileThen(const FileChooserRequest& request, std::function<void(const FileChoice&)> done);

// The headless form itself (record, then the next scripted choice), for a
// presenter that has nobody to show its window to.
FileChoice ChooseFileHeadless(const FileChooserRequest& request);

// Headless choices, used oldest first.
void ScriptFileChoice(const FileChoice& choice);
// The recorded requests, oldest first (at most 256), and the reset of
// records and scripted choices.
std::vector<FileChooserRequest> RecordedFileRequests();
void ClearRecordedFileRequests();

}  // namespace platform
