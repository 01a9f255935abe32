#pragma once
// The framework's window for choosing a folder: "Directory_" followed by the
// caller's name, holding a directory tree with its tool bar, a "custom"
// panel for the caller and, when asked, "Ok" and "Cancel". Its window state
// keeps the root and the chosen folder; the caller reads the result from
// the tree after the modal run.
#include "gui/controls/KControl.h"

class KDirectoryTree;
class KPanel;

class KDirectorySelectionWindow : public KControl {
public:
    KDirectorySelectionWindow(KControl* owner, const KString& name, int32_t windowOptions, const KString& rootPath,
                              bool withButtons);

    KDirectoryTree* GetTree() const { return tree_; }
    KPanel* GetCustomPanel() const { return customPanel_; }
    // The chosen folder (the root's path when none).
    KString GetChosenPath() const;

    bool SaveWindowState(KXmlNode& node) override;
    void LoadWindowState(KXmlNode& node) override;

private:
    KDirectoryTree* tree_ = nullptr;
    KPanel* customPanel_ = nullptr;
};
