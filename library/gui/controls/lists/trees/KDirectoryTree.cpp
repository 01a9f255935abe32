#include "gui/controls/lists/trees/KDirectoryTree.h"

#include "core/events/KEventQueue.h"
#include "core/text/comparison/KStringCompare.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "io/files/KFile.h"
#include "io/xml/KXmlNode.h"

#include <vector>

namespace {

// The root row's caption: the text in the italic style font.
KTextLabel RootCaption(const KString& text) {
    KTextLabel label(text, 24);
    label.Edit().fontIndex = 2;
    return label;
}

// Symbolic links stay closed when a whole subtree is listed.
constexpr int32_t kMaxExpandDepth = 64;

void ExpandBelow(KDirectoryNode* node, int32_t depth) {
    node->ReadChildren();
    for (int32_t i = 0; i < node->ChildCount(); ++i) {
        KDirectoryNode* child = node->Child(i);
        child->SetOpen(true);
        if (depth < kMaxExpandDepth && child->IsDirectory() && !KFile::IsSymbolicLink(child->GetPath()))
            ExpandBelow(child, depth + 1);
    }
}

}  // namespace

KDirectoryTree::KDirectoryTree(KControl* parent, const KString& name, const KString& rootPath, bool showFiles,
                               bool showIcons)
    : KTreeRows(parent, name), rootCaption_(RootCaption(KString("Root"))) {
    selectsFirstRow_ = false;
    // A new tree has no queued GUI event.
    SetStateBit(1, 0, false);
    if (showIcons && itemHeight_ <= 17) itemHeight_ = 18;
    InstallRoot(std::make_unique<KDirectoryNode>(rootPath, showFiles, showIcons, 0));
}

KDirectoryTree::~KDirectoryTree() = default;

void KDirectoryTree::InstallRoot(std::unique_ptr<KDirectoryNode> root) {
    KDirectoryNode* node = root.get();
    KTreeRows::SetRoot(root.release(), true);
    node->SetOpen(true);
}

void KDirectoryTree::SetRoot(std::unique_ptr<KDirectoryNode> root) { InstallRoot(std::move(root)); }

void KDirectoryTree::SetRootPath(const KString& path, bool notify, bool showPathCaption) {
    const KDirectoryNode* old = GetRoot();
    const uint8_t options = old ? old->GetOptions() : 0;
    InstallRoot(std::make_unique<KDirectoryNode>(path, (options & KDirectoryNode::kListFiles) != 0,
                                                 (options & KDirectoryNode::kShowIcons) != 0, 0));
    rootCaption_ = RootCaption(showPathCaption && !path.IsEmpty() ? path : KString("Root"));
    Refresh();
    if (notify) {
        KControlEventArgs args{nullptr, this};
        ChangeEvent.Post(&GetMainEventQueue(), args);
        PostSelection();
    }
}

KDirectoryNode* KDirectoryTree::FindNode(const KString& relativePath, bool returnDeepest) {
    KDirectoryNode* node = GetRoot();
    if (!node) return nullptr;
    node->ReadChildren();
    KString rest = relativePath;
    if (node->GetRootPath().IsEmpty() && !rest.IsEmpty() && rest[0] == u'/') {
        // Over the top level an absolute path starts at the entry holding
        // the longest part of it (a user folder, else the file system's root).
        int32_t best = -1;
        int32_t bestLength = -1;
        for (int32_t i = 0; i < node->ChildCount(); ++i) {
            const KString& name = node->Child(i)->GetName();
            const int32_t n = name.Length();
            const bool prefix =
                n == 1 ? name[0] == u'/'
                       : n <= rest.Length() && rest.Mid(0, n) == name && (n == rest.Length() || rest[n] == u'/');
            if (prefix && n > bestLength) {
                best = i;
                bestLength = n;
            }
        }
        if (best < 0) return returnDeepest ? node : nullptr;
        node = node->Child(best);
        node->ReadChildren();
        rest = rest.Mid(bestLength, rest.Length());
    }
    KStringArray parts;
    Split(rest, u'/', parts);
    for (int32_t i = 0; i < parts.Count(); ++i) {
        if (parts[i].IsEmpty()) continue;
        const int32_t index = node->IndexOfName(parts[i]);
        if (index < 0) return returnDeepest ? node : nullptr;
        node = node->Child(index);
        node->ReadChildren();
    }
    return node;
}

void KDirectoryTree::SelectPath(const KString& relativePath, bool notify) {
    KDirectoryNode* node = FindNode(relativePath, true);
    if (!node) return;
    for (KDirectoryNode* up = node->GetParent(); up; up = up->GetParent()) up->SetOpen(true);
    RebuildRows();
    EnsureVisible(node);
    SetSelectedNode(node, notify);
}

void KDirectoryTree::SelectAbsolutePath(const KString& path, bool notify) {
    const KDirectoryNode* root = GetRoot();
    SelectPath(KFile::MakeRelativePath(path, root ? root->GetPath() : KString()), notify);
}

KString KDirectoryTree::GetNodePath(const KDirectoryNode* node) const {
    if (node) return node->GetPath();
    return GetRoot() ? GetRoot()->GetPath() : KString();
}

bool KDirectoryTree::RemoveNode(KDirectoryNode* node, bool notify) {
    if (!node || node->IsRoot()) return false;
    KDirectoryNode* current = GetCurrent();
    if (current && current->IsInSubtreeOf(node)) {
        KDirectoryNode* choice = node->GetParent();
        if (KDirectoryNode* before = node->GetPrevious()) {
            choice = before;
            node->ReadChildren();
            if (node->ChildCount() > 0) {
                for (;;) {
                    choice->ReadChildren();
                    KDirectoryNode* last = choice->LastChild();
                    if (!last) break;
                    choice = last;
                }
            }
        }
        if (choice != current) SetSelectedNode(choice, notify);
    }
    node->GetParent()->RemoveChild(node);
    RebuildRows();
    Invalidate();
    return true;
}

void KDirectoryTree::ExpandAll(KDirectoryNode* node, bool expand, bool refresh) {
    if (!node) node = GetRoot();
    if (!node) return;
    // Collapsing deletes nodes: the current folder, when it is among them,
    // is let go before they go (it goes with the children it lived among).
    auto drop = [this](KDirectoryNode* at) {
        ReleaseNodesBelow(at);
        at->ForgetChildren();
    };
    if (expand) {
        ExpandBelow(node, node->GetDepth());
    } else {
        node->ReadChildren();
        for (int32_t i = 0; i < node->ChildCount(); ++i) {
            node->Child(i)->SetOpen(false);
            drop(node->Child(i));
        }
    }
    // Collapsing from a node drops every ancestor's children, the node's own
    // branch included: the whole tree closes up to the root.
    for (KDirectoryNode* up = node->GetParent(); up; up = up->GetParent()) {
        up->SetOpen(expand);
        if (!expand) drop(up);
    }
    RebuildRows();
    if (refresh) Invalidate();
}

bool KDirectoryTree::IsProtected(const KDirectoryNode* node) const {
    if (!node || node->IsRoot() || (node->GetParent()->IsRoot() && node->GetParent()->GetRootPath().IsEmpty()))
        return true;
    const KString path = KFile::GetAbsolutePath(node->GetPath());
    if (path == KFile::GetAbsolutePath(GetRoot()->GetPath())) return true;
    for (int32_t i = 0; i < rootPaths_.Count(); ++i)
        if (!rootPaths_[i].IsEmpty() && KFile::GetAbsolutePath(rootPaths_[i]) == path) return true;
    return false;
}

void KDirectoryTree::LoadWindowState(KXmlNode& node) {
    if (KDirectoryNode* root = GetRoot()) {
        ReleaseNodesBelow(root);
        root->ForgetChildren();
        root->ReadChildren();
    }
    KTreeRows::LoadWindowState(node);
    // A stored folder that no longer exists leaves no current folder.
    KXmlNode* path = node.FindSubItem(KString("selected"));
    KTreeNode* reached = GetRoot();
    bool whole = path != nullptr;
    for (KXmlNode* step = path ? path->GetFirstChild() : nullptr; step && reached; step = step->GetNextSibling()) {
        KString id;
        step->GetAttributeText(id, KXmlName("id"), KString());
        KTreeNode* match = nullptr;
        reached->ReadChildren();
        for (int32_t i = 0; i < reached->ChildCount() && !match; ++i)
            if (!id.IsEmpty() && reached->ChildNode(i)->GetName().CompareNoCase(0, id) == 0)
                match = reached->ChildNode(i);
        if (!match) whole = false;
        reached = match;
    }
    SetSelectedNode(whole ? reached : nullptr, false);
}
