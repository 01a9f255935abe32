#include "gui/controls/pickers/KColorEditor.h"

#include "core/math/KSharedRandom.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/entries/KMenuItem.h"
#include "gui/controls/pickers/KColorButton.h"
#include "gui/controls/pickers/KColorField.h"
#include "gui/controls/standard/KColorBox.h"
#include "gui/controls/values/KCheckBox.h"
#include "gui/controls/values/KTracker.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/colors/KColorHSV.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "presets/manager/KPresetManager.h"

namespace {

const char* const kChannelNames[7] = {"Red", "Green", "Blue", "Alpha", "Hue", "Saturation", "Value"};

KString ReadHex(KXmlNode& node, const char* key, const KString& fallback) {
    if (!node.HasAttribute(KXmlName(KString::FromLatin1(key)))) return fallback;
    return node.GetAttribute().GetString();
}

void WriteHex(KXmlNode& node, const char* key, uint32_t colour) {
    KVariant v;
    v.SetText(ColorToHex(colour));
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

}  // namespace

KColorEditor::PresetItems KColorEditor::presetItems = nullptr;

KColorEditor::KColorEditor(KControl* parent, const KString& name, const KBoundValue<uint32_t>& colour)
    : KPanel(parent, name, true),
      colour_(colour.HasValue() ? colour : KBoundValue<uint32_t>(0xFFFFFFFFu)),
      values_{KValueInt(255, 0, 255), KValueInt(255, 0, 255), KValueInt(255, 0, 255), KValueInt(255, 0, 255),
              KValueInt(255, 0, 255), KValueInt(255, 0, 255), KValueInt(255, 0, 255)},
      presets_(std::make_unique<KPresetManager>()) {
    for (KValueInt& value : values_) value.SetDefault(128);

    auto random =
        std::make_unique<KMenuItem>(KString("Random"), KTextLabel(KString("Random"), 24), false, KByteHolder{});
    random->help = KString(
        "<name><img icon=randomize> Random</name> button generates a random color, it does not change the alpha "
        "channel.");
    random->OnAction.AddHandler(this, &KColorEditor::OnRandomItem);
    AttachItem(std::move(random));
    auto withAlpha = std::make_unique<KMenuItem>(KString("RandomizeWithAlpha"),
                                                 KTextLabel(KString("Random with alpha"), 24), false, KByteHolder{});
    withAlpha->help = KString(
        "<name><img icon=randomize> Random</name> button generates a random color, it modifies alpha channel as well "
        "as all color components.");
    withAlpha->OnAction.AddHandler(this, &KColorEditor::OnRandomWithAlphaItem);
    AttachItem(std::move(withAlpha));

    presets_->SetTarget(this, KString("kcolor"));
    if (presetItems) presetItems(*this, *presets_);
    presets_->OnPresetLoaded.AddHandler(this, &KColorEditor::OnPresetLoadedHere);

    auto* greys = new KSideLayout(this, 2);
    for (int32_t i = 0; i <= 8; ++i) {
        const uint32_t g = static_cast<uint32_t>(255 * i / 8);
        greys->AddControl(AddSwatch(this, 0xFF000000u | (g * 0x010101u)));
    }

    // The coloured swatches sit in a block of their own docked below the
    // greys, so that the field and the sliders get the room under them.
    auto* swatches = new KControl(this, KString("swatches"));
    auto* grid = new KGridLayout(swatches, 21);
    for (int32_t k = 4; k >= 1; --k) {
        const auto v = static_cast<uint8_t>(255 * k / 4);
        for (const uint8_t s : {uint8_t{255}, uint8_t{127}}) {
            for (int32_t j = 0; j < 10; ++j) {
                KColor swatch(0xFF000000u);
                HSVToColor(swatch, static_cast<uint8_t>(255 * j / 10), s, v);
                grid->AddControl(AddSwatch(swatches, swatch.argb));
            }
            if (s == 255) {
                auto* spacer = new KControl(swatches, KString("spacer"));
                spacer->SetMinimalClientSize(KSize{20, 1});
                grid->AddControl(spacer);
            }
        }
    }
    (new KSideLayout(this, 2))->AddControl(swatches);

    new KOccupyBorderLayout(this, 0, 10, 0, 0);
    field_ = new KColorField(this, KString("field"));
    field_->ChangeEvent.AddHandler(this, &KColorEditor::OnFieldChanged);
    (new KSideLayout(this, 0))->AddControl(field_);

    // The sliders and the hex field in a block docked at the top of the
    // room beside the field; the two colour boxes fill what is left.
    auto* sliderBlock = new KControl(this, KString("sliders"));
    auto* sliders = new KGridLayout(sliderBlock, 2);
    for (int32_t i = 0; i < 7; ++i) {
        const KString text = KString::FromLatin1(kChannelNames[i]);
        KString labelName = text;
        labelName += KString("label");
        if (i < 4) {
            sliders->AddControl(new KLabel(sliderBlock, labelName, KTextLabel(text, 24)));
        } else {
            KCheckBinding binding;
            binding.shared = &modes_[static_cast<size_t>(i - 4)];
            auto* box = new KCheckBox(sliderBlock, labelName, KTextLabel(text, 24), binding);
            box->SetRadioButton(true);
            box->ClickEvent.AddHandler(this, &KColorEditor::OnModeClicked);
            modeBoxes_[static_cast<size_t>(i - 4)] = box;
            sliders->AddControl(box);
        }
        auto* tracker = new KTracker(sliderBlock, text, &values_[static_cast<size_t>(i)], 0);
        tracker->SetMinimalClientSize(KSize{64, tracker->GetMinimalClientSize().height});
        tracker->ChangeEvent.AddHandler(this, i < 4 ? &KColorEditor::OnRGBAChanged : &KColorEditor::OnHSVChanged);
        sliders->AddControl(tracker);
        sliders_.push_back(tracker);
    }

    hex_ = new KEditControl(sliderBlock, KString("hex"), KString(), 1);
    // Room for the eight digits it shows.
    hex_->SetMinimalClientSize(KSize{80, hex_->GetMinimalClientSize().height});
    sliderBlock->AddLabelFor(KTextLabel(KString("Hex"), 24), hex_);
    hex_->CommitEvent.AddHandler(this, &KColorEditor::OnHexChanged);
    (new KSideLayout(this, 2))->AddControl(sliderBlock);

    new KOccupyBorderLayout(this, 10, 10, 10, 10);
    auto* boxes = new KLinearLayout(this, true);
    current_ = new KColorBox(this, KString("ColorBox"), colour_.Get());
    previous_ = new KColorBox(this, KString("ColorBoxPrevious"), colour_.Get());
    previous_->SetClickable(true);
    previous_->ClickEvent.AddHandler(this, &KColorEditor::OnPreviousColorClicked);
    boxes->AddControl(current_);
    boxes->AddControl(previous_);
}

KColorEditor::~KColorEditor() { DisconnectAll(); }

KColorButton* KColorEditor::AddSwatch(KControl* parent, uint32_t colour) {
    auto* swatch = new KColorButton(parent, KString("swatch"), KBoundValue<uint32_t>(colour));
    swatch->SetMinimalClientSize(KSize{swatch->GetMinimalClientSize().width, 32});
    swatch->SetShowBackground(false);
    swatch->OnClick.AddHandler(this, &KColorEditor::OnSwatchClicked);
    return swatch;
}

uint32_t KColorEditor::GetEditedColour() const {
    return (static_cast<uint32_t>(values_[kAlpha].Get()) << 24) | (static_cast<uint32_t>(values_[kRed].Get()) << 16) |
           (static_cast<uint32_t>(values_[kGreen].Get()) << 8) | static_cast<uint32_t>(values_[kBlue].Get());
}

void KColorEditor::SetColor(const KBoundValue<uint32_t>& colour, bool updateField, bool setPrevious) {
    colour_.Take(colour);
    const KColor k(colour_.Get());
    values_[kRed].Set(k.Red());
    values_[kGreen].Set(k.Green());
    values_[kBlue].Set(k.Blue());
    values_[kAlpha].Set(k.Alpha());
    uint8_t h = 0;
    uint8_t s = 0;
    uint8_t v = 0;
    ColorToHSV(k, h, s, v);
    // Black has no saturation and no hue, a grey no hue: the sliders keep
    // what they showed, so the user's hue survives passing through them.
    values_[kValue].Set(v);
    if (v > 0) {
        values_[kSaturation].Set(s);
        if (s > 0) values_[kHue].Set(h);
    }
    for (KControl* slider : sliders_) static_cast<KTracker*>(slider)->UpdateFromParameter();
    if (updateField) {
        uint8_t fh = static_cast<uint8_t>(values_[kHue].Get());
        uint8_t fs = static_cast<uint8_t>(values_[kSaturation].Get());
        uint8_t fv = v;
        if (v > 0) {
            fs = s;
            if (s > 0) fh = h;
        }
        field_->SetHSV(fh, fs, fv);
        field_->UpdateStrip();
        field_->UpdatePlane();
        field_->Invalidate();
    }
    hex_->SetText(ColorToHex(k.argb));
    current_->SetColour(k.argb);
    if (setPrevious) previous_->SetColour(k.argb);
    Invalidate();
}

void KColorEditor::Changed() {
    KControlEventArgs change{nullptr, this};
    ChangeEvent.ExecuteImmediately(&change);
}

void KColorEditor::OnSwatchClicked(const KMouseEventArgs& args) {
    const auto* swatch = dynamic_cast<const KColorButton*>(args.source);
    if (swatch == nullptr) return;
    SetColor(KBoundValue<uint32_t>(swatch->GetColour()), true, false);
    Changed();
}

void KColorEditor::OnFieldChanged(const KControlEventArgs&) {
    KColor colour(GetEditedColour());
    HSVToColor(colour, field_->H(), field_->S(), field_->V());
    values_[kHue].Set(field_->H());
    values_[kSaturation].Set(field_->S());
    values_[kValue].Set(field_->V());
    SetColor(KBoundValue<uint32_t>(colour.argb), false, false);
    Changed();
}

void KColorEditor::OnRGBAChanged(const KControlEventArgs&) {
    SetColor(KBoundValue<uint32_t>(GetEditedColour()), true, false);
    Changed();
}

void KColorEditor::OnHSVChanged(const KControlEventArgs&) {
    KColor colour(GetEditedColour());
    HSVToColor(colour, static_cast<uint8_t>(values_[kHue].Get()), static_cast<uint8_t>(values_[kSaturation].Get()),
               static_cast<uint8_t>(values_[kValue].Get()));
    SetColor(KBoundValue<uint32_t>(colour.argb), true, false);
    Changed();
}

void KColorEditor::OnHexChanged(const KControlEventArgs&) {
    SetColor(KBoundValue<uint32_t>(ColorFromHex(hex_->GetText())), true, false);
    Changed();
}

void KColorEditor::OnPreviousColorClicked(const KMouseEventArgs&) {
    SetColor(KBoundValue<uint32_t>(previous_->GetColour()), true, false);
    Changed();
}

void KColorEditor::OnRandom() {
    // Four draws either way, so both kinds of random colour step the shared
    // generator alike; this one keeps the current alpha.
    SharedRandom::Next();
    const uint32_t b = SharedRandom::Next() & 0xFFu;
    const uint32_t g = SharedRandom::Next() & 0xFFu;
    const uint32_t r = SharedRandom::Next() & 0xFFu;
    const uint32_t a = static_cast<uint32_t>(values_[kAlpha].Get());
    SetColor(KBoundValue<uint32_t>((a << 24) | (r << 16) | (g << 8) | b), true, false);
    Changed();
}

void KColorEditor::OnRandomWithAlpha() {
    const uint32_t a = SharedRandom::Next() & 0xFFu;
    const uint32_t b = SharedRandom::Next() & 0xFFu;
    const uint32_t g = SharedRandom::Next() & 0xFFu;
    const uint32_t r = SharedRandom::Next() & 0xFFu;
    SetColor(KBoundValue<uint32_t>((a << 24) | (r << 16) | (g << 8) | b), true, false);
    Changed();
}

void KColorEditor::OnRandomItem(const KControlEventArgs&) { OnRandom(); }

void KColorEditor::OnRandomWithAlphaItem(const KControlEventArgs&) { OnRandomWithAlpha(); }

void KColorEditor::SelectFieldMode(int32_t mode) {
    for (int32_t i = 0; i < 3; ++i) {
        modes_[static_cast<size_t>(i)] = i == mode;
        if (modeBoxes_[static_cast<size_t>(i)]) modeBoxes_[static_cast<size_t>(i)]->Invalidate();
    }
    field_->SetStripComponent(mode);
    field_->UpdateStrip();
    field_->UpdatePlane();
    field_->Invalidate();
}

void KColorEditor::OnModeClicked(const KMouseEventArgs& args) {
    for (int32_t i = 0; i < 3; ++i)
        if (args.source == modeBoxes_[static_cast<size_t>(i)]) SelectFieldMode(i);
}

void KColorEditor::OnPresetLoadedHere(const KEventPayload&) { Changed(); }

bool KColorEditor::GetPresetLabel(KXmlNode& node, KString& label) {
    label = ColorToHex(ColorFromHex(ReadHex(node, "value", KString())));
    return true;
}

bool KColorEditor::GetPresetLabel(KXmlNode& node, KTextLabel& label, KControl& control) {
    const uint32_t colour = ColorFromHex(ReadHex(node, "value", KString()));
    const KStyleInterface* style = control.GetWindowStyle();
    const KSize size = style != nullptr ? KSize{style->ToPixelsX(48), style->ToPixelsY(24)} : KSize{48, 24};
    auto swatch = std::make_unique<KBitmap>(size);
    swatch->Fill(KColor(colour));
    label = KTextLabel();
    label.Edit().SetOwnedBitmap(std::move(swatch));
    return true;
}

bool KColorEditor::SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) {
    if (!KPresetObject::SavePreset(node, count, silent, name)) return false;
    WriteHex(node, "value", colour_.Get());
    return true;
}

bool KColorEditor::LoadPreset(KXmlNode& node) {
    SetColor(KBoundValue<uint32_t>(ColorFromHex(ReadHex(node, "value", KString()))), true, false);
    return true;
}

void KColorEditor::ReadProperties(KXmlNode& node) {
    KPanel::ReadProperties(node);
    if (node.HasAttribute(KXmlName(KString("color"))))
        SetColor(KBoundValue<uint32_t>(ColorFromHex(node.GetAttribute().GetString())), true, true);
}

void KColorEditor::GetContentSize(KSize& size) {
    const KStyleInterface* style = GetWindowStyle();
    size = style != nullptr ? KSize{style->ToPixelsX(32), style->ToPixelsY(32)} : KSize{32, 32};
}

bool KColorEditor::SaveWindowState(KXmlNode& node) {
    const bool saved = KControl::SaveWindowState(node);
    WriteHex(node, "color", GetEditedColour());
    return saved;
}

void KColorEditor::LoadWindowState(KXmlNode& node) {
    KControl::LoadWindowState(node);
    if (!saveSubcontrolState_) return;
    SetColor(KBoundValue<uint32_t>(ColorFromHex(ReadHex(node, "color", ColorToHex(colour_.Get())))), true, true);
    for (int32_t i = 0; i < 3; ++i)
        if (modes_[static_cast<size_t>(i)]) SelectFieldMode(i);
}
