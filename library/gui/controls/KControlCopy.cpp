// Copies of controls. A copy takes its source's settings (state bytes, name,
// style, geometry, caption, help, look) and owns copies of everything the
// source owns: its children (cloned through their own classes, so a list's
// scroll bar or a window's buttons come along), the caption object, the side
// record, the layouts (holding the copied children), the attached items and
// the tagged objects that can be copied. What points outside the copy's
// subtree into the source's interaction state is not taken: the copy has no
// native window, painter, queued event, handlers, focus, hover, capture, Tab
// or owner links; it is placed only where its new parent's layouts put it.
#include "gui/controls/KControl.h"

#include "core/errors/KException.h"
#include "gui/controls/KLayout.h"

#include <typeinfo>
#include <vector>

std::unique_ptr<KControlItem> KControlItem::Clone(KControl* newOwner) const {
    auto copy = std::make_unique<KControlItem>();
    copy->owner = newOwner;
    copy->colour = colour;
    copy->hasColour = hasColour;
    copy->flags = flags;
    copy->name = name;
    copy->help = help;
    copy->onOff = onOff;
    copy->valueSet = valueSet;
    copy->visible = visible;
    copy->inManual = inManual;
    copy->text = text;
    copy->label = label;
    return copy;
}

void KControl::ThrowCannotCopy() {
    throw KException(KString("This kind of control cannot be copied."), KException::NotImplemented);
}

// A copy made here of a derived class would lose its own part.
KControl* KControl::Clone(KControl* parent) const { return CopyOf(*this, parent); }

KControl::KControl(const KControl& source, KControl* parent) {
    std::copy(std::begin(source.state_), std::end(source.state_), state_);
    // Not the copy's: the native window, the queued GUI event, the client
    // role (its parent may have another), the painters' prepared data, and
    // the hover and activation of the source's interaction.
    SetStateBit(0, 7, false);
    SetStateBit(1, 0, false);
    SetStateBit(1, 3, false);
    SetStateBit(2, 1, false);
    SetStateBit(2, 5, false);
    SetStateBit(8, 3, false);
    sortIndex_ = source.sortIndex_;
    tagSlots_.CopyFrom(source.tagSlots_);
    name_ = source.name_;
    module_ = source.module_;
    style_ = source.style_;

    position_ = source.position_;
    width_ = source.width_;
    height_ = source.height_;
    minWidth_ = source.minWidth_;
    minHeight_ = source.minHeight_;
    maxWidth_ = source.maxWidth_;
    maxHeight_ = source.maxHeight_;
    minClientSize_ = source.minClientSize_;
    collapsedSize_ = source.collapsedSize_;
    scrollOffset_ = source.scrollOffset_;
    windowPosition_ = source.windowPosition_;
    frameRect_ = source.frameRect_;
    clientRect_ = source.clientRect_;
    styleClientRect_ = source.styleClientRect_;
    visibleRect_ = source.visibleRect_;
    plasticScale_ = source.plasticScale_;
    if (source.sideRecord_) sideRecord_ = std::make_unique<KControlSideRecord>(*source.sideRecord_);

    // The collapsed state: the copy's own storage when the source uses its
    // own (with the source's value once that was set), else the shared one,
    // whose ring the copy joins so that the ring keeps it valid.
    collapsed_.collapsed = 0;
    collapsed_.stateSet = source.collapsed_.stateSet;
    if (source.collapsed_.inUse == &source.collapsed_) {
        collapsed_.inUse = &collapsed_;
        if (source.collapsed_.stateSet) collapsed_.collapsed = source.collapsed_.collapsed;
    } else {
        collapsed_.inUse = source.collapsed_.inUse;
        if (source.collapseRing_) {
            KControl* ringSource = const_cast<KControl*>(&source);
            collapseRing_ = ringSource->collapseRing_;
            ringSource->collapseRing_ = this;
        }
    }
    spacing_ = source.spacing_;
    layoutRatio_ = source.layoutRatio_;
    layoutBorder_ = source.layoutBorder_;
    effectiveBorder_ = source.effectiveBorder_;
    placement_ = source.placement_;

    caption_ = source.caption_;
    if (source.captionObject_) captionObject_ = std::make_unique<KTextLabel>(*source.captionObject_);
    captionType_ = source.captionType_;
    controlType_ = source.controlType_;
    lookFlags_ = source.lookFlags_;
    fontIndex_ = source.fontIndex_;
    captionFlags_ = source.captionFlags_;
    colorize_ = source.colorize_;
    help_ = source.help_;
    manualFlags_ = source.manualFlags_;
    endResult_ = source.endResult_;
    resizeBorderWidth_ = source.resizeBorderWidth_;

    if (!parent || parent->IsGuiRoot()) {
        window_ = this;
    } else {
        parent_ = parent;
        window_ = parent->window_;
    }
    try {
        for (const std::unique_ptr<KControlItem>& item : source.items_) items_.push_back(item->Clone(this));
        for (const KControl* child : source.children_) child->Clone(this);
        CopyLayoutsFrom(source);
        if (source.clientControl_) SetClientControl(CopiedCounterpart(source, source.clientControl_));
        for (KControl* button : source.defaultButtons_)
            if (KControl* counterpart = CopiedCounterpart(source, button)) defaultButtons_.push_back(counterpart);
    } catch (...) {
        // The destructor does not run for a copy that failed half-way.
        if (collapseRing_) LeaveCollapseRing();
        DeleteLayouts();
        while (!children_.empty()) delete children_.front();
        throw;
    }
    // Only a complete copy joins its parent.
    if (parent_) parent_->children_.push_back(this);
}

void KControl::CopyLayoutsFrom(const KControl& source) {
    for (const KLayout* layout : source.layouts_)
        layout->CloneFor(this, [&](const KControl* control) { return CopiedCounterpart(source, control); });
}

KControl* KControl::CopiedCounterpart(const KControl& source, const KControl* inSource) const {
    // The child indices from the source down to the control.
    std::vector<size_t> path;
    const KControl* c = inSource;
    for (; c && c != &source; c = c->parent_) {
        if (!c->parent_) return nullptr;
        const std::vector<KControl*>& siblings = c->parent_->children_;
        const auto at = std::find(siblings.begin(), siblings.end(), c);
        if (at == siblings.end()) return nullptr;
        path.push_back(static_cast<size_t>(at - siblings.begin()));
    }
    if (c != &source) return nullptr;
    const KControl* copy = this;
    for (auto step = path.rbegin(); step != path.rend(); ++step) {
        if (*step >= copy->children_.size()) return nullptr;
        copy = copy->children_[*step];
    }
    return const_cast<KControl*>(copy);
}
