#include "gui/controls/keyboard/KPianoControl.h"

#include "core/events/KEventQueue.h"
#include "gui/controls/KControlTagSlots.h"
#include "gui/controls/KInputEvent.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/containers/KZoomer.h"
#include "gui/controls/keyboard/KRepeaterButton.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/labels/KIconLabels.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>
#include <cmath>

namespace {

// Filled once when the library loads, before any piano exists.
const std::array<KPianoKeyShape, 12> kKeyTable = {{{9, 15, false},
                                                   {19, 15, true},
                                                   {27, 31, false},
                                                   {37, 31, true},
                                                   {46, 46, false},
                                                   {55, 62, false},
                                                   {65, 62, true},
                                                   {73, 78, false},
                                                   {83, 78, true},
                                                   {91, 94, false},
                                                   {101, 94, true},
                                                   {110, 110, false}}};

constexpr uint32_t kScrollTag = KFourCharTag('P', 'I', 'B', 'S');
constexpr uint8_t kAltKey = 0x20;
constexpr uint8_t kControlKey = 0x10;

KColor Brightened(KColor c, bool raiseAlpha) {
    if (raiseAlpha) c.SetAlpha(static_cast<uint8_t>(std::min<int32_t>(c.Alpha(), 235) + 20));
    const int32_t m = std::max({c.Red(), c.Green(), c.Blue()});
    const int32_t to = std::min(m, 235) + 20;
    if (m == 0) {
        c.SetRed(static_cast<uint8_t>(to));
        c.SetGreen(static_cast<uint8_t>(to));
        c.SetBlue(static_cast<uint8_t>(to));
    } else {
        c.SetRed(static_cast<uint8_t>(c.Red() * to / m));
        c.SetGreen(static_cast<uint8_t>(c.Green() * to / m));
        c.SetBlue(static_cast<uint8_t>(c.Blue() * to / m));
    }
    return c;
}

KColor Darkened(KColor c) {
    const int32_t m = std::max({c.Red(), c.Green(), c.Blue()});
    const int32_t to = std::max(m - 40, 0);
    if (m == 0) return KColor::FromArgb(c.Alpha(), 0, 0, 0);
    return KColor::FromArgb(c.Alpha(), static_cast<uint8_t>(c.Red() * to / m), static_cast<uint8_t>(c.Green() * to / m),
                            static_cast<uint8_t>(c.Blue() * to / m));
}

KColor WithAlpha(KColor c, int32_t a) {
    c.SetAlpha(static_cast<uint8_t>(((c.Alpha() + 1) * a) >> 8));
    return c;
}

}  // namespace

const std::array<KPianoKeyShape, 12>& PianoKeyTable() { return kKeyTable; }

KPianoControl::KPianoControl(KControl* parent, const KString& name, int32_t mode) : KControl(parent, name) {
    SetControlType(kControlTypeControl);
    if (mode == 0) flags_ |= kFit;
    if (mode == 2 || mode == 3) flags_ |= kZoomable;
    if (mode == 1) {
        const int32_t step = Px(55);
        leftButton_ = new KRepeaterButton(this, KString("previous"), MakeIconLabel(9, 0));
        rightButton_ = new KRepeaterButton(this, KString("next"), MakeIconLabel(8, 0));
        leftButton_->TagSlots().Set(kScrollTag, KTagKind::Value, static_cast<uint64_t>(static_cast<int64_t>(-step)));
        rightButton_->TagSlots().Set(kScrollTag, KTagKind::Value, static_cast<uint64_t>(static_cast<int64_t>(step)));
        leftButton_->OnClick.AddHandler(this, &KPianoControl::OnScrollButton);
        rightButton_->OnClick.AddHandler(this, &KPianoControl::OnScrollButton);
        (new KSideLayout(this, 0))->AddControl(leftButton_);
        (new KSideLayout(this, 1))->AddControl(rightButton_);
    } else if (mode == 2 || mode == 3) {
        zoomer_ = new KZoomer(this, KString("Zoomer"), 0, 0.0, 1.0, mode == 3 ? 3 : 0, 1e-8);
        zoomer_->SetEventMode(true);
        zoomer_->ZoomInEvent.AddHandler(this, &KPianoControl::OnZoomIn);
        zoomer_->ZoomOutEvent.AddHandler(this, &KPianoControl::OnZoomOut);
        (new KSideLayout(this, 3))->AddControl(zoomer_);
    }
}

KPianoControl::~KPianoControl() = default;

int32_t KPianoControl::Px(int32_t units) const {
    const KStyleInterface* style = GetWindowStyle();
    return style ? style->ToPixelsX(units) : units;
}

int32_t KPianoControl::Py(int32_t units) const {
    const KStyleInterface* style = GetWindowStyle();
    return style ? style->ToPixelsY(units) : units;
}

int32_t KPianoControl::Total() const { return Px(kOctaveUnits) * keyCount_ / 12; }

int32_t KPianoControl::KeyboardWidth() const { return keyCount_ * Px(zoom_.Get() * kOctaveUnits) / 12; }

void KPianoControl::GetContentSize(KSize& size) {
    size.width = (flags_ & kZoomable) ? 1 : KeyboardWidth();
    size.height = Py(56 + keyAreaHeight_);
}

void KPianoControl::ReadZoomerPosition() {
    if (zoomer_) scrollPosition_.Get() = static_cast<int32_t>(std::nearbyint(zoomer_->GetPosition()));
}

void KPianoControl::UpdateZoomer() {
    if (!zoomer_ || (flags_ & kFit)) return;
    const double width = GetClientRect().Width();
    zoomer_->SetRange(0.0, Total(), zoomer_->GetPosition(), width / zoom_.Get(), false);
}

void KPianoControl::UpdateRectangles() {
    KControl::UpdateRectangles();
    UpdateZoomer();
    if ((flags_ & kKeepSelectedInView) && selectionSet_.empty()) ScrollToKey(selectedKey_.Get());
}

void KPianoControl::SelectKey(KBoundInt& holder, bool scrollIntoView) {
    bool changed = false;
    if (holder.pointer && holder.pointer != &holder.value) {
        changed = selectedKey_.pointer != holder.pointer;
        selectedKey_.pointer = holder.pointer;
    } else if (holder.changed) {
        changed = selectedKey_.Get() != holder.value;
        selectedKey_.Get() = holder.value;
    } else {
        changed = selectedKey_.pointer != nullptr;
        selectedKey_.pointer = nullptr;
        if (!changed) return;
        Repaint();
        if (scrollIntoView) ScrollToKey(holder.Get());
        return;
    }
    if (!changed) return;
    holder.changed = true;
    Repaint();
    if (scrollIntoView) ScrollToKey(holder.Get());
}

void KPianoControl::ScrollToKey(int32_t key) {
    const int32_t width = GetClientRect().Width();
    if ((flags_ & kFit) || width < 1) return;
    ReadZoomerPosition();
    const int32_t position = scrollPosition_.Get();
    const int32_t zoom = zoom_.Get();
    const int32_t x = static_cast<int32_t>(static_cast<int64_t>(key / 12) * Px(zoom * kOctaveUnits));
    if (x < position * zoom || x >= position * zoom + width) ScrollTo((x - width / 2) / zoom);
}

void KPianoControl::ScrollTo(int32_t position) {
    if (!(flags_ & kFit)) {
        const int32_t total = Total();
        const int32_t width = GetClientRect().Width();
        if (zoomer_) {
            zoomer_->SetRange(0.0, total, position, static_cast<double>(width) / zoom_.Get(), false);
            ReadZoomerPosition();
        } else {
            if (total - position < width) position = total - width;
            scrollPosition_.Get() = std::max(position, 0);
        }
    }
    Repaint();
}

int32_t KPianoControl::KeyAt(KPoint local) const {
    const int32_t count = std::min<int32_t>(keyCount_, static_cast<int32_t>(upperRects_.size()));
    for (int32_t i = 0; i < count; ++i)
        if (upperRects_[static_cast<size_t>(i)].Contains(local) || lowerRects_[static_cast<size_t>(i)].Contains(local))
            return i;
    return -1;
}

bool KPianoControl::IsKeySet(int32_t key) const {
    if (key < 0) return false;
    if (!selectionSet_.empty())
        return static_cast<size_t>(key) < selectionSet_.size() && selectionSet_[static_cast<size_t>(key)];
    return key == selectedKey_.Get();
}

void KPianoControl::UseSelectionSet(bool on) {
    selectionSet_.assign(on ? 128 : 0, 0);
    flags_ = static_cast<uint8_t>(on ? flags_ | kOwnsSelection : flags_ & ~kOwnsSelection);
}

void KPianoControl::SetMarks(const std::vector<uint8_t>& marks) {
    marks_ = marks;
    marks_.resize(marks.empty() ? 0 : 128, 0);
    flags_ = static_cast<uint8_t>(marks_.empty() ? flags_ & ~kOwnsMarks : flags_ | kOwnsMarks);
}

void KPianoControl::ClickAt(KPoint point) {
    const int32_t key = KeyAt(point);
    if (key >= 0) {
        bool changed = true;
        if (!selectionSet_.empty()) {
            selectionSet_[static_cast<size_t>(key)] ^= 1;
        } else if (selectedKey_.Get() != key) {
            selectedKey_.Get() = key;
            selectedKey_.changed = true;
        } else {
            changed = false;
        }
        if (changed) {
            KControlEventArgs args{nullptr, this};
            ChangeEvent.ExecuteImmediately(&args);
            Repaint();
        }
    }
    KMouseEventArgs args{nullptr, this, nullptr, point};
    ClickKeyEvent.ExecuteImmediately(&args);
}

void KPianoControl::OnZoomIn(const KControlEventArgs&) {
    zoom_.Get() = std::min(zoom_.Get(), 15) + 1;
    zoom_.changed = true;
    UpdateZoomer();
    Repaint();
}

void KPianoControl::OnZoomOut(const KControlEventArgs&) {
    zoom_.Get() = zoom_.Get() < 3 ? 1 : zoom_.Get() - 1;
    zoom_.changed = true;
    UpdateZoomer();
    Repaint();
}

void KPianoControl::OnScrollButton(const KMouseEventArgs& args) {
    const KControl* sender = args.source;
    if (!sender) return;
    const int32_t at = sender->TagSlots().Find(kScrollTag);
    if (at >= 0)
        ScrollTo(scrollPosition_.Get() + static_cast<int32_t>(static_cast<int64_t>(sender->TagSlots()[at].value)));
}

int32_t KPianoControl::OnEvent(KInputEvent& event) {
    const KPoint local{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y};
    switch (event.code) {
    case kInputLeftDown: ClickAt(local); return 1;
    case kInputMouseMove: {
        const int32_t key = KeyAt(local);
        if (key != hoverKey_) {
            hoverKey_ = key;
            Repaint();
        }
        return 1;
    }
    case kInputWheel: {
        if (event.modifiers & kAltKey) break;
        if ((GetModifierKeys() & kControlKey) && zoomer_) {
            KControlEventArgs args{nullptr, this};
            if (event.wheelDelta > 0)
                OnZoomIn(args);
            else
                OnZoomOut(args);
            return 1;
        }
        const int32_t delta = event.wheelDelta;
        const int32_t notches = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
        ReadZoomerPosition();
        const int32_t position = (flags_ & kFit) ? 0 : scrollPosition_.Get();
        ScrollTo(position + 20 * notches);
        return 1;
    }
    case kInputMouseLeave:
        if (hoverKey_ != -1) {
            hoverKey_ = -1;
            Repaint();
        }
        return 1;
    default: break;
    }
    return KControl::OnEvent(event);
}

std::string KPianoControl::OctaveLabel(int32_t octave) const {
    if (static_cast<size_t>(octave) < octaveLabels_.size()) return octaveLabels_[static_cast<size_t>(octave)];
    return "C" + std::to_string(firstOctaveNumber_ + octave);
}

void KPianoControl::PaintContent(KDrawer& drawer) {
    const KRect content = GetClientRect();
    const KRect previous = drawer.GetClipRect();
    const KRect clip = previous.Intersected(content);
    if (clip.right < clip.left || clip.bottom < clip.top) return;
    drawer.SetClipRect(clip);
    const int32_t alphaA = drawer.GetStyleColor(1).Alpha();
    const int32_t w = content.right - content.left + 1;
    const int32_t keysTop = keyAreaHeight_ > 0 ? content.bottom - Py(keyAreaHeight_) : content.top;
    const int32_t stripHeight = (flags_ & kLabelStrip) ? Py(14) : 0;
    const int32_t keysBottom = content.bottom - stripHeight;
    const int32_t blackBottom = keysTop + (2 * (keysBottom - keysTop)) / 3;
    const bool fit = (flags_ & kFit) != 0;
    const int32_t zoom = zoom_.Get();
    const double t = fit ? kOctaveUnits : Px(zoom * kOctaveUnits);
    const double scale = fit ? static_cast<double>(w) / ((keyCount_ * kOctaveUnits) / 12.0) : 1.0;
    if (!fit) ReadZoomerPosition();
    const int32_t origin = content.left - (fit ? 0 : scrollPosition_.Get() * zoom);
    auto octaveStart = [&](int32_t j) { return origin + static_cast<int32_t>(std::nearbyint(j * t * scale)); };
    upperRects_.assign(static_cast<size_t>(keyCount_), KRect{0, 0, -1, -1});
    lowerRects_.assign(static_cast<size_t>(keyCount_), KRect{0, 0, -1, -1});
    int32_t upperLeft = 0;
    int32_t lowerLeft = 0;
    auto styleOr = [&](uint32_t explicitColour, int32_t index) {
        return (explicitColour >> 24) != 0 ? KColor(explicitColour) : drawer.GetStyleColor(index);
    };
    // The control's font as the drawer's style gives it.
    KFont* font = drawer.GetStyleFont(GetFontIndex() < 0 ? 0 : GetFontIndex());
    for (int32_t i = 0; i < keyCount_; ++i) {
        const int32_t s = i % 12;
        const int32_t j = i / 12;
        const KPianoKeyShape& shape = kKeyTable[static_cast<size_t>(s)];
        int32_t xU;
        int32_t xL;
        if (fit) {
            xU = origin + static_cast<int32_t>(std::nearbyint((j * kOctaveUnits + shape.upperEdge) * scale));
            xL = origin + static_cast<int32_t>(std::nearbyint((j * kOctaveUnits + shape.lowerEdge) * scale));
        } else {
            xU = octaveStart(j) + zoom * Px(shape.upperEdge);
            xL = octaveStart(j) + zoom * Px(shape.lowerEdge);
        }
        if (s == 0) upperLeft = lowerLeft = octaveStart(j);
        KRect& upper = upperRects_[static_cast<size_t>(i)];
        KRect& lower = lowerRects_[static_cast<size_t>(i)];
        upper = KRect{upperLeft, keysTop, (s == 4 || s == 11) ? xU - 1 : xU, blackBottom};
        if (!shape.black) lower = KRect{lowerLeft, blackBottom + 1, xL - 1, keysBottom};
        upperLeft = xU + 1;
        lowerLeft = xL + 1;

        const bool marked = !marks_.empty() && marks_[static_cast<size_t>(i)];
        const bool selected = IsKeySet(i);
        KColor k;
        if (selected && marked)
            k = styleOr(selectedMarkedColour, 3);
        else if (selected)
            k = styleOr(selectedColour, 2);
        else if (marked)
            k = styleOr(markedColour, 4);
        else
            k = (s == 0 && keyCount_ >= 13) ? KColor::FromArgb(static_cast<uint8_t>(alphaA), 180, 180, 180)
                                            : KColor::FromArgb(static_cast<uint8_t>(alphaA), 240, 240, 240);
        if (shape.black) {
            if (!selected && !marked)
                k = KColor::FromArgb(static_cast<uint8_t>(alphaA), 20, 20, 20);
            else
                k = KColor::FromArgb(k.Alpha(), static_cast<uint8_t>(k.Red() * 0.6),
                                     static_cast<uint8_t>(k.Green() * 0.6), static_cast<uint8_t>(k.Blue() * 0.6));
        }
        if (i == hoverKey_) k = Brightened(k, true);
        const KColor top = WithAlpha(Brightened(k, false), alphaA);
        const KColor bottom = WithAlpha(Darkened(k), alphaA);
        const KColor middle = WithAlpha(k, alphaA);
        drawer.FillRectangleGradient(upper, top, middle, 2, KDrawMode::AlphaBlend);
        if (!shape.black) drawer.FillRectangleGradient(lower, middle, bottom, 2, KDrawMode::AlphaBlend);
        if ((flags_ & kLabelStrip) && (s == 11 || i == keyCount_ - 1)) {
            const KRect strip{octaveStart(j), content.bottom - stripHeight + 1, xL - 1, content.bottom};
            drawer.FillRectangle(strip, KColor::FromArgb(static_cast<uint8_t>(alphaA), 20, 20, 20),
                                 KDrawMode::AlphaBlend);
            const bool own = static_cast<size_t>(j) < octaveLabels_.size();
            drawer.ControlTextOut(font, strip, KString::FromUtf8(OctaveLabel(j)), own ? 9 : 8,
                                  KColor::FromArgb(static_cast<uint8_t>(alphaA), 240, 240, 240), KDrawMode::AlphaBlend);
        }
    }
    drawer.SetClipRect(previous);
}

void KPianoControl::WriteHelpInfo(KXmlNode& node) {
    KControl::WriteHelpInfo(node);
    node.SetAttribute(KXmlName("controlname"), TextVariant("Piano"));
    node.SetAttribute(KXmlName("control"),
                      TextVariant("Piano provides an easy way to mark a set of keys for some purpose."));
    node.AddSubItem(KString("controlitem"))
        ->Value()
        .SetText(KString("<control>Left mouse button</control> marks or unmarks a particular key."));
    node.AddSubItem(KString("controlitem"))
        ->Value()
        .SetText(KString("<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if the "
                         "display does not fit in the available space."));
}
