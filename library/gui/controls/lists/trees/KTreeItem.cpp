#include "gui/controls/lists/trees/KTreeItem.h"

KTreeItem::KTreeItem(const KString& text) : label_(text, 24) { label_.Edit().placement = 1; }

KTreeItem* KTreeItem::AddChild(std::unique_ptr<KTreeItem> child) {
    KTreeItem* item = child.get();
    item->parent_ = this;
    item->depth_ = depth_ + 1;
    item->next_ = nullptr;
    item->previous_ = children_.empty() ? nullptr : children_.back().get();
    if (item->previous_) item->previous_->next_ = item;
    children_.push_back(std::move(child));
    // A subtree added whole keeps its depths consistent.
    std::vector<KTreeItem*> stack{item};
    while (!stack.empty()) {
        KTreeItem* at = stack.back();
        stack.pop_back();
        for (auto& c : at->children_) {
            c->depth_ = at->depth_ + 1;
            stack.push_back(c.get());
        }
    }
    return item;
}
