#include "gui/controls/lists/KDirectoryNode.h"

#include "core/errors/KException.h"
#include "io/files/KFileFinder.h"

#include <algorithm>

namespace {

// The subfolder names of a folder; none when it cannot be listed. With
// firstOnly the listing stops at the first one.
std::vector<KString> ListSubfolders(const KString& path, bool firstOnly) {
    std::vector<KString> names;
    try {
        KFileFinder finder(path, true, false, nullptr);
        KFileFinderEntry entry;
        while (finder.Next(entry)) {
            if (entry.IsFolder()) names.push_back(entry.GetName());
            entry.ClearFlags();
            if (firstOnly && !names.empty()) break;
        }
    } catch (const KException&) { names.clear(); }
    return names;
}

}  // namespace

KDirectoryNode::KDirectoryNode(const KString& path) : name_(path), path_(path) {}

KDirectoryNode::KDirectoryNode(KDirectoryNode* parent, const KString& name)
    : parent_(parent), depth_(parent->depth_ + 1), name_(name) {}

KString KDirectoryNode::GetPath() const {
    if (!parent_) return path_;
    const KString above = parent_->GetPath();
    const bool separated = above.Length() > 0 && above[above.Length() - 1] == u'/';
    return separated ? above + name_ : above + KString("/") + name_;
}

bool KDirectoryNode::HasChildren() const {
    if (readFlags_ & kChildrenRead) return !children_.empty();
    if (!(readFlags_ & kLeafTested)) {
        readFlags_ |= kLeafTested;
        if (ListSubfolders(GetPath(), true).empty()) readFlags_ |= kNoSubdirectories;
    }
    return !(readFlags_ & kNoSubdirectories);
}

KTextLabel KDirectoryNode::GetRowLabel() const {
    KTextLabel label(name_, 24);
    label.Edit().placement = 1;
    return label;
}

void KDirectoryNode::ScanChildren() {
    std::vector<KString> names = ListSubfolders(GetPath(), false);
    std::stable_sort(names.begin(), names.end(),
                     [](const KString& a, const KString& b) { return a.CompareNoCase(0, b) < 0; });
    children_.clear();
    for (const KString& name : names) {
        auto child = std::unique_ptr<KDirectoryNode>(new KDirectoryNode(this, name));
        if (!children_.empty()) children_.back()->nextSibling_ = child.get();
        children_.push_back(std::move(child));
    }
    readFlags_ = static_cast<uint8_t>(readFlags_ | kChildrenRead | kLeafTested);
    readFlags_ =
        static_cast<uint8_t>(children_.empty() ? readFlags_ | kNoSubdirectories : readFlags_ & ~kNoSubdirectories);
}

void KDirectoryNode::ReadChildren() {
    if (!(readFlags_ & kChildrenRead)) ScanChildren();
}

void KDirectoryNode::ForgetChildren() {
    children_.clear();
    readFlags_ = static_cast<uint8_t>(readFlags_ & ~kChildrenRead);
}
