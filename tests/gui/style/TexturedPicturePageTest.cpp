// One page with every control type painted by the built-in textured style,
// at scale 1 and 2, drawn headless by the software drawer: a window ground,
// framed panels, control, display and editor frames, edit fields, buttons,
// check boxes and radio buttons in their states, sliders, knobs, scroll
// bars, value and selector fields, a progress bar, tab set, menu and menu
// bar. Each control is painted as the window's paint pass paints it
// (PreparePaint, then PaintControl), with its label where it has one.
#include "gui/controls/lists/KScrollBar.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/values/KCheckBox.h"
#include "gui/controls/values/KTracker.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/style/StyleTestSupport.h"
#include "gui/style/elements/KCaptionElement.h"
#include "gui/style/elements/KStyleListElement.h"
#include "gui/style/textured/KTexturedStyle.h"
#include "io/module/KGlobals.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "support/FontTestHome.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The built-in style with the size factor written onto its document.
std::unique_ptr<KTexturedStyle> BuiltInStyle(const char* resize) {
    KGlobals::Get().Start();
    auto library = std::make_unique<KResourceLibrary>();
    library->Load(KGlobals::Get().Resources().GetResource(KString("kstyle"))->GetStream());
    auto style = std::make_unique<KTexturedStyle>();
    style->SetResources(std::move(library));
    styletest::Set(style->GetResourceLibrary(), "Resize", resize);
    style->LoadDefinition(nullptr);
    return style;
}

class Page {
public:
    Page(KTexturedStyle& style, KSize units) : style_(style), picture_(Px(units)) {}

    int32_t Px(int32_t units) const { return style_.ToPixelsX(units); }
    KSize Px(KSize units) const { return KSize{Px(units.width), Px(units.height)}; }

    // Places the control (style units), paints it with the style and its
    // label over it; later controls paint over earlier ones.
    using Extra = std::function<void(KDrawer&, KControl&, KSize)>;
    void Paint(KControl& control, KPoint at, KSize size, const KTextLabel* label = nullptr, const Extra& extra = {}) {
        control.SetOwnStyle(&style_);
        const KSize pixels = Px(size);
        control.SetSize(pixels.width, pixels.height);
        control.UpdateRectangles();
        const KPoint origin{Px(at.x), Px(at.y)};
        KBitmap part(pixels);
        Copy(picture_, origin, part, KPoint{0, 0}, pixels);
        {
            KDrawerToKBitmap drawer(&part, &style_, &control, control.GetPaintState());
            drawer.SetClipRect(KRect{0, 0, pixels.width - 1, pixels.height - 1});
            style_.PreparePaint(&control);
            style_.PaintControl(&control, drawer);
            if (label && label->Data()) {
                KRect frame, client;
                style_.GetInnerRects(&control, frame, client);
                label->Data()->Paint(drawer, client, -1, 255);
            }
            if (extra) extra(drawer, control, pixels);
        }
        Copy(part, KPoint{0, 0}, picture_, origin, pixels);
    }

    const KBitmap& Picture() const { return picture_; }

private:
    static void Copy(const KBitmap& from, KPoint at, KBitmap& to, KPoint into, KSize size) {
        for (int32_t y = 0; y < size.height; ++y)
            for (int32_t x = 0; x < size.width; ++x)
                to.PixelAt(into.x + x, into.y + y) = const_cast<KBitmap&>(from).PixelAt(at.x + x, at.y + y);
    }

    KTexturedStyle& style_;
    KBitmap picture_;
};

// A control whose paint state the page sets.
template <class Base>
class Shown : public Base {
public:
    using Base::Base;
    uint8_t GetPaintState() const override { return state; }
    uint8_t state = kPaintEnabled;
};

KBitmap DrawPage(KTexturedStyle& style) {
    Page page(style, KSize{420, 400});
    std::vector<std::unique_ptr<KControl>> keep;
    auto plain = [&](int32_t type, uint8_t state = kPaintEnabled) -> KControl& {
        auto control = std::make_unique<Shown<KControl>>(nullptr, KString("c"));
        control->SetControlType(type);
        control->state = state;
        keep.push_back(std::move(control));
        return *keep.back();
    };
    auto text = [](const char* s) { return KTextLabel(KString::FromLatin1(s), 24); };

    page.Paint(plain(kControlTypeWindow), KPoint{0, 0}, KSize{420, 400});
    page.Paint(plain(kControlTypePanel), KPoint{10, 10}, KSize{195, 150});
    page.Paint(plain(kControlTypeControl), KPoint{215, 10}, KSize{195, 70});
    page.Paint(plain(kControlTypeDisplay), KPoint{225, 20}, KSize{85, 50});
    page.Paint(plain(kControlTypeEditor), KPoint{315, 20}, KSize{85, 50});

    // Buttons: normal, hovered, pressed, disabled.
    const uint8_t states[4] = {kPaintEnabled, kPaintEnabled | kPaintHighlighted,
                               kPaintEnabled | kPaintHighlighted | kPaintClicked, 0};
    const char* names[4] = {"Play", "Hover", "Push", "Off"};
    for (int32_t i = 0; i < 4; ++i) {
        auto button = std::make_unique<Shown<KButton>>(nullptr, KString("b"), text(names[i]));
        button->state = states[i];
        const KTextLabel label = button->GetCaptionLabel();
        page.Paint(*button, KPoint{17 + 46 * i, 20}, KSize{44, 22}, &label);
        keep.push_back(std::move(button));
    }
    // Check boxes off, on, grayed; radio buttons off and on.
    struct Check {
        const char* label;
        int32_t state;
        bool radio;
    } checks[] = {{"Off", 0, false}, {"On", 1, false}, {"Part", 2, false}, {"One", 0, true}, {"Two", 1, true}};
    for (int32_t i = 0; i < 5; ++i) {
        KCheckBinding binding;
        binding.own = checks[i].state == 1;
        auto box = std::make_unique<KCheckBox>(nullptr, KString("box"), text(checks[i].label), binding);
        box->SetGrayed(checks[i].state == 2);
        box->SetRadioButton(checks[i].radio);
        const KTextLabel label = box->GetCaptionLabel();
        page.Paint(*box, KPoint{18 + (i % 3) * 60, 52 + (i / 3) * 20}, KSize{58, 18}, &label);
        keep.push_back(std::move(box));
    }
    // Edit field, focused edit field, value, switcher and selector fields.
    page.Paint(plain(kControlTypeEdit, kPaintEnabled | kPaintFocused), KPoint{110, 96}, KSize{85, 20});
    const KTextLabel edit = text("Preset 1");
    const KTextLabel value = text("-6.0 dB");
    const KTextLabel switcher = text("4x");
    const KTextLabel selector = text("Linear");
    page.Paint(plain(kControlTypeEdit), KPoint{20, 96}, KSize{85, 20}, &edit);
    page.Paint(plain(kControlTypeValue), KPoint{20, 124}, KSize{55, 20}, &value);
    page.Paint(plain(kControlTypeSwitcher, kPaintEnabled | kPaintClicked), KPoint{80, 124}, KSize{55, 20}, &switcher);
    page.Paint(plain(kControlTypeSelector, kPaintEnabled | kPaintHighlighted), KPoint{140, 124}, KSize{55, 20},
               &selector);

    // Sliders, a progress bar, knobs.
    static KValueDouble level(0.35, 0.0, 1.0), depth(0.8, 0.0, 1.0), done(0.6, 0.0, 1.0), gain(0.7, 0.0, 1.0),
        pan(0.25, 0.0, 1.0);
    auto tracker = std::make_unique<KTracker>(nullptr, KString("Level"), &level, 0);
    page.Paint(*tracker, KPoint{215, 92}, KSize{150, 20});
    auto vtracker = std::make_unique<KVerticalTracker>(nullptr, KString("Depth"), &depth, 0);
    page.Paint(*vtracker, KPoint{380, 90}, KSize{20, 100});
    auto progress = std::make_unique<KParameterControl>(nullptr, KString("Done"), &done, false);
    progress->SetControlType(kControlTypeProgressBar);
    page.Paint(*progress, KPoint{215, 120}, KSize{150, 12});
    auto knob = std::make_unique<KRotator>(nullptr, KString("Gain"), &gain, 0);
    knob->SetCaptionLabel(text("Gain"));
    page.Paint(*knob, KPoint{215, 140}, KSize{150, 48});
    auto rotator = std::make_unique<KRotator>(nullptr, KString("Pan"), &pan, 0);
    rotator->SetControlType(kControlTypeRotator);
    rotator->SetCaptionLabel(text("Output"));
    page.Paint(*rotator, KPoint{215, 200}, KSize{185, 64});

    // Scroll bars.
    auto hbar = std::make_unique<KScrollBar>(nullptr, KString("h"), KScrollBar::kHorizontal, 0, 1000, 250, 300);
    page.Paint(*hbar, KPoint{10, 170}, KSize{195, 10});
    auto vbar = std::make_unique<KScrollBar>(nullptr, KString("v"), KScrollBar::kVertical, 0, 1000, 100, 400);
    page.Paint(*vbar, KPoint{200, 190}, KSize{10, 130});

    // Tab set, menu bar, menu.
    // Items of the many-part controls, painted by the style's item painters.
    auto row = [&](KDrawer& d, const char* s, KRect r) {
        KTextLabel label = text(s);
        label.Data()->Paint(d, r, -1, 255);
    };
    page.Paint(plain(kControlTypeTabSet), KPoint{10, 190}, KSize{185, 24}, nullptr,
               [&](KDrawer& d, KControl& c, KSize) {
                   const char* tabs[3] = {"Main", "Sides", "Out"};
                   for (int32_t i = 0; i < 3; ++i) {
                       const KRect r{page.Px(4 + 60 * i), page.Px(3), page.Px(4 + 60 * i + 56) - 1, page.Px(21) - 1};
                       style.PaintTab(&c, d, r, i == 1);
                       row(d, tabs[i], KRect{r.left + page.Px(8), r.top, r.right, r.bottom});
                   }
               });
    page.Paint(plain(kControlTypeMenuBar), KPoint{10, 222}, KSize{185, 20}, nullptr,
               [&](KDrawer& d, KControl& c, KSize) {
                   const char* items[3] = {"File", "Edit", "View"};
                   for (int32_t i = 0; i < 3; ++i) {
                       const KRect r{page.Px(4 + 44 * i), page.Px(2), page.Px(4 + 44 * i + 40) - 1, page.Px(18) - 1};
                       style.PaintMenuBarItem(&c, d, r, i == 0, true);
                       row(d, items[i], KRect{r.left + page.Px(6), r.top, r.right, r.bottom});
                   }
               });
    page.Paint(plain(kControlTypeMenu), KPoint{20, 246}, KSize{120, 74}, nullptr, [&](KDrawer& d, KControl& c, KSize) {
        const char* items[4] = {"Copy", "Paste", "Reset", "About"};
        for (int32_t i = 0; i < 4; ++i) {
            const KRect r{page.Px(4), page.Px(4 + 16 * i), page.Px(116) - 1, page.Px(4 + 16 * i + 16) - 1};
            style.PaintItemBackground(&c, d, r, kItemEnabled | (i == 1 ? kItemSelected : 0u), i == 1);
            row(d, items[i], KRect{r.left + page.Px(6), r.top, r.right, r.bottom});
        }
    });
    page.Paint(plain(kControlTypeButton, kPaintEnabled | kPaintFocused), KPoint{220, 290}, KSize{80, 24});
    page.Paint(plain(kControlTypeCaptionButton, kPaintEnabled | kPaintHighlighted), KPoint{310, 292}, KSize{20, 20});

    // Captioned frames: a window's normal caption, a panel's small one, with
    // their caption bars made and placed as a laid-out window has them.
    auto captioned = [&](int32_t type, int32_t captionType, const char* caption, KPoint at, KSize size) {
        KControl& control = plain(type);
        control.SetCaption(KString::FromLatin1(caption), 0);
        control.SetCaptionType(captionType);
        control.SetOwnStyle(&style);
        const KSize pixels = page.Px(size);
        control.SetSize(pixels.width, pixels.height);
        control.SetStateBit(0, 5, true);  // laid out
        style.PrepareControl(&control);   // makes the caption bar
        for (int32_t i = 0; i < control.ChildCount(); ++i) control.Child(i)->UpdateMinimalSize();
        style.PrepareControl(&control);  // places it, measured
        control.UpdateTreeRectangles();
        page.Paint(control, at, size);
    };
    captioned(kControlTypeWindow, kCaptionNormal, "Compressor", KPoint{10, 330}, KSize{195, 60});
    captioned(kControlTypePanel, kCaptionSmall, "Side chain", KPoint{215, 330}, KSize{195, 60});
    return page.Picture();
}

}  // namespace

TEST(TexturedPicturePage, EveryControlTypeInTheBuiltInStyle) {
    FontTestHome fonts;
    for (const char* resize : {"1", "2"}) {
        auto style = BuiltInStyle(resize);
        const KBitmap page = DrawPage(*style);
        vexholt_test::ExpectMatchesPicture(page, std::string("textured_style_page_x") + resize);
    }
}
