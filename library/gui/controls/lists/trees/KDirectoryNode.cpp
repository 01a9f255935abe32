#include "gui/controls/lists/trees/KDirectoryNode.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/keywords/GuiKeywordLists.h"
#include "io/files/KFile.h"
#include "io/files/listing/KFileFinder.h"
#include "io/files/listing/KNaturalNameOrder.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

namespace {

// The last component of a listed whole path ("/" stays "/").
KString LastComponent(const KString& path) {
    if (path.Length() <= 1) return path;
    KString name = KFile::ExtractFileName(path);
    return name.IsEmpty() ? path : name;
}

// Sort key order of siblings: priority, files before folders, natural name.
bool SortsBefore(const std::unique_ptr<KDirectoryNode>& a, const std::unique_ptr<KDirectoryNode>& b) {
    if (a->GetPriority() != b->GetPriority()) return a->GetPriority() < b->GetPriority();
    if (a->IsDirectory() != b->IsDirectory()) return !a->IsDirectory();
    return CompareNamesNatural(a->GetName(), b->GetName()) < 0;
}

}  // namespace

void ReadDirectorySettings(KXmlNode& root, KDirectorySettings& settings) {
    if (root.HasAttribute(KXmlName("font"))) {
        KString text;
        root.GetAttribute().GetText(text);
        const int32_t index = text.IsEmpty() ? 0 : FontStyleKeywords().IndexOf(text);
        settings.fontSlot = index < 0 ? 0 : index;
    }
    if (root.HasAttribute(KXmlName("priority"))) settings.priority = static_cast<int8_t>(root.GetAttribute().GetBool());
}

KDirectoryNode::KDirectoryNode(const KString& rootPath, bool showFiles, bool showIcons, int8_t priority)
    : name_(rootPath), priority_(priority), rootPath_(rootPath) {
    options_ = static_cast<uint8_t>((showFiles ? kListFiles : 0) | (showIcons ? kShowIcons : 0));
}

KDirectoryNode::KDirectoryNode(const KString& parentPath, uint8_t options, const KString& name, bool isDirectory,
                               bool nameIsPath)
    : name_(name), displayName_(nameIsPath ? LastComponent(name) : name), isDirectory_(isDirectory), options_(options) {
    if (!(options_ & kShowIcons)) return;
    const KString path = KFile::CombinePath(parentPath, name_);
    icon_ = KFile::GetDirectoryIcon(path);
    if (isDirectory_) LoadSettings(path);
}

void KDirectoryNode::LoadSettings(const KString& path) {
    const KString file = KFile::CombinePath(path, KString(".dirsettings"));
    try {
        if (!KFile::IsDirectoryAvailable(path) || KFile::IsDirectory(file) || !KFile::Exists(file)) return;
        // Through the checked open: a FIFO or device there never holds the listing.
        KXmlNode root;
        root.LoadFile(file, kMaxSettingsBytes);
        KDirectorySettings settings{fontSlot_, priority_};
        ReadDirectorySettings(root, settings);
        fontSlot_ = settings.fontSlot;
        priority_ = settings.priority;
    } catch (const KException&) {
    } catch (...) { ReportUnexpectedException("Load directory settings"); }
}

KString KDirectoryNode::GetRelativePath() const {
    if (!parent_) return KString();
    return KFile::CombinePath(parent_->GetRelativePath(), name_);
}

KString KDirectoryNode::GetPath() const {
    if (!parent_) return rootPath_;
    const KDirectoryNode* root = this;
    while (root->parent_) root = root->parent_;
    return KFile::CombinePath(root->rootPath_, GetRelativePath());
}

bool KDirectoryNode::IsLeaf() const {
    if (readFlags_ & kChildrenRead) return children_.empty();
    if (readFlags_ & kLeafTested) return (readFlags_ & kNoSubdirectories) != 0;
    if (!isDirectory_) return true;
    readFlags_ |= kLeafTested | kNoSubdirectories;
    const KString path = GetPath();
    try {
        KFileFinder finder(path, true, false, nullptr);
        KFileFinderEntry entry;
        while (finder.Next(entry)) {
            const bool hidden = !entry.IsFullPath() && KFile::IsHidden(path, entry.GetName());
            entry.ClearFlags();
            if (!hidden) {
                readFlags_ &= static_cast<uint8_t>(~kNoSubdirectories);
                break;
            }
        }
    } catch (const KException&) { readFlags_ &= static_cast<uint8_t>(~kNoSubdirectories); }
    return (readFlags_ & kNoSubdirectories) != 0;
}

KTextLabel KDirectoryNode::GetRowLabel() const {
    KTextLabel label(parent_ ? displayName_ : name_, 24);
    label.Edit().placement = 1;
    if (fontSlot_ != -1) label.Edit().fontIndex = fontSlot_;
    if (icon_) label.Edit().SetBitmap(icon_);
    return label;
}

void KDirectoryNode::ScanChildren() {
    children_.clear();
    readFlags_ = static_cast<uint8_t>(readFlags_ | kChildrenRead);
    if (!isDirectory_) return;
    const KString path = GetPath();
    auto add = [&](const KFileFinderEntry& entry) {
        auto child = std::unique_ptr<KDirectoryNode>(
            new KDirectoryNode(path, options_, entry.GetName(), entry.IsFolder(), entry.IsFullPath()));
        child->parent_ = this;
        child->depth_ = depth_ + 1;
        children_.push_back(std::move(child));
    };
    try {
        {
            KFileFinder finder(path, true, false, nullptr);
            KFileFinderEntry entry;
            while (finder.Next(entry)) {
                if (entry.IsFolder() && (entry.IsFullPath() || !KFile::IsHidden(path, entry.GetName()))) add(entry);
                entry.ClearFlags();
            }
        }
        if (options_ & kListFiles) {
            KFileFinder finder(path, false, true, nullptr);
            KFileFinderEntry entry;
            while (finder.Next(entry)) {
                if (!entry.IsFolder()) add(entry);
                entry.ClearFlags();
            }
        }
    } catch (const KException&) {
        // An unreachable folder: the children read so far stay.
    }
    std::stable_sort(children_.begin(), children_.end(), SortsBefore);
    Relink();
}

void KDirectoryNode::Relink() {
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->previous_ = i > 0 ? children_[i - 1].get() : nullptr;
        children_[i]->next_ = i + 1 < children_.size() ? children_[i + 1].get() : nullptr;
    }
}

int32_t KDirectoryNode::IndexOfName(const KString& name) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (CompareNamesNatural(children_[i]->name_, name) == 0) return static_cast<int32_t>(i);
    return -1;
}

void KDirectoryNode::RemoveChild(KDirectoryNode* child) {
    const auto at = std::find_if(children_.begin(), children_.end(),
                                 [child](const std::unique_ptr<KDirectoryNode>& c) { return c.get() == child; });
    if (at == children_.end()) return;
    children_.erase(at);
    Relink();
}

void KDirectoryNode::Rename(const KString& name) {
    name_ = name;
    displayName_ = name;
}

void KDirectoryNode::ReadChildren() {
    if (!(readFlags_ & kChildrenRead)) ScanChildren();
}

void KDirectoryNode::ForgetChildren() {
    children_.clear();
    readFlags_ = static_cast<uint8_t>(readFlags_ & ~kChildrenRead);
}
