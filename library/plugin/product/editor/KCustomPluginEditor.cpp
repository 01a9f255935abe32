#include "plugin/product/editor/KCustomPluginEditor.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/image/KImageOrderControl.h"
#include "gui/controls/image/KImageSlider.h"
#include "gui/controls/image/KImageXYPad.h"
#include "gui/controls/image/knobs/KImageKnob.h"
#include "gui/controls/image/views/KImageButton.h"
#include "gui/controls/image/views/KImageText.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/KOffsetDrawer.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/graphs/meters/KEditorMeterFactory.h"
#include "io/files/KFile.h"
#include "io/xml/KXmlNode.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "modulation/multiparameters/KPluginMultiParameters.h"
#include "platform/gui/FileChooser.h"
#include "plugin/host/KAudioPluginInterface.h"
#include "plugin/options/KConfigurationFiles.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/product/presets/KProductPresets.h"
#include "plugin/product/settings/KSettingsFile.h"
#include "plugin/product/shell/KEditorLinks.h"
#include "plugin/product/shell/KSettingsMenu.h"

#include <algorithm>
#include <cmath>
#include <functional>

// The copy button's Ctrl and Alt clicks: a settings file chosen in the file
// window and saved, or loaded; a cancelled window does nothing. Inside a
// host's call the window is non-modal and the file is written or read once
// it closes; errors of the file are shown on the editor.
namespace {

void ChooseSettingsFileThen(KControl& editor, bool save, std::function<void(const KString& path)> then) {
    platform::FileChooserRequest request;
    request.title = save ? "Save settings" : "Load settings";
    request.stateKey = "SaveSettings";
    request.typeName = "Settings files";
    request.extensions = {"settings"};
    request.options = 62;
    request.save = save;
    request.owner = &editor;
    platform::ChooseFileThen(request, [&editor, then = std::move(then)](const platform::FileChoice& choice) {
        if (!choice.chosen || choice.fileName.empty()) return;
        const KString path = KFile::CombinePath(KString::FromUtf8(choice.folder), KString::FromUtf8(choice.fileName));
        try {
            then(path);
        } catch (const KException& e) { ShowErrorMessage(&editor, KTextLabel(e.Message(), 0)); }
    });
}

}  // namespace

namespace {

int32_t RoundedInt(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

// The control's own drawing scale, for the image controls that draw at one.
void SetControlScale(KControl* control, double scale) {
    if (auto* c = dynamic_cast<KImageKnob*>(control)) return c->SetScale(scale, scale);
    if (auto* c = dynamic_cast<KImageSlider*>(control)) return c->SetScale(scale, scale);
    if (auto* c = dynamic_cast<KImageXYPad*>(control)) return c->SetScale(scale, scale);
    if (auto* c = dynamic_cast<KImageOrderControl*>(control)) return c->SetScale(scale, scale);
    if (auto* c = dynamic_cast<KImageButton*>(control)) return c->SetScale(scale, scale);
    if (auto* c = dynamic_cast<KImageText*>(control)) return c->SetScale(scale, scale);
}

// The background over the content rectangle: the upper rows stretched to the
// rectangle's width; below them the last k source rows stretched over what
// is left, or the colour (nearly opaque) when k is 0.
void DrawStretchedBackground(KDrawer& drawer, const KRect& content, KBitmap* image, int32_t k, uint32_t colour) {
    const int32_t vw = image->Width();
    const int32_t vh = image->Height();
    const int32_t width = content.right - content.left + 1;
    const int32_t m = static_cast<int32_t>(static_cast<int64_t>(vh) * width / vw);
    int32_t o = content.top + m - 1;
    int32_t sb = vh - 1;
    if (k > 0) {
        o -= static_cast<int32_t>(static_cast<int64_t>(k) * m / vh);
        sb -= k;
    }
    drawer.StretchBlt(KRect{content.left, content.top, content.right, o}, image, KRect{0, 0, vw - 1, sb}, 255,
                      KDrawMode::Copy);
    if (o >= content.bottom) return;
    if (k > 0) {
        drawer.StretchBlt(KRect{content.left, o + 1, content.right, content.bottom}, image,
                          KRect{0, sb + 1, vw - 1, vh - 1}, 255, KDrawMode::Copy);
        return;
    }
    const uint32_t alpha = colour >> 24;
    if (alpha == 0) return;
    const uint32_t nearly = (alpha + 1) * 255 / 256;
    drawer.FillRectangle(KRect{content.left, o + 1, content.right, content.bottom},
                         KColor((colour & 0x00FFFFFFu) | (nearly << 24)), KDrawMode::Copy);
}

}  // namespace

KCustomPluginEditor::KCustomPluginEditor(KControl* parent, const KString& name, CustomPlugin& plugin)
    : KPluginEditorControl(parent, name, plugin), plugin_(plugin) {
    analyzers_.SetTaps(&plugin.Frame().AnalysisTaps());
    SetCaptionType(0);
    // The editor sizes itself; its children and layouts do not.
    SetStateBit(2, 6, false);
    SetStateBit(2, 7, false);
    RightClickEvent.AddHandler(this, &KCustomPluginEditor::OnRightClick);
    variantSwitch_.AddHandler(this, &KCustomPluginEditor::SwitchGuiVariant);
    plugin.BypassParameter().OnChangeDeferred().AddHandler(this, &KCustomPluginEditor::OnBypassChanged);
    modelMeters_.Attach(plugin, MeterFactory(),
                        [this](KTimeGraph& display) -> KMeterContainer& { return MeterContainer(display); });
}

KCustomPluginEditor::~KCustomPluginEditor() {
    multiControls_.ClearControls();
    layout_.clear();
    // The controls go before the values their switches show, and the views
    // before the analyzers and tuners they show.
    DeleteChildren(0);
    analyzers_.Clear();
    actions_.Clear();
}

KMeterFactory& KCustomPluginEditor::MeterFactory() const { return KEditorMeterFactory::Shared(); }

KMeterContainer& KCustomPluginEditor::MeterContainer(KTimeGraph& display) {
    for (const auto& c : meterContainers_)
        if (&c->Graph() == &display) return *c;
    meterContainers_.push_back(std::make_unique<KTimeGraphMeterContainer>(display));
    return *meterContainers_.back();
}

KSize KCustomPluginEditor::GetDesignSize() const {
    const int32_t count = background_.Count();
    if (count == 0) return KSize{0, 0};
    KImageEntry* largest = background_.Variant(count - 1);
    return largest ? largest->KnownSize() : KSize{0, 0};
}

void KCustomPluginEditor::UpdateRectangles() {
    const KSize now = GetEffectiveSize();
    KStyleInterface* style = GetWindowStyle();
    const double s = style != nullptr && style->GetScale() > 0.0 ? style->GetScale() : 1.0;
    plugin_.SetEditorSize(RoundedInt(now.width / s), RoundedInt(now.height / s));
    const KSize design = GetDesignSize();
    int32_t w = now.width;
    int32_t h = now.height;
    if (!plugin_.Definition().IsResizable()) {
        w = RoundedInt(design.width * drawingScaleX_);
        h = RoundedInt(design.height * drawingScaleY_);
        SetFixedSize(w, h);
    }
    KControl::UpdateRectangles();
    contentScale_ = design.width > 0 ? static_cast<double>(w) / design.width : 1.0;
    int32_t left = 0;
    // The design's height at the editor's width, in whole rows as the
    // background is drawn (and as ConstrainSize gives it).
    if (design.width > 0 && design.height > 0 && static_cast<int64_t>(design.height) * w / design.width > h) {
        // Scaled to the width the design would end below the editor: it
        // takes the height instead, centred across the width.
        contentScale_ = static_cast<double>(h) / design.height;
        const int32_t drawn = std::min(w, RoundedInt(design.width * contentScale_));
        left = (w - drawn) / 2;
        w = drawn;
    }
    contentRect_ = KRect{left, 0, left + w - 1, h - 1};
    const double o = contentScale_;
    for (const KEditorLayoutItem& item : layout_) {
        item.control->SetPosition(KPoint{left + RoundedInt(item.left * o), RoundedInt(item.top * o)});
        item.control->SetFixedSize(RoundedInt((item.right - item.left + 1) * o),
                                   RoundedInt((item.bottom - item.top + 1) * o));
        if (item.scaled) SetControlScale(item.control, o);
    }
}

namespace {

// Whether the drawer paints into a bitmap in software (directly or through a
// control's offset drawer).
bool PaintsInSoftware(KDrawer& drawer) {
    auto* offset = dynamic_cast<KPlainOffsetDrawer*>(&drawer);
    return dynamic_cast<KDrawerToKBitmap*>(offset ? &offset->Target() : &drawer) != nullptr;
}

}  // namespace

void KCustomPluginEditor::PaintContent(KDrawer& drawer) {
    const KSize size = GetEffectiveSize();
    const KRect content = contentRect_;
    if (background_.Count() == 0 || content.right < content.left || size.width <= 0 || size.height <= 0 ||
        !PaintsInSoftware(drawer)) {
        PaintBackground(drawer);
        return;
    }
    KBitmap* variant = background_.GetForSize(content.right - content.left + 1, true);
    BackgroundPicture& kept = backgroundPicture_;
    const void* source = variant ? static_cast<const void*>(variant->Pixels()) : nullptr;
    const KSize sourceSize = variant ? variant->Size() : KSize{0, 0};
    if (kept.size != size || kept.content != content || kept.source != source || kept.sourceSize != sourceSize ||
        kept.bottomColor != bottomColor_ || kept.bottomStretch != bottomStretch_) {
        // Painted over black and over white: where the two differ the
        // picture shows what was beneath, and only a direct paint is right.
        KBitmap overWhite;
        kept.picture.Resize(size);
        overWhite.Resize(size);
        KRect all{0, 0, size.width - 1, size.height - 1};
        kept.picture.FillRect(all, KColor(0x00000000u));
        for (KBitmap* target : {&kept.picture, &overWhite}) {
            KDrawerToKBitmap painter(target);
            painter.SetClipRect(all);
            PaintBackground(painter);
        }
        kept.usable = std::equal(kept.picture.Pixels(), kept.picture.Pixels() + kept.picture.PixelCount(),
                                 overWhite.Pixels(), [](KColor a, KColor b) { return a.argb == b.argb; });
        if (!kept.usable) kept.picture.Release();
        kept.size = size;
        kept.content = content;
        kept.source = source;
        kept.sourceSize = sourceSize;
        kept.bottomColor = bottomColor_;
        kept.bottomStretch = bottomStretch_;
    }
    if (!kept.usable) {
        PaintBackground(drawer);
        return;
    }
    KRect all{0, 0, size.width - 1, size.height - 1};
    drawer.BitBlt(all, &kept.picture, KPoint{0, 0}, 255, KDrawMode::Copy);
}

void KCustomPluginEditor::PaintBackground(KDrawer& drawer) {
    const KSize size = GetEffectiveSize();
    if (background_.Count() == 0) {
        drawer.FillRectangle(KRect{0, 0, size.width - 1, size.height - 1}, KColor(0xFF000000u), KDrawMode::AlphaBlend);
        return;
    }
    const KRect content = contentRect_;
    const int32_t contentWidth = content.right - content.left + 1;
    bool filled = false;
    if ((bottomColor_ >> 24) != 0 && bottomStretch_ == 0 &&
        (contentWidth < size.width || content.bottom - content.top + 1 < size.height)) {
        drawer.FillRectangle(KRect{0, 0, size.width - 1, size.height - 1}, KColor(bottomColor_), KDrawMode::AlphaBlend);
        filled = true;
    }
    if (content.right < content.left) return;
    KBitmap* variant = background_.GetForSize(contentWidth, true);
    if (variant == nullptr || variant->Width() == 0 || variant->Height() == 0) return;
    const int32_t vw = variant->Width();
    const int32_t vh = variant->Height();
    if ((bottomColor_ >> 24) == 0 && bottomStretch_ == 0 &&
        (contentWidth < size.width || static_cast<int64_t>(vh) * contentWidth / vw < size.height)) {
        // Without a bottom colour, what the design leaves of the window (a
        // host's size of another shape) is black, not the last frame's pixels.
        drawer.FillRectangle(KRect{0, 0, size.width - 1, size.height - 1}, KColor(0xFF000000u), KDrawMode::Copy);
    }
    if (filled) {
        drawer.StretchBlt(content, variant, KRect{0, 0, vw - 1, vh - 1}, 255, KDrawMode::Copy);
        return;
    }
    int32_t k = 0;
    if (bottomStretch_ != 0) {
        const int32_t ih = GetDesignSize().height;
        k = ih > 0 ? bottomStretch_ * vh / ih : 0;
        if (k < 2) k = 1;
    }
    DrawStretchedBackground(drawer, content, variant, k, bottomColor_);
}

KSize KCustomPluginEditor::ConstrainSize(KSize proposed) const {
    const KSize design = GetDesignSize();
    // Without a background there is no ratio to keep (and nothing to divide by).
    if (design.width <= 0 || design.height <= 0) return proposed;
    if (design.width < design.height)
        return KSize{static_cast<int32_t>(static_cast<int64_t>(design.width) * proposed.height / design.height),
                     proposed.height};
    return KSize{proposed.width,
                 static_cast<int32_t>(static_cast<int64_t>(proposed.width) * design.height / design.width)};
}

KSize KCustomPluginEditor::FitInside(KSize box) const {
    const KSize design = GetDesignSize();
    if (design.width <= 0 || design.height <= 0 || box.width <= 0 || box.height <= 0) return box;
    // The side that limits the scale gets all of the box.
    if (static_cast<int64_t>(box.width) * design.height <= static_cast<int64_t>(box.height) * design.width)
        return KSize{box.width, static_cast<int32_t>(static_cast<int64_t>(box.width) * design.height / design.width)};
    return KSize{static_cast<int32_t>(static_cast<int64_t>(box.height) * design.width / design.height), box.height};
}

KSize KCustomPluginEditor::FitSizeToScreen(KSize size) {
    // A size scaled for the display (each side rounded on its own) may be a
    // row taller than the design's aspect gives for its width: the window
    // takes the aspect's own size, which the background fills to its last row.
    size = ConstrainSize(size);
    const KSize room = GetRoomOnScreen();
    if (room.width <= 0 || room.height <= 0 || (size.width <= room.width && size.height <= room.height)) return size;
    const KSize fitted = FitInside(KSize{std::min(size.width, room.width), std::min(size.height, room.height)});
    return KSize{std::max(fitted.width, GetMinimalWidth()), std::max(fitted.height, GetMinimalHeight())};
}

KRect KCustomPluginEditor::ConstrainResizeSize(const KRect& proposed) {
    // The resize rectangle carries its width and height in right and bottom.
    const KSize size = ConstrainSize(KSize{proposed.right, proposed.bottom});
    return KRect{proposed.left, proposed.top, size.width, size.height};
}

int32_t KCustomPluginEditor::GetResizeBorderWidth() const { return RoundedInt(resizingBorder_ * contentScale_); }

void KCustomPluginEditor::PostGuiVariantSwitch() {
    KEventPayload payload{nullptr, this};
    variantSwitch_.Post(&GetMainEventQueue(), payload);
}

void KCustomPluginEditor::RemoveControls() {
    layout_.clear();
    layout_.shrink_to_fit();
    multiControls_.ClearControls();
    DeleteChildren(0);
    analyzers_.Clear();
    actions_.Clear();
}

void KCustomPluginEditor::SwitchGuiVariant(const KEventPayload&) {
    KPluginDefinition& definition = plugin_.Definition();
    definition.SetGuiVariant(definition.GetGuiVariant() + 1);
    KGuardedVoid("KCustomPluginEditor::SwitchGuiVariant", [&] {
        const KString product = plugin_.GetCreationContext() ? plugin_.GetCreationContext()->name : KString();
        KXmlNode tree;
        LoadGlobalConfiguration(product, tree);
        KVariant index;
        index.SetInteger(definition.GetGuiVariant());
        tree.SetAttribute(KXmlName("GUI"), index);
        SaveGlobalConfiguration(product, tree);
    });
    RemoveControls();
    KGuardedVoid("KCustomPluginEditor::SwitchGuiVariant", [&] { plugin_.BuildEditorContents(*this); });
    RefreshLayout();
}

void KCustomPluginEditor::OpenHelpLink() { ::OpenHelpLink(plugin_); }

void KCustomPluginEditor::OpenSupportMail() { ::OpenSupportMail(plugin_); }

void KCustomPluginEditor::OnCopyClick(uint8_t modifiers) {
    try {
        if (modifiers & 0x10) {
            ChooseSettingsFileThen(*this, true, [this](const KString& path) { SaveSettingsFile(plugin_, path); });
        } else if (modifiers & 0x20) {
            ChooseSettingsFileThen(*this, false, [this](const KString& path) { LoadSettingsFile(plugin_, path); });
        } else {
            plugin_.CopySlot();
        }
    } catch (const KException& e) { ShowErrorMessage(this, KTextLabel(e.Message(), 0)); }
}

void KCustomPluginEditor::OnTitleEnableChanged() {
    multiControls_.UpdateAll(plugin_.MultiParameters(), plugin_);
    plugin_.RefreshEditor();
}

void KCustomPluginEditor::OnBypassChanged(const KParameterEvent&) {
    // The bypass switch shows the new state too.
    multiControls_.UpdateAll(plugin_.MultiParameters(), plugin_);
    Invalidate();
}

void KCustomPluginEditor::OnMultiParameterChanged(const KParameterEvent& event) {
    KPluginMultiParameters& list = plugin_.MultiParameters();
    for (int32_t i = 0; i < multiControls_.Count(); ++i) {
        KMultiParameter* multi = list.GetMultiParameter(i);
        if (multi == nullptr || (&multi->Value() != event.parameter && &multi->Enabled() != event.parameter &&
                                 &multi->Visible() != event.parameter))
            continue;
        if (multiControls_.UpdateControls(list, plugin_, i)) RefreshLayout();
    }
}

void KCustomPluginEditor::RunAction(const KEditorActionRecord& record, bool fromChange) {
    constexpr uint8_t kCtrl = 0x10;
    CustomPlugin& plugin = plugin_;
    const uint8_t modifiers = GetModifierKeys();
    try {
        switch (record.action) {
        case KEditorAction::None: break;
        case KEditorAction::ToggleSlot: plugin.ToggleSlot(); break;
        case KEditorAction::CopySlot: OnCopyClick(modifiers); break;
        case KEditorAction::Undo: plugin.UndoOrThrow(); break;
        case KEditorAction::Redo: plugin.RedoOrThrow(); break;
        case KEditorAction::Web: {
            KString www;
            plugin.Definition().Root().GetAttributeText(www, KXmlName("www"), KString());
            KFile::ExecuteWWW(www);
            break;
        }
        case KEditorAction::Help: OpenHelpLink(); break;
        case KEditorAction::Mail: OpenSupportMail(); break;
        case KEditorAction::Randomize:
            RandomizePresetGroup(plugin, plugin.Definition().PresetGroups().front().name, (modifiers & kCtrl) != 0);
            break;
        case KEditorAction::PresetPrevious:
        case KEditorAction::PresetNext:
            StepPreset(plugin, record.action == KEditorAction::PresetNext ? 1 : -1,
                       plugin.Definition().PresetGroups()[static_cast<size_t>(record.argument)].name);
            break;
        case KEditorAction::Panic: plugin.ReinitializeOrThrow(); break;
        case KEditorAction::Menu: OpenSettingsMenu(); break;
        case KEditorAction::Bypass:
            if (!fromChange) break;
            // The switch wrote the plug-in's bypass byte; the plug-in and the
            // host hear of it here.
            plugin.BypassParameter().NotifyChanged(plugin.BypassParameter().GetNormalizedValue());
            if (auto* host = dynamic_cast<KAudioPluginInterface*>(plugin.GetHostLink())) host->SendBypassAutomation();
            if (multiControls_.UpdateAll(plugin.MultiParameters(), plugin)) Invalidate();
            break;
        case KEditorAction::Oversampling:
            if (!fromChange) break;
            plugin.SetOversampling(1 << std::clamp(plugin.Definition().Oversampling().Get(), 0, 10));
            plugin.UpdateLatency();
            break;
        case KEditorAction::GuiVariant: PostGuiVariantSwitch(); break;
        case KEditorAction::Trigger:
            if (KMultiParameter* multi = plugin.MultiParameters().GetMultiParameter(record.argument)) {
                KMultiParameterControls::Press(*multi, plugin);
                multiControls_.UpdateAll(plugin.MultiParameters(), plugin);
            }
            break;
        case KEditorAction::ListEntry: {
            if (!fromChange) break;
            KMultiParameter* multi = plugin.MultiParameters().GetMultiParameter(record.argument);
            KValueLabelList* list = multiControls_.GetListValue(record.argument);
            if (multi == nullptr || list == nullptr) break;
            // One gesture for the host, as a drag of any other control.
            auto touch = [&](int32_t state) {
                KParameterTouch t{nullptr, &multi->Value(), const_cast<KControl*>(record.control), state, 0};
                multi->Value().OnTouch().ExecuteImmediately(&t);
            };
            touch(0);
            KMultiParameterControls::OnListValueChanged(*multi, *list);
            touch(3);
            break;
        }
        }
    } catch (const KException& e) {
        // The user learns why the action did nothing; the editor shows what
        // the plug-in holds (a failed preset step keeps the loaded preset's
        // name in the preset field).
        ShowErrorMessage(this, KTextLabel(e.Message(), 0));
        Invalidate();
    }
}

void KCustomPluginEditor::OpenSettingsMenu() { BuildSettingsMenu(*this, plugin_, GetDesignSize()); }

void KCustomPluginEditor::OnRightClick(const KMouseEventArgs&) { OpenSettingsMenu(); }
