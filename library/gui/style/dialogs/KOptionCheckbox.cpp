#include "gui/style/dialogs/KOptionCheckbox.h"

#include "core/text/formatting/KStringFormatter.h"
#include "gui/controls/menus/KMenuRowContent.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/fonts/KFont.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int32_t kTitleFont = 1;
constexpr int32_t kTextFont = 0;

// Title line and explanation line of an option label.
class KOptionLabelContent final : public KLabelDrawable {
public:
    KOptionLabelContent(const KString& title, const KString& text)
        : title_(StripRowMarkupTags(title)), text_(StripRowMarkupTags(text)) {}
    std::unique_ptr<KLabelDrawable> Clone() const override { return std::make_unique<KOptionLabelContent>(*this); }
    void Paint(const KTextLabelData& label, KDrawer& drawer, const KRect& rect, uint8_t alpha) override {
        const KColor colour = drawer.GetStyleColor(label.colourIndex);
        KColor drawn = colour;
        drawn.SetAlpha(static_cast<uint8_t>(((uint32_t{colour.Alpha()} + 1) * alpha) >> 8));
        KRect line = rect;
        line.bottom = std::min(rect.bottom, rect.top + LineHeight(drawer, kTitleFont) - 1);
        // Through the shared text entry, which adds the drawer's own offset
        // (a control painting through its window's offset drawer).
        if (KFont* bold = drawer.GetStyleFont(kTitleFont)) {
            KRect at = line;
            drawer.AlignedTextOutWithShadow(bold, at, title_, 24, drawn, KDrawMode::AlphaBlend);
        }
        line.top = line.bottom + 1;
        line.bottom = rect.bottom;
        if (KFont* normal = drawer.GetStyleFont(kTextFont); normal && !text_.IsEmpty()) {
            KRect at = line;
            drawer.AlignedTextOutWithShadow(normal, at, text_, 24, drawn, KDrawMode::AlphaBlend);
        }
    }
    void GetSize(const KTextLabelData&, KDrawer& drawer, int32_t& width, int32_t& height) override {
        width = std::max(Width(drawer, kTitleFont, title_), Width(drawer, kTextFont, text_));
        height = GetHeight(drawer);
    }
    bool CanWrap(const KTextLabelData&) override { return false; }
    int32_t GetWidthForHeight(const KTextLabelData& label, KDrawer& drawer, int32_t) override {
        int32_t w = 0, h = 0;
        GetSize(label, drawer, w, h);
        return w;
    }
    int32_t GetHeightForWidth(const KTextLabelData&, KDrawer& drawer, int32_t width, int32_t* outWidth) override {
        if (outWidth) *outWidth = width;
        return GetHeight(drawer);
    }
    int32_t GetMinimalWidth(const KTextLabelData& label, KDrawer& drawer) override {
        return GetWidthForHeight(label, drawer, 0);
    }
    int32_t GetHeight(const KTextLabelData&, KDrawer& drawer) override { return GetHeight(drawer); }

private:
    static int32_t LineHeight(KDrawer& drawer, int32_t font) {
        KFont* f = drawer.GetStyleFont(font);
        return f ? f->GetLineHeight() : 0;
    }
    static int32_t Width(KDrawer& drawer, int32_t font, const KString& text) {
        KFont* f = drawer.GetStyleFont(font);
        return f && !text.IsEmpty() ? f->GetTextWidth(text) : 0;
    }
    // The explanation's paragraph takes its line even when empty.
    int32_t GetHeight(KDrawer& drawer) const { return LineHeight(drawer, kTitleFont) + LineHeight(drawer, kTextFont); }

    KString title_;
    KString text_;
};

}  // namespace

void SetOptionLabel(KTextLabel& label, const KString& title, const KString& description) {
    KTextLabelData& data = label.Edit();
    data.SetText(KStringFormatter::Format(KString("<b>{0}</b><p>{1}"), title, description));
    data.contentFlags |= KTextLabelData::kRichText;
    data.SetDrawable(std::make_unique<KOptionLabelContent>(title, description));
    data.placement = 1;
}

KCheckBox* CreateOptionCheckbox(KControl* parent, const KString& name, const KString& title, const KString& description,
                                const KCheckBinding& value) {
    auto* box = new KCheckBox(parent, name, KTextLabel(KString(), 24), value);
    try {
        KTextLabel label;
        SetOptionLabel(label, title, description);
        box->SetLabel(label);
        box->SetUpperCase(false);
    } catch (...) {
        delete box;
        throw;
    }
    return box;
}
