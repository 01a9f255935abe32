#pragma once
// The framework's own window for choosing a file to open or save. Its name
// is "File_" followed by the given name, so each kind of file window keeps a
// window state of its own. The browser content (path field, directory tree
// and file list, file name field, filter button) comes with the file
// browsers; here the window carries its "Ok"/"Cancel" row, the chosen files
// and the event told when the choice changes.
#include "gui/controls/KControl.h"

#include <vector>

class KFileSelectionWindow : public KControl {
public:
    KFileSelectionWindow(KControl* owner, const KString& name, int32_t mode, const KString& caption,
                         const std::vector<KString>& filters, const KString& path, int16_t flags);
    ~KFileSelectionWindow() override;

    int32_t GetMode() const { return mode_; }
    const KString& GetPath() const { return path_; }
    const std::vector<KString>& GetFilters() const { return filters_; }
    int16_t GetFlags() const { return flags_; }
    std::vector<KString>& Results() { return results_; }

    KEvent<KControlEventArgs> SelectionEvent;

private:
    int32_t mode_;
    KString path_;
    std::vector<KString> filters_;
    int16_t flags_;
    std::vector<KString> results_;
};
