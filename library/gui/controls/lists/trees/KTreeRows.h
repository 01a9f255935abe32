#pragma once
// KTreeRows: a hierarchy of tree nodes shown as scrolling rows, one per
// listed node (the root when "showroot" is set, else the subtree of the
// root's first child; open nodes list their children), indented by depth,
// with connecting lines, expander boxes for nodes with children, optional
// check boxes ("itemchecks") and the node's label. The tree control, the
// preset folder tree and the directory tree are these rows over their own
// node records.
//
// Its open, check and selection state is kept through the window state: a
// "selected" element with the path of "item" elements ("id" = the names from
// the top down) and, per node, "item" elements with "id", "open" and
// "check" (a mixed node is stored as checked).
//
// Geometry: row i's top is i x row height + client top - scroll position;
// with L = client left + margin, d the depth and s 1 when the root shows,
// the text (or check box) starts at L + (d + s) x indent, the expander zone
// is X0 ... X0 + indent with X0 = L + (d + s - 1) x indent.
#include "gui/controls/lists/KScrollList.h"
#include "gui/controls/lists/trees/KTreeNode.h"

#include <cstdint>
#include <memory>
#include <vector>

class KTreeRows;

struct KTreeEventArgs {
    KEventQueue* queue;
    KTreeRows* tree;
    void* reserved;
    KTreeNode* item;
};

class KTreeRows : public KScrollList {
public:
    static constexpr uint8_t kOwnsRoot = 0x01;
    static constexpr uint8_t kShowRoot = 0x02;
    static constexpr uint8_t kOpenOnClick = 0x04;
    static constexpr uint8_t kCloseOthersOnClick = 0x08;

    KTreeRows(KControl* parent, const KString& name);
    ~KTreeRows() override;

    // The previous root goes when the control owns it; owned: the control
    // deletes the new one.
    void SetRoot(KTreeNode* root, bool owned);
    KTreeNode* GetRootNode() const { return root_; }
    KTreeNode* GetSelectedNode() const { return selected_; }
    int32_t GetRowCount() const { return static_cast<int32_t>(rows_.size()); }
    KTreeNode* GetRowNode(int32_t index) const;
    // The listed row of an item, or -1.
    int32_t RowOf(const KTreeNode* item) const;
    int32_t GetRowHeight() const { return rowHeight_; }
    uint8_t GetTreeFlags() const { return treeFlags_; }
    void SetTreeFlags(uint8_t flags) { treeFlags_ = flags; }
    bool ShowsRoot() const { return (treeFlags_ & kShowRoot) != 0; }

    void RebuildRows();
    void UpdateRowHeight();
    void Refresh();
    void EnsureVisible(KTreeNode* item);
    void ScrollToRow(int32_t index);
    void SelectRow(int32_t index, bool notify);
    // Makes the node (null: none) the selected one; with notify the
    // selection event is posted when it changed.
    void SetSelectedNode(KTreeNode* item, bool notify);
    void ToggleCheck(KTreeNode* item);
    void ToggleOpen(KTreeNode* item);
    // Null item: the root. Opening opens every descendant; closing closes the
    // direct children only. The ancestors get the same state.
    void SetSubtreeOpen(KTreeNode* item, bool open, bool refresh);

    void ReadProperties(KXmlNode& node) override;
    void GetContentSize(KSize& size) override;
    void UpdateRectangles() override;
    void PaintContent(KDrawer& drawer) override;
    void WriteHelpInfo(KXmlNode& node) override;
    int32_t OnEvent(KInputEvent& event) override;
    int32_t GetCursorAt(KPoint point, KCursorImage*& bitmap) override;
    bool SaveWindowState(KXmlNode& node) override;
    void LoadWindowState(KXmlNode& node) override;

    virtual void PaintRow(KDrawer& drawer, const KRect& row, const KRect& client, int32_t index);
    virtual KTextLabel GetRowLabel(KTreeNode* item, uint8_t rowFlags);
    virtual bool StoreItemState(KTreeNode* item, KXmlNode& node);
    virtual void LoadItemState(KTreeNode* item, KXmlNode& node);

    KEvent<KTreeEventArgs> CheckEvent;
    KEvent<KTreeEventArgs> OpenEvent;

protected:
    void PostSelection();
    // The subtree below item (item itself stays) is about to be deleted: a
    // selected or pending node inside it is let go first, so no pointer to a
    // deleted node is kept. The rows are emptied; the caller rebuilds them.
    void ReleaseNodesBelow(const KTreeNode* item);
    KTreeNode* root_ = nullptr;
    KTreeNode* selected_ = nullptr;
    uint8_t treeFlags_ = 0x0b;
    // Rebuilding rows without the selected node selects the first row.
    bool selectsFirstRow_ = true;

private:
    enum class Zone { None, CheckBox, Expander, Row };
    // The zone and row under a point of the control.
    Zone HitTest(KPoint local, int32_t& row) const;
    KRect RowArea() const;
    void OnScrolled(const KControlEventArgs&) { Invalidate(); }
    void PostItemEvent(KEvent<KTreeEventArgs>& event, KTreeNode* item);
    void OpenAncestors(KTreeNode* item);

    std::unique_ptr<KTreeNode> ownedRoot_;
    std::vector<KTreeNode*> rows_;
    int32_t lines_ = 1;
    int32_t margin_ = 2;
    int32_t indent_ = 14;
    int32_t lineOffset_ = 5;
    int32_t lineGap_ = 2;
    int32_t expanderSize_ = 9;
    KTreeNode* pending_ = nullptr;
    int32_t rowHeight_ = 0;
};
