#include "gui/controls/lists/trees/KPresetTreeNode.h"

KPresetTreeNode* KPresetTreeNode::AddChild(std::unique_ptr<KPresetTreeNode> child) {
    if (!children_.empty()) children_.back()->nextSibling_ = child.get();
    child->parent_ = this;
    child->nextSibling_ = nullptr;
    child->SetDepth(depth_ + 1);
    children_.push_back(std::move(child));
    return children_.back().get();
}

void KPresetTreeNode::SetDepth(int32_t depth) {
    depth_ = depth;
    for (auto& child : children_) child->SetDepth(depth + 1);
}

void KPresetTreeNode::ClearChildren() { children_.clear(); }

std::vector<std::unique_ptr<KPresetTreeNode>> KPresetTreeNode::DetachChildren() {
    std::vector<std::unique_ptr<KPresetTreeNode>> detached = std::move(children_);
    children_.clear();
    for (auto& child : detached) {
        child->parent_ = nullptr;
        child->nextSibling_ = nullptr;
        child->SetDepth(0);
    }
    return detached;
}
