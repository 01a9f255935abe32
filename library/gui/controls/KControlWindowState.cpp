// What windows and controls remember between uses: collapsed parts, a
// window's position, size and maximized state, and the states of named
// sub-controls and attached items, as a small XML tree. A window keeps it in
// "Window_<name>.winstate" in the user data folder (read at its first
// layout, written when it closes); a preset keeps it in its "state" child.
//
// A state file is outside input: a file that does not load leaves the window
// as its description made it, and a stored position and size only take
// effect clamped into the work area of the monitor at that position.
#include "core/errors/KException.h"
#include "core/text/formatting/KStringScanner.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "io/codecs/KVariant.h"
#include "io/files/KFile.h"
#include "io/files/KSystemFolders.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>
#include <cmath>

namespace {

using kcontrol::WindowSystem;

// The largest window state file read: a window's state takes a few hundred
// bytes, and the window waits for the read at its first layout.
constexpr int64_t kMaxWindowStateBytes = int64_t{1} << 20;

KString PairText(int32_t a, int32_t b) { return KString::FromInteger(a) + KString(",") + KString::FromInteger(b); }

// Two integers separated by a comma, or by a semicolon; false when the text
// holds neither form.
bool ReadPair(const KString& text, int32_t& a, int32_t& b) {
    for (const char* format : {"{0},{1}", "{0};{1}"}) {
        KStringScanner scanner(KString::FromLatin1(format), text);
        if (scanner.ItemCount() != 2) continue;
        int32_t x = a;
        int32_t y = b;
        scanner.GetInteger(x).GetInteger(y);
        a = x;
        b = y;
        return true;
    }
    return false;
}

bool TextAttribute(KXmlNode& node, const char* name, KString& out) {
    const KXmlName key{KString::FromLatin1(name)};
    if (!node.HasAttribute(key)) return false;
    out = node.GetAttribute().GetString();
    return true;
}

double StyleScale(const KControl* control) {
    const KStyleInterface* painter = control->GetWindowStyle();
    const double scale = painter ? painter->GetScale() : 1.0;
    return scale > 0.0 ? scale : 1.0;
}

}  // namespace

// ---- attached items

bool KControlItem::SaveState(KXmlNode& node) const {
    if (!(flags & 0x20) || !onOff || name.IsEmpty()) return false;
    KVariant value;
    value.SetInt8(*onOff ? 1 : 0);
    node.SetAttribute(KXmlName(name), value);
    return true;
}

void KControlItem::LoadState(KXmlNode& node) {
    if (!(flags & 0x20) || !onOff || name.IsEmpty()) return;
    const KXmlName key(name);
    if (node.HasAttribute(key)) *onOff = node.GetAttribute().GetBool() ? 1 : 0;
    valueSet = true;
}

// ---- writing

bool KControl::SaveWindowState(KXmlNode& node) {
    bool result = false;
    if (IsCollapsible()) {
        KVariant value;
        value.SetInt8(IsCollapsed() ? 1 : 0);
        node.SetAttribute(KXmlName("collapsed"), value);
        result = true;
    }
    if (IsTopLevel()) {
        if (StateBit(11, 0)) {
            KVariant value;
            value.SetText(PairText(position_.x, position_.y));
            node.SetAttribute(KXmlName("WindowPos"), value);
            result = true;
        }
        if (StateBit(11, 1)) {
            const double scale = StyleScale(this);
            const KSize size = GetEffectiveSize();
            KVariant value;
            value.SetText(PairText(static_cast<int32_t>(std::nearbyint(size.width / scale)),
                                   static_cast<int32_t>(std::nearbyint(size.height / scale))));
            node.SetAttribute(KXmlName("WindowSize"), value);
            if (IsMaximized()) {
                KVariant one;
                one.SetInteger(1);
                node.SetAttribute(KXmlName("maximized"), one);
            } else {
                node.RemoveAttribute(KXmlName("maximized"));
            }
        }
    }
    if (StateBit(11, 3)) {
        for (auto& item : items_) item->SaveState(node);
        for (KControl* child : children_) {
            if (!child->StateBit(11, 2) || child->name_.IsEmpty()) continue;
            KXmlNode* element = node.GetOrAddSubItem(child->name_);
            if (child->SaveWindowState(*element))
                result = true;
            else
                element->Delete();
        }
    }
    return result;
}

KString KControl::GetWindowStateFilePath() const {
    return KDataFolders::GetDataPath_File_User(KString(), KString("Window_") + name_ + KString(".winstate"), false);
}

int32_t KControl::SaveWindowStateFile() {
    try {
        KXmlNode root(KString("ControlState"));
        SaveWindowState(root);
        root.SaveKBXFile(GetWindowStateFilePath(), true);
        return 0;
    } catch (const KException&) { return 1; }
}

// ---- reading

bool KControl::LoadWindowStateFile() {
    try {
        const KString path = GetWindowStateFilePath();
        if (!KFile::Exists(path)) return true;
        KXmlNode root;
        root.LoadFile(path, kMaxWindowStateBytes);
        LoadWindowState(root);
        return false;
    } catch (const KException&) { return true; }
}

void KControl::LoadWindowState(KXmlNode& node) {
    const bool shouldCollapse = node.HasAttribute(KXmlName("collapsed")) && node.GetAttribute().GetBool() != 0;
    if (IsCollapsible()) SetCollapsed(shouldCollapse);
    // Items and children are read back only where they were written.
    const bool subControls = StateBit(11, 3);
    if (subControls)
        for (auto& item : items_) item->LoadState(node);
    if (IsTopLevel()) {
        const bool maximizable = (captionFlags_ & 2) && !IsCollapsed() && IsResizable(true);
        if (maximizable && node.HasAttribute(KXmlName("maximized")) && node.GetAttribute().GetInteger() != 0) {
            Maximize();
        } else {
            KPoint at = position_;
            KSize size{width_, height_};
            KString text;
            bool restored = false;
            if (StateBit(11, 0) && TextAttribute(node, "WindowPos", text) && ReadPair(text, at.x, at.y))
                restored = true;
            if (StateBit(11, 1) && TextAttribute(node, "WindowSize", text)) {
                int32_t w = 0;
                int32_t h = 0;
                if (ReadPair(text, w, h) && w > 0 && h > 0) {
                    const double scale = StyleScale(this);
                    size = KSize{static_cast<int32_t>(std::min(std::nearbyint(w * scale), 1e9)),
                                 static_cast<int32_t>(std::min(std::nearbyint(h * scale), 1e9))};
                    restored = true;
                }
            }
            if (restored) {
                // Into the work area of the monitor at that position: a file
                // from another screen (or a broken one) never puts the window
                // out of reach or makes it larger than the screen.
                if (KWindowSystem* system = WindowSystem()) {
                    const KRect area = system->GetWorkAreaAt(&at);
                    if (!area.IsEmpty()) {
                        size.width = static_cast<int32_t>(std::min<int64_t>(size.width, area.Width()));
                        size.height = static_cast<int32_t>(std::min<int64_t>(size.height, area.Height()));
                        at.x = static_cast<int32_t>(
                            std::clamp<int64_t>(at.x, area.left, int64_t{area.right} - size.width + 1));
                        at.y = static_cast<int32_t>(
                            std::clamp<int64_t>(at.y, area.top, int64_t{area.bottom} - size.height + 1));
                    }
                }
                if (IsCollapsed()) {
                    size.width = std::max(size.width, collapsedSize_.width);
                    size.height = collapsedSize_.height;
                }
                size.width = std::max(size.width, minWidth_);
                size.height = std::max(size.height, minHeight_);
                position_ = at;
                width_ = size.width;
                height_ = size.height;
                if (HasNativeWindow()) UpdateNativeWindowRect();
                if (StateBit(11, 0)) SetStateBit(11, 5, true);
            }
        }
    }
    if (!subControls) return;
    for (KControl* child : children_) {
        if (!child->StateBit(11, 2) || child->name_.IsEmpty()) continue;
        if (KXmlNode* element = node.FindSubItem(child->name_))
            child->LoadWindowState(*element);
        else
            child->ResetSavedState();
    }
}

void KControl::ResetSavedState() {
    for (KControl* child : children_)
        if (!child->name_.IsEmpty() && child->StateBit(11, 2)) child->ResetSavedState();
}

// ---- presets

bool KControl::SavePreset(KXmlNode& node) {
    const bool saveSub = StateBit(11, 3);
    SetStateBit(11, 3, true);
    KXmlNode* state = node.GetOrAddSubItem(KString("state"));
    SaveWindowState(*state);
    SetStateBit(11, 3, saveSub);
    return true;
}

bool KControl::LoadPreset(KXmlNode& node) {
    KControl* window = window_ ? window_ : this;
    const bool laidOut = window->IsWindowLaidOut();
    window->SetStateBit(0, 5, false);
    const bool wasCollapsed = IsCollapsed();
    const bool pos = StateBit(11, 0);
    const bool size = StateBit(11, 1);
    const bool sub = StateBit(11, 3);
    SetStateBit(11, 0, false);
    SetStateBit(11, 1, false);
    SetStateBit(11, 3, true);
    KXmlNode* state = node.GetOrAddSubItem(KString("state"));
    LoadWindowState(*state);
    SetStateBit(11, 0, pos);
    SetStateBit(11, 1, size);
    SetStateBit(11, 3, sub);
    collapsed_.inUse->collapsed = wasCollapsed ? 1 : 0;
    Repaint();
    window->SetStateBit(0, 5, laidOut);
    if (laidOut) RefreshLayout();
    return true;
}
