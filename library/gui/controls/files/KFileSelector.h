#pragma once
// KFileSelector: the two-pane file browser: a directory tree on the left and
// the files of its current folder on the right, side by side in a splitter,
// with optional captions, tool bars and a "Previous"/"Random"/"Next" bar.
// Files dropped from the system select the first of them.
//
// The file list always shows the tree's current folder (the root when none);
// a folder that is not there to be listed disables the list.
#include "gui/controls/containers/KPanel.h"

#include <cstdint>
#include <vector>

class KDirectoryTree;
class KFileFilterList;
class KFileListBox;
class KSplitter;
struct KMouseEventArgs;

class KFileSelector : public KPanel {
public:
    static constexpr uint16_t kCaptions = 0x01;
    static constexpr uint16_t kTreeToolBar = 0x02;
    static constexpr uint16_t kFileButtons = 0x04;
    static constexpr uint16_t kTreeIcons = 0x08;
    static constexpr uint16_t kFileIcons = 0x10;
    static constexpr uint16_t kNoIconsForOneExtension = 0x20;
    static constexpr uint16_t kListOnly = 0x40;
    static constexpr uint16_t kStepButtons = 0x80;

    // filters: not owned, null shows every file.
    KFileSelector(KControl* parent, const KString& name, const KString& rootPath, const KFileFilterList* filters,
                  uint16_t options);

    KDirectoryTree* GetTree() const { return tree_; }
    KFileListBox* GetFileList() const { return fileList_; }
    uint16_t GetOptions() const { return options_; }
    bool WasRootEmpty() const { return rootWasEmpty_; }
    const KString& GetRootPath() const;

    // Shows the current folder in the file list and makes fileName current there.
    void Refresh(const KString& fileName);
    void SetRootPath(const KString& path, bool showPathCaption);
    void SelectDirectory(const KString& relativePath, const KString& fileName);
    void SelectFile(const KString& path);
    void SetFilters(const KFileFilterList* filters);
    // The selected files (else the current one) joined with the folder.
    void GetSelectedFiles(std::vector<KString>& out) const;
    // The current folder's path (the root's when none) and relative path ("" when none).
    KString GetCurrentFolderPath() const;
    KString GetCurrentRelativePath() const;

    void OnStep(const KMouseEventArgs& args);
    void OnRandom(const KMouseEventArgs& args);
    void OnListActivate(const KMouseEventArgs& args);

    int32_t AcceptFiles(const std::vector<KString>& paths) override;
    void OnDragDropFinished(KControl* target, const KString& dragData, KPoint point, bool accepted) override;
    void UpdateRectangles() override;
    void WriteHelpInfo(KXmlNode& node) override;
    void LoadWindowState(KXmlNode& node) override;

    KEvent<KControlEventArgs> OnDirectoryChange;
    KEvent<KControlEventArgs> OnFileClick;
    KEvent<KControlEventArgs> OnFileActivate;

private:
    void OnTreeSelection(const KControlEventArgs& args);
    void OnListClick(const KMouseEventArgs& args);
    void OnListCurrent(const KControlEventArgs& args);
    void PostChange();
    void Post(KEvent<KControlEventArgs>& event);
    void MakeCurrent(const KString& fileName);

    const KFileFilterList* filters_;
    uint16_t options_;
    bool rootWasEmpty_;
    KDirectoryTree* tree_ = nullptr;
    KFileListBox* fileList_ = nullptr;
    KSplitter* splitter_ = nullptr;
    KButton* previous_ = nullptr;
    KButton* next_ = nullptr;
};
