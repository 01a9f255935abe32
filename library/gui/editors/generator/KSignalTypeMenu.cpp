#include "gui/editors/generator/KSignalTypeMenu.h"

#include "gui/controls/KControl.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/lists/KListItem.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/drawing/KDrawMode.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "modulation/generator/KSignalGenerator.h"
#include "modulation/generator/WaveformTables.h"

#include <algorithm>
#include <cmath>

KTextLabel MakeTextAndBitmapLabel(const char* text, KBitmap* bitmap) {
    KTextLabel label;
    KTextLabelData& data = label.Edit();
    data.SetText(KString::FromLatin1(text));
    data.SetBitmap(bitmap);
    return label;
}

KSignalTypeMenu::KSignalTypeMenu(KControl& editor, KSignalGenerator& generator, std::function<void()> changePath)
    : editor_(&editor), generator_(&generator), changePath_(std::move(changePath)) {
    for (auto& icon : icons_) icon = std::make_unique<KBitmap>();
}

KSignalTypeMenu::~KSignalTypeMenu() {
    // The menu's rows point back here; they go before the icons they show.
    menu_.reset();
}

void KSignalTypeMenu::ShowSignalTypeMenu() { ShowSignalTypeMenu(editor_->GetModifierKeys()); }

void KSignalTypeMenu::ShowSignalTypeMenu(uint8_t modifiers) {
    if ((modifiers & kModifierCtrl) != 0) {
        generator_->EditSettings().phase = 0.0;
        const KGeneratorEditArgs payload{nullptr, editor_, 0, 0};
        generator_->EditorHooks().phase.ExecuteImmediately(&payload);
        ApplyChange();
        return;
    }
    MakeIcons();
    menu_.reset();
    menu_ = std::make_unique<KPopupMenu>(editor_, KString("SignalTypeMenu"));
    menu_->SetColumnCount(kColumnCount);
    for (int32_t i = 0; i < kEntryCount; ++i) {
        KTextLabel label = MakeTextAndBitmapLabel(GetWaveformName(i), icons_[static_cast<size_t>(i)].get());
        KTextLabelData& data = label.Edit();
        data.SetBorders(8, 8);
        data.layoutFlags = 25;
        auto* item = new KListItem(label, i);
        item->SelectEvent.AddHandler(this, &KSignalTypeMenu::OnEntrySelected);
        menu_->GetItemModel()->Add(item);
    }
    menu_->ShowNonModal();
}

void KSignalTypeMenu::OnEntrySelected(const KListItemEventArgs& args) {
    if (args.item != nullptr) OnSignalTypeSelected(args.item->GetValue());
}

void KSignalTypeMenu::OnSignalTypeSelected(int64_t value) {
    if (static_cast<uint64_t>(value) > 99u) return;
    generator_->EditSettings().value = static_cast<double>(value);
    if (shapeKnob_ != nullptr) shapeKnob_->Repaint();
    const KGeneratorEditArgs payload{nullptr, editor_, static_cast<int32_t>(value), 0};
    generator_->EditorHooks().shape.ExecuteImmediately(&payload);
    ApplyChange();
}

void KSignalTypeMenu::ApplyChange() {
    if (changePath_) {
        changePath_();
    } else {
        generator_->SyncShapeCopies();
        generator_->Update();
    }
    editor_->Invalidate();
    const KControlEventArgs args{nullptr, editor_};
    editor_->ChangeEvent.ExecuteImmediately(&args);
}

void KSignalTypeMenu::MakeIcons() {
    if (iconsMade_) return;
    GetWaveformNames();
    KStyleInterface* style = editor_->GetWindowStyle();
    for (int32_t i = 0; i < kEntryCount; ++i)
        DrawIcon(*icons_[static_cast<size_t>(i)], style, editor_, GetWaveformTable(i));
    iconsMade_ = true;
}

void KSignalTypeMenu::DrawIcon(KBitmap& icon, KDrawerStyle* style, const KControl* control, const float* s) {
    constexpr int32_t kPeriod = kwaveform::kPeriod;
    KDrawerToKBitmap sizing(nullptr, style, control, 0);
    const int32_t width = sizing.StyleUnitsToPixelsX(60) | 1;
    const int32_t height = sizing.StyleUnitsToPixelsY(40) | 1;
    icon = KBitmap(KSize{width, height});
    KDrawerToKBitmap drawer(&icon, style, control, 0);
    const KColor c = drawer.GetStyleColor(1);
    KColor ground = c;
    ground.SetAlpha(0);
    icon.Fill(ground);

    const int32_t y0 = height / 2;
    const double amplitude = y0;
    KColor fill = c;
    fill.SetAlpha(static_cast<uint8_t>((c.Alpha() + 1) / 4));
    KArray<KPoint2D> line;
    line.Add(KPoint2D{0.0, y0 - amplitude * s[kPeriod - 1]});
    for (int32_t x = 0; x < width; ++x) {
        const auto k = static_cast<int32_t>(std::nearbyint(static_cast<double>(x) * kPeriod / width)) % kPeriod;
        const double y = y0 - amplitude * s[k];
        line.Add(KPoint2D{static_cast<double>(x), y});
        const auto row = static_cast<int32_t>(std::nearbyint(y));
        drawer.FillRectangle(KRect{x, std::min(y0, row), x, std::max(y0, row)}, fill, KDrawMode::Overlay);
    }
    line.Add(KPoint2D{static_cast<double>(width), y0 - amplitude * s[0]});
    KColor opaque = c;
    opaque.SetAlpha(255);
    drawer.PolyLineF(line, KPen{opaque, 1, KDrawMode::Overlay}, KPoint{0, 0});
}
