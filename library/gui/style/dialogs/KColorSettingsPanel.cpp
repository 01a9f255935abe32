#include "gui/style/dialogs/KColorSettingsPanel.h"

#include "core/text/formatting/KColorText.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/entries/KMenuItem.h"
#include "gui/controls/lists/KItemList.h"
#include "gui/controls/pickers/KColorButton.h"
#include "gui/controls/standard/KButton.h"
#include "gui/style/KStyle.h"
#include "gui/style/textured/KTexturedStyle.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSizeTexts[11] = {"60%",  "80%",  "90%",  "100%", "120%", "140%",
                                        "160%", "180%", "200%", "250%", "300%"};
constexpr int32_t kSizePercents[11] = {60, 80, 90, 100, 120, 140, 160, 180, 200, 250, 300};
constexpr int32_t kDefaultSizeIndex = 2;

constexpr const char* kColorLabels[5] = {"Background", "Title & border", "Text & shapes", "Highlights",
                                         "Inactive window overlay"};

const char* const kColorGroupHelp =
    "<name>Color settings panel</name> contains additional visual settings for the selected style, mainly colors. "
    "This way you can alter the appearance of the selected style. The presets available here are the color schemes "
    "(palettes) available for the style. You can organise them into folders, manage them, export and import them. "
    "<p>When you first look at the schemes for a particular style you will see 8 color schemes contained in the Root "
    "folder. There may be more or there may be some in sub-folders. These first 8 (remember that they run across, "
    "then down) have a special use. When the default style is selected for a plugin then the color scheme to be used "
    "is chosen from these 8 presets, depending on the category into which the software falls (with one or two "
    "exceptions).The recommended conventions for the color schemes are:<p>Blue - dynamics<p>Green - equalization, "
    "filtering<p>Brown - reverb, delay<p>Grey/blue - modulation<p>Red - limiting, saturation, distortion<p>Cyan/yellow "
    "- stereo<p>Purple/pink - time, pitch, unison...<p>Grey - utilities, tools<p>in that order. For some styles (e.g. "
    "Trelwyn) the distinguishing color is the Background color (the first of the 4 or 5); for others (e.g. Quarrion) "
    "it is the Highlights color (the fourth of the 4 or 5) and for others (e.g. Fendral) both are used.";

void SetText(KXmlNode& node, const char* key, const KString& text) {
    KVariant v;
    v.SetText(text);
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

void SetBool(KXmlNode& node, const char* key, bool on) {
    KVariant v;
    v.SetBool(on);
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

}  // namespace

int32_t KColorSettingsPanel::SizeIndexForResize(double resize) {
    const double p = std::nearbyint(resize * 100.0);
    // Each size takes the percentages up to the next one; beyond the last,
    // the default.
    constexpr int32_t kLimits[11] = {61, 81, 91, 101, 121, 141, 161, 181, 201, 251, 301};
    for (int32_t i = 0; i < 11; ++i)
        if (p < kLimits[i]) return i;
    return kDefaultSizeIndex;
}

double KColorSettingsPanel::ResizeForSizeIndex(int32_t index) { return kSizePercents[std::clamp(index, 0, 10)] * 0.01; }

int32_t KColorSettingsPanel::StyleListColumns(int32_t count) {
    const auto root = static_cast<int32_t>(std::sqrt(static_cast<double>(std::max(count, 0))));
    return std::clamp(root, 1, 4);
}

KColorSettingsPanel::KColorSettingsPanel(KControl* owner, KStyle* style)
    : KBaseStyleConfiguration(owner, style), style_(style), size_(kSizeTexts, 11, kDefaultSizeIndex) {
    size_.Set(kDefaultSizeIndex);
    auto* column = new KSideLayout(this, 2);
    auto* bottom = new KSideLayout(this, 3);

    // Style list.
    style->ListStyles(styleNames_);
    styleList_ = new KItemList(this, KString("Styles"), nullptr, false, false);
    styleList_->SetControlType(kControlTypeSelector);
    styleList_->SetListFlags(static_cast<uint8_t>(styleList_->GetListFlags() | KItemList::kGrid));
    styleList_->SetColumns(StyleListColumns(styleNames_.Count()));
    styleList_->SetMinimalClientSize(KSize{300, 200});
    styleList_->SetFontIndex(5);
    styleList_->SetUpperCase(false);
    const auto* textured = dynamic_cast<KTexturedStyle*>(style);
    int32_t selected = -1;
    for (int32_t i = 0; i < styleNames_.Count(); ++i) {
        styleList_->AddItem(KTextLabel(styleNames_[i], 24));
        const KString& name = styleNames_[i];
        if (textured && name.Length() == textured->GetStyleName().Length() &&
            name.CompareNoCase(0, textured->GetStyleName()) == 0)
            selected = i;
    }
    if (selected >= 0) styleList_->SetSelection(selected, false);
    column->AddControl(styleList_);
    styleList_->ChangeEvent.AddHandler(this, &KColorSettingsPanel::OnStyleChosen);

    // Size group.
    auto* sizeGroup = new KPanel(this, KString("size"), true);
    sizeGroup->SetCaption(KString("Size"), 2);
    column->AddControl(sizeGroup);
    new KGridLayout(sizeGroup, 2);
    size_.Set(SizeIndexForResize(style->GetResize()));
    sizeList_ = new KItemList(sizeGroup, KString("Resize"), &size_, false, true);
    sizeList_->Refresh();
    sizeGroup->AddLabelFor(KTextLabel(KString("Resize"), 24), sizeList_);
    sizeList_->ChangeEvent.AddHandler(this, &KColorSettingsPanel::OnSettingChanged);

    // Colour group.
    auto* colourGroup = new KPanel(this, KString("colors"), true);
    colourGroup->SetCaption(KString("Color settings"), 2);
    colourGroup->SetHelp(KString::FromLatin1(kColorGroupHelp));
    column->AddControl(colourGroup);
    TakeCopiesFromStyle();
    new KGridLayout(colourGroup, 4);
    for (int32_t i = 0; i < 5; ++i) {
        KString name = KString("maincoloreditor");
        name += KString::FromInteger(i);
        auto* button =
            new KColorSelectButton(colourGroup, name, KBoundValue<uint32_t>::To(&colours_[static_cast<size_t>(i)]));
        button->ChangeEvent.AddHandler(this, &KColorSettingsPanel::OnSettingChanged);
        button->SetMinimalClientSize(KSize{button->GetMinimalClientSize().width, 32});
        button->SetHelp(KString("<name>Color</name> button shows a color editor to configure particular color."));
        colourGroup->AddLabelFor(KTextLabel(KString::FromLatin1(kColorLabels[i]), 24), button);
        colourButtons_[static_cast<size_t>(i)] = button;
    }
    // Toggles of the group's caption bar, each bound to its copy.
    const auto toggle = [&](const char* name, const char* caption, uint8_t* copy, const char* help) {
        KByteHolder bound;
        bound.pointer = copy;
        bound.present = true;
        auto item = std::make_unique<KMenuItem>(KString::FromLatin1(name), KTextLabel(KString::FromLatin1(caption), 24),
                                                false, bound);
        item->text = KString::FromLatin1(caption);
        item->help = KString::FromLatin1(help);
        item->OnAction.AddHandler(this, &KColorSettingsPanel::OnToggle);
        KMenuItem* attached = item.get();
        colourGroup->AttachItem(std::move(item));
        return attached;
    };
    invertToggle_ = toggle("InvertColors", "Invert", &invert_,
                           "<name>Invert</name> button toggles between the normal and inverted state, where bright "
                           "colors become dark and vice versa.");
    upperCaseToggle_ = toggle("EnableUpperCase", "Upper-case", &upperCase_,
                              "<name>Upper-case</name> button enables the upper-case transformation, which makes "
                              "most labels displayed in upper-case.");
    Schemes().OnPresetLoaded.AddHandler(this, &KColorSettingsPanel::OnSchemeLoadedHere);

    // Buttons.
    auto* ok = new KButton(this, KString("ok"), KTextLabel(KString("Ok"), 24));
    ok->SetMinimalClientSize(KSize{ok->GetMinimalClientSize().width, 24});
    ok->SetModalValue(1);
    ok->SetHelp(KString("<name><img icon=ok> Ok</name> button accepts the settings and closes the window."));
    auto* cancel = new KButton(this, KString("cancel"), KTextLabel(KString("Cancel"), 24),
                               static_cast<KBaseStyleConfiguration*>(this), &KBaseStyleConfiguration::OnCancelClick);
    cancel->SetMinimalClientSize(KSize{cancel->GetMinimalClientSize().width, 24});
    cancel->SetHelp(KString("<name><img icon=cancel> Cancel</name> button cancels any changes."));
    bottom->AddControl(ok);
    bottom->AddControl(cancel);
    MoveLayoutToFront(bottom);

    KString scheme = SelectedStyleName();
    Schemes().SetStyleName(scheme);
}

KColorSettingsPanel::~KColorSettingsPanel() { DisconnectAll(); }

KString KColorSettingsPanel::SelectedStyleName() const {
    if (styleNames_.Count() == 0) return KString();
    const int32_t index = std::clamp(styleList_->GetSelection(), 0, styleNames_.Count() - 1);
    return styleNames_[index];
}

void KColorSettingsPanel::TakeCopiesFromStyle() {
    for (int32_t i = 0; i < 5; ++i) colours_[static_cast<size_t>(i)] = style_->GetChosenMainColor(i).argb;
    invert_ = style_->GetInvertColors() ? 1 : 0;
    upperCase_ = style_->GetEnableUpperCase() ? 1 : 0;
    // The buttons show the copies they are bound to.
    for (KColorSelectButton* button : colourButtons_)
        if (button) button->Invalidate();
}

void KColorSettingsPanel::Apply(bool styleChanged, bool reapplyOnly) {
    KStyle* style = GetStyle();
    KXmlNode settings;
    style->StoreSettings(settings);
    if (!reapplyOnly) {
        SetText(settings, "Style", SelectedStyleName());
        if (!styleChanged) {
            for (int32_t i = 0; i < 5; ++i)
                settings.SetAttribute(KXmlName(MainColorKey(i)), [&] {
                    KVariant v;
                    v.SetText(ColorToHex(colours_[static_cast<size_t>(i)]));
                    return v;
                }());
        }
        KVariant resize;
        resize.SetDouble(ResizeForSizeIndex(size_.Get()));
        settings.SetAttribute(KXmlName("Resize"), resize);
        SetBool(settings, "InvertColors", invert_ != 0);
        SetBool(settings, "EnableUpperCase", upperCase_ != 0);
        if (styleChanged) SetBool(settings, "SetDefaultColors", true);
    }
    DetachModuleStyle();
    style->ApplySettings(settings);
    RefreshStyle(false);
    if (styleChanged || reapplyOnly) TakeCopiesFromStyle();
    KString scheme = SelectedStyleName();
    Schemes().SetStyleName(scheme);
}

void KColorSettingsPanel::OnStyleChosen(const KControlEventArgs&) { Apply(true, false); }

void KColorSettingsPanel::OnSettingChanged(const KControlEventArgs&) { Apply(false, false); }

void KColorSettingsPanel::OnToggle(const KControlEventArgs&) { Apply(false, false); }

// A loaded scheme changes the panel's content: its own change event tells
// whoever watches the panel.
void KColorSettingsPanel::OnSchemeLoadedHere(const KEventPayload&) {
    KControlEventArgs change{nullptr, this};
    ChangeEvent.ExecuteImmediately(&change);
}

KControl* KTexturedStyle::CreateSettingsPanel(KControl* asking) {
    auto* panel = new KColorSettingsPanel(asking, this);
    panel->SetStateBit(10, 3, false);
    return panel;
}
