#pragma once
// KFileListBox: the files of one folder, filtered by file type, optionally
// after the folder's subfolders, as a list box. Files come before folders,
// each group in natural order of its display text. When the filters hold
// exactly one extension in all, names show without it and a rename gives the
// new name that extension.
//
// It may carry "Rename" and "Delete" buttons; the Delete key deletes too.
// Nothing watches the disk: the list shows the folder as SetDirectory found
// it, updated in place by its own renames and deletions.
#include "gui/controls/lists/KListControl.h"
#include "gui/drawing/bitmaps/KBitmap.h"

#include <memory>
#include <vector>

class KFileFilterList;
class KLayout;
struct KMouseEventArgs;

// The number of extensions over all filters of a list (0 for none).
int32_t CountFilterExtensions(const KFileFilterList* filters);

class KFileListItem : public KListItemInterface {
public:
    static constexpr uint32_t kFolder = 0x01;
    KFileListItem(const KString& name, const KString& displayText, bool folder);

    const KString& GetName() const { return name_; }
    void SetName(const KString& name) { name_ = name; }
    const KString& GetDisplayText() const { return displayText_; }
    void SetDisplayText(const KString& text) { displayText_ = text; }
    bool IsFolder() const { return (itemFlags_ & kFolder) != 0; }
    // The icon drawn before the text (KFile::GetDirectoryIcon's, not owned), or null.
    KBitmap* GetIcon() const { return icon_; }
    void SetIcon(KBitmap* icon) { icon_ = icon; }
    KTextLabel GetLabel() const override;
    KString GetText() const override { return displayText_; }
    // The name against a text in natural order, case ignored: a number at the
    // start or after a blank compares by value ("Take 02" equals "take 2",
    // "Take 10" follows "Take 9"); digits right after a letter compare as
    // characters ("Take10" comes before "Take9"). 0 when equal.
    int32_t CompareName(const KString& text) const;
    int32_t CompareWithText(const KString& text) const override { return CompareName(text); }
    int32_t MeasureFor(KControl& list, int32_t width) override;

private:
    KString name_;
    KString displayText_;
    uint32_t itemFlags_ = 0;
    KBitmap iconStorage_;
    KBitmap* icon_ = nullptr;
};

// The rows of a file list, owned.
class KFileListModel final : public KListModel {
public:
    KFileListModel() : KListModel(true) {}
    int32_t GetCount() const override { return static_cast<int32_t>(items_.size()); }
    KListItemInterface* GetItem(int32_t index) const override { return Row(index); }
    KFileListItem* Row(int32_t index) const {
        return index >= 0 && index < GetCount() ? items_[static_cast<size_t>(index)].get() : nullptr;
    }
    bool MoveItem(int32_t from, int32_t to) override;
    void Add(std::unique_ptr<KFileListItem> item) { items_.push_back(std::move(item)); }
    void Clear() { items_.clear(); }
    void Remove(int32_t index);
    // Stable: files before folders, then display text in natural order.
    void Sort();

private:
    std::vector<std::unique_ptr<KFileListItem>> items_;
};

class KFileListBox : public KListControl {
public:
    KFileListBox(KControl* parent, const KString& name, bool showDirectories, bool showIcons);

    // Lists the folder through the filters (not owned; null shows every
    // file). Throws the listing's KException for a folder that cannot be
    // read (the list is then empty).
    void SetDirectory(const KString& path, const KFileFilterList* filters);
    const KString& GetDirectory() const { return directory_; }
    const KFileFilterList* GetFilters() const { return filters_; }
    KString GetDisplayName(const KFileListItem& item) const;
    KFileListModel& Rows() const { return static_cast<KFileListModel&>(GetModel()); }
    KFileListItem* GetCurrentEntry() const { return Rows().Row(GetCurrentRow()); }
    // The row of that name (natural order), or -1.
    int32_t FindName(const KString& name) const;
    // Folder joined with the current file's name; "" for none or a folder.
    KString GetSelectedFilePath() const;
    // Removes every row.
    void ClearEntries();

    void CreateButtons(KLayout* layout, bool flat);
    void OnRenameFile(const KMouseEventArgs& args);
    void OnDeleteFile(const KMouseEventArgs& args);
    int32_t OnEvent(KInputEvent& event) override;

private:
    KString directory_;
    bool showDirectories_;
    bool showIcons_;
    const KFileFilterList* filters_ = nullptr;
};
