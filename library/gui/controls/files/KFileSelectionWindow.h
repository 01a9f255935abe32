#pragma once
// The framework's own modal window for choosing a file to open or save (on
// Linux also what the system open and save dialogs are). Its name is
// "File_" followed by the given name, so each kind of file window keeps a
// window state of its own: the folder, the file name and the filter come
// back when it opens again.
//
// It holds a path field (the current folder relative to the selector's
// root; typed text is resolved against that root and never leaves it), a
// "Locate" button, a file selector, a file name field in save mode, a
// "Filter" button when several file types are offered, a "custom" panel for
// the caller and "Ok"/"Cancel".
#include "gui/controls/KControl.h"
#include "io/files/filters/KFileFilter.h"

#include <memory>

class KButton;
class KEditControl;
class KFileSelector;
class KPanel;
class KPopupMenu;
struct KMouseEventArgs;

// "{description} ({ext1;ext2})", or the description alone without extensions.
KString FilterDisplayText(const KFileFilter& filter);

class KFileSelectionWindow : public KControl {
public:
    static constexpr uint8_t kSaveMode = 0x01;
    static constexpr uint8_t kAskOverwrite = 0x02;
    static constexpr uint8_t kStayOpenOnActivate = 0x04;

    // filters: not owned, null or empty shows every file.
    KFileSelectionWindow(KControl* owner, const KString& name, bool save, int32_t windowOptions,
                         const KFileFilterList* filters, const KString& rootPath, uint16_t selectorOptions);
    ~KFileSelectionWindow() override;

    bool IsSaveMode() const { return (windowFlags_ & kSaveMode) != 0; }
    KFileSelector* GetSelector() const { return selector_; }
    KEditControl* GetPathField() const { return pathField_; }
    KEditControl* GetNameField() const { return nameField_; }
    KButton* GetFilterButton() const { return filterButton_; }
    KPanel* GetCustomPanel() const { return customPanel_; }
    int32_t GetFilterIndex() const { return filterIndex_; }
    uint8_t GetWindowFlags() const { return windowFlags_; }
    void SetWindowFlags(uint8_t flags) { windowFlags_ = flags; }

    // Open mode: the current file's name; save mode: the typed name with the
    // selected filter's one extension appended.
    KString GetFileName() const;
    // The chosen file's full path in the current folder ("" without a name).
    KString GetFilePath() const;
    void SetFileName(const KString& name, bool keepRestoreFlag);
    void GoToPath(const KString& relativePath, bool keepRestoreFlag);
    void Finish(int32_t result);
    void SelectFilter(int32_t index);

    void OnPathEnter(const KControlEventArgs& args);
    void OnNameEnter(const KControlEventArgs& args);
    void OnLocate(const KMouseEventArgs& args);
    void OnOk(const KMouseEventArgs& args);
    void OnFilterButton(const KMouseEventArgs& args);
    void UpdatePathField(const KControlEventArgs& args);
    void OnListClick(const KControlEventArgs& args);
    void OnSelectorActivate(const KControlEventArgs& args);

    bool SaveWindowState(KXmlNode& node) override;
    void LoadWindowState(KXmlNode& node) override;

    KEvent<KControlEventArgs> OnFileChosen;

private:
    void BuildContent(bool save, const KString& rootPath, const KFileFilterList* filters, uint16_t selectorOptions);
    void ApplyFilter();
    void CopyCurrentName();
    // The selected filter's one extension, or "" when it has none or several.
    KString FilterExtension() const;
    void ShowPathText(const KString& relativePath);

    KEditControl* pathField_ = nullptr;
    KFileSelector* selector_ = nullptr;
    KEditControl* nameField_ = nullptr;
    KButton* filterButton_ = nullptr;
    KPanel* customPanel_ = nullptr;
    std::unique_ptr<KPopupMenu> filterMenu_;
    const KFileFilterList* filters_ = nullptr;
    int32_t filterIndex_ = 0;
    KFileFilterList currentFilter_;
    KButton* okButton_ = nullptr;
    KButton* cancelButton_ = nullptr;
    uint8_t windowFlags_ = kAskOverwrite;
};
