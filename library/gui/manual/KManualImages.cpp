// The pictures of the manual: a control's picture is cut out of the window
// screenshot the writer holds; an attached item's picture is its label
// painted into a bitmap of its own. Each is saved as a PNG under a unique
// name in the images folder; the caller gets the attributes of an HTML img
// element pointing to it ("images/" + name, and for controls a width of
// three quarters of the picture's, at most 800).
#include "gui/controls/KControl.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageFiles.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/manual/KManualWriter.h"
#include "io/files/KFile.h"

#include <algorithm>
#include <cmath>

namespace {

KRect Union(const KRect& a, const KRect& b) {
    return KRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

bool IsEmptyRect(const KRect& r) { return r.right < r.left || r.bottom < r.top; }

// The control's visible rectangle in its window's coordinates.
KRect VisibleRectInWindow(const KControl& c) {
    const KPoint at = c.IsTopLevel() ? KPoint{} : c.GetOriginInWindow();
    const KSize size = c.GetEffectiveSize();
    return KRect{at.x, at.y, at.x + size.width - 1, at.y + size.height - 1};
}

// Saves the picture under base + ".png", or base + n + ".png" (n 0 to 999)
// when that exists; the last one is overwritten when all do. The file name.
KString SaveUnique(const KBitmap& picture, const KString& folder, const KString& base) {
    KString name = base + KString(".png");
    if (KFile::Exists(KFile::CombinePath(folder, name))) {
        for (int32_t n = 0; n <= 999; ++n) {
            name = base + KString::FromInteger(n) + KString(".png");
            if (!KFile::Exists(KFile::CombinePath(folder, name))) break;
        }
    }
    SavePngFile(picture, KFile::CombinePath(folder, name));
    return name;
}

KString SourceAttribute(const KString& fileName) { return KString(" src=\"images/") + fileName + KString("\" "); }

bool HasPicture(const KManualWriter& w) {
    return w.screenshot && w.screenshot->Width() > 0 && w.screenshot->Height() > 0;
}

}  // namespace

KString StripPathParts(const KString& text, bool dots) {
    KString out = text;
    out.ReplaceChar(u'/', KString());
    if (!dots) return out;
    out.ReplaceChar(u'\\', KString());
    for (int32_t at = out.Find(KString(".."), 0); at >= 0; at = out.Find(KString(".."), at)) out.Delete(at, 2);
    return out;
}

int32_t ManualImageWidth(int32_t pixels) {
    return static_cast<int32_t>(std::min(std::nearbyint(pixels * 0.75), 800.0));
}

KString KControl::SaveManualImage(KManualWriter& w, const KString& prefix) {
    if (!HasPicture(w)) return KString();
    KRect r = VisibleRectInWindow(*this);
    if (attachedLabel_) {
        const KRect label = VisibleRectInWindow(*attachedLabel_);
        if (IsEmptyRect(r))
            r = label;
        else if (!IsEmptyRect(label))
            r = Union(r, label);
    } else if (controlType_ == kControlTypeEmpty && !children_.empty()) {
        KRect u = VisibleRectInWindow(*children_.front());
        for (const KControl* child : children_) {
            const KRect cr = VisibleRectInWindow(*child);
            if (IsEmptyRect(u))
                u = cr;
            else if (!IsEmptyRect(cr))
                u = Union(u, cr);
        }
        r = KRect{std::max(r.left, u.left), std::max(r.top, u.top), std::min(r.right, u.right),
                  std::min(r.bottom, u.bottom)};
    }
    const int32_t width = std::max(r.right - r.left + 1, 0);
    const int32_t height = std::max(r.bottom - r.top + 1, 0);
    if (width == 0 || height == 0) return KString();
    KBitmap picture(KSize{width, height});
    const KBitmap& shot = *w.screenshot;
    for (int32_t y = std::max(r.top, 0); y <= std::min(r.bottom, shot.Height() - 1); ++y)
        for (int32_t x = std::max(r.left, 0); x <= std::min(r.right, shot.Width() - 1); ++x)
            picture.PixelAt(x - r.left, y - r.top) = shot.PixelAt(x, y);
    KString base = StripPathParts(prefix + GetFullName(56), false);
    base = base.Mid(0, std::max(250 - w.imagesFolder.Length(), 0));
    const KString name = SaveUnique(picture, w.imagesFolder, base);
    return SourceAttribute(name) + KString("width=\"") + KString::FromInteger(ManualImageWidth(width)) + KString("\" ");
}

KString KControl::SaveManualItemImage(KControlItem& item, KManualWriter& w, const KString& prefix) {
    if (!HasPicture(w)) return KString();
    // Where the style shows the item as a button of the window's caption
    // bar, the manual shows that button as it is drawn.
    KControl* window = window_ ? window_ : this;
    if (KStyleInterface* painter = GetWindowStyle())
        if (KControl* button = painter->GetCaptionButton(window, &item)) return button->SaveManualImage(w, KString());
    // Without one, the item's label is painted.
    KBitmap picture;
    KDrawerToKBitmap drawer(&picture, nullptr, this, 0);
    int32_t width = 0;
    int32_t height = 0;
    if (item.label.Data()) item.label.Data()->GetSize(drawer, width, height);
    if (width <= 0 || height <= 0) return KString();
    picture.Resize(KSize{width, height});
    item.label.Data()->Paint(drawer, KRect{0, 0, width - 1, height - 1}, -1, 255);
    // The item's text comes from outside: it must not lead out of the folder.
    const KString base =
        StripPathParts(prefix + GetFullName(56), false) + KString("_") + StripPathParts(item.text, true);
    return SourceAttribute(SaveUnique(picture, w.imagesFolder, base));
}
