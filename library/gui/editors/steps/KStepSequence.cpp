// The step sequence window: construction, the shape icons and the palette.
#include "gui/editors/steps/KStepSequence.h"

#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/containers/KZoomer.h"
#include "gui/controls/entries/KMenuItem.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/drawing/KDrawMode.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/steps/KStepLevelScale.h"
#include "modulation/generator/KSignalGenerator.h"
#include "modulation/generator/WaveformTables.h"
#include "presets/manager/KPresetManager.h"

#include <algorithm>

namespace {

constexpr int32_t kIconSize = 32;

}  // namespace

KStepSequence::KStepSequence(KControl* parent, const KString& windowName, const KString& title, int32_t* count,
                             double* values, KSignalGenerator* generator)
    : KControl(kcontrol::RootOf(parent), windowName), count_(count), values_(values), generator_(generator) {
    if (GetModule() == nullptr && parent != nullptr) SetModule(parent->GetModule());
    CreateWindow(parent, title, false, KPoint{0, 0}, KSize{1, 1}, false);

    presets_ = std::make_unique<KPresetManager>();
    *count_ = std::clamp(*count_, kMinSteps, kMaxSteps);
    countValue_ = std::make_unique<KValueInt>(*count_, kMinSteps, kMaxSteps);
    countValue_->BindValue(count_);
    countValue_->SetDefault(*count_);
    xScale_ = std::make_unique<KScale>();
    percentScale_ = std::make_unique<KScale>();
    percentScale_->BuildIntegerLabels(0, 100, 20);
    levelScale_ = std::make_unique<KStepLevelScale>();
    for (auto& icon : icons_) icon = std::make_unique<KBitmap>();
    quantization_ = std::make_unique<KValueIntSpecial>(nullptr, 1, KString("Off"), 1, kMaxQuantization);

    SetCaptionType(2);
    SetCaptionFlags(8);

    graph_.generator = generator_;
    graph_.count = count_;
    graph_.values = values_;
    backupCount_ = *count_;
    std::copy(values_, values_ + kMaxSteps, backupValues_.begin());
    if (generator_ != nullptr) backupShapes_ = generator_->Operations().types;
    graph_.defaultValue = 0.0;
    graph_.minimum = -1.0;
    graph_.maximum = 1.0;
    graph_.ChangeEvent.AddHandler(this, &KStepSequence::OnGraphChanged);

    if (generator_ != nullptr) {
        KByteHolder flag;
        flag.pointer = &generator_->Operations().stepBaseLowest;
        flag.present = true;
        auto item =
            std::make_unique<KMenuItem>(KString("StepBaseLowest"), KTextLabel(KString("Base on 0%"), 24), true, flag);
        item->OnAction.AddHandler(this, &KStepSequence::OnBaseChanged);
        AttachItem(std::move(item));
    }

    editor_ = new KGraphEditor(this, KString("graph"));
    editor_->AddGraph(&graph_, true);
    editor_->SetMinimalClientSize(KSize{300, 200});
    if (editor_->GetXZoomer() != nullptr) editor_->GetXZoomer()->SetVisible(false);
    if (editor_->GetYZoomer() != nullptr) editor_->GetYZoomer()->SetVisible(false);
    SetClientControl(editor_);

    KButton* cancel = AddOkCancelButtons(0, nullptr, KTextLabel(), KTextLabel());
    cancel->OnClick.AddHandler(this, &KStepSequence::OnCancel);

    presets_->SetTarget(this, KString("KStepSequence"));
    presets_->CreateRandomButton(this, true, true);
    presets_->CreateButtonBar(this, true, false, true, true);
    presets_->CreateClipboardBar(this);

    if (generator_ != nullptr) BuildShapePalette();

    auto* grid = new KGridLayout(this, generator_ != nullptr ? 4 : 2);
    (void)grid;
    countRotator_ = AddRotator(KTextLabel(KString("Number of steps"), 24), KString("Count"), countValue_.get(), 0);
    countRotator_->ChangeEvent.AddHandler(this, &KStepSequence::OnBaseChanged);

    if (generator_ != nullptr) {
        quantization_->BindValue(&generator_->Operations().stepQuantization);
        SetQuantization(generator_->Operations().stepQuantization);
        quantizationRotator_ =
            AddRotator(KTextLabel(KString("Quantization"), 24), KString("Quantization"), quantization_.get(), 0);
        quantizationRotator_->ChangeEvent.AddHandler(this, &KStepSequence::OnQuantizationChanged);
        new KOccupyBorderLayout(this, 0, 8, 0, 0);
        auto* row = new KSideLayout(this, 2);
        auto* values = new KButton(this, KString("RandomValues"), KTextLabel(KString("Random values"), 24), this,
                                   &KStepSequence::OnRandomValues);
        values->SetHelp(
            KString("<name><img icon=randomize> Random values</name> button generates random sequence of "
                    "values, but keeps the shape of each step."));
        row->AddControl(values);
        auto* shapes = new KButton(this, KString("RandomShapes"), KTextLabel(KString("Random shapes"), 24), this,
                                   &KStepSequence::OnRandomShapes);
        shapes->SetHelp(
            KString("<name><img icon=randomize> Random shapes</name> button generates random sequence of "
                    "shapes, but keeps the values of each step."));
        row->AddControl(shapes);
    }
    UpdateGraph();
}

// The graph, a member, leaves the editor before the control tree (and with
// it the editor) goes.
KStepSequence::~KStepSequence() = default;

std::unique_ptr<KStepSequence> KStepSequence::BuildForSignalGenerator(KControl* editor, KSignalGenerator* generator) {
    auto window = std::make_unique<KStepSequence>(editor, KString("SignalGenerator_StepSequencer"),
                                                  KString("Step sequencer"), &generator->Operations().stepItemCount,
                                                  generator->EditSettings().items.data(), generator);
    window->SetHelp(KString(
        "<name>Signal generator step sequencer editor</name> controls the step sequencer shape. You can have various "
        "numbers of steps each with a different value and shape. Note that for classic rectangular shapes the output "
        "can be very rough, hence it may be worth considering using <reference>Smoothness</reference> parameter to "
        "smooth out the resulting shape. This will use additional CPU power of course, but that should be negligible "
        "unless you modulate any of the signal generator parameters."));
    return window;
}

KColor KStepSequence::IconContrastColour(KColor style) {
    const int32_t m = std::max({style.Red(), style.Green(), style.Blue()});
    KColor out = style;
    if (m == 0) {
        out.SetRed(255);
        out.SetGreen(255);
        out.SetBlue(255);
    } else if (m < 128) {
        out.SetRed(static_cast<uint8_t>(style.Red() * 255 / m));
        out.SetGreen(static_cast<uint8_t>(style.Green() * 255 / m));
        out.SetBlue(static_cast<uint8_t>(style.Blue() * 255 / m));
    } else {
        out.SetRed(0);
        out.SetGreen(0);
        out.SetBlue(0);
    }
    return out;
}

void KStepSequence::MakeShapeIcons() {
    KStyleInterface* style = GetWindowStyle();
    for (int32_t j = 0; j < kShapeCount; ++j) {
        KBitmap& icon = *icons_[static_cast<size_t>(j)];
        icon = KBitmap(KSize{kIconSize, kIconSize});
        KDrawerToKBitmap drawer(&icon, style, this, 0);
        drawer.SetClipRect(KRect{0, 0, kIconSize - 1, kIconSize - 1});
        const KColor base = style != nullptr ? drawer.GetStyleColor(1) : KColor(0xFFF0F0F0u);
        const KColor contrast = IconContrastColour(base);
        KColor ground = base;
        ground.SetAlpha(0);
        icon.Fill(ground);
        const float* shape = GetShapeTable(j);
        KArray<KPoint2D> line;
        line.Add(KPoint2D{0.0, 31.0});
        for (int32_t i = 0; i < kIconSize; ++i) {
            const float t = 31.0f * shape[32 * i];
            drawer.FillRectangle(KRect{i, 31 - static_cast<int32_t>(t), i, 31}, contrast, KDrawMode::Overlay);
            line.Add(KPoint2D{static_cast<double>(i), 31.0 - t});
        }
        line.Add(KPoint2D{31.0, 31.0});
        KColor opaque = base;
        opaque.SetAlpha(255);
        drawer.PolyLineF(line, KPen{opaque, 1, KDrawMode::Overlay}, KPoint{0, 0});
    }
}

void KStepSequence::BuildShapePalette() {
    MakeShapeIcons();
    auto* panel = new KControl(this, KString("Types"));
    auto* side = new KSideLayout(this, 0);
    side->AddControl(panel);
    auto* top = new KSideLayout(panel, 2);
    auto* grid = new KGridLayout(panel, 4);
    for (int32_t j = 0; j < kShapeCount; ++j) {
        KTextLabel caption;
        caption.Edit().SetBitmap(icons_[static_cast<size_t>(j)].get());
        auto* button = new KButton(panel, KString("Type") + KString::FromLatin1(std::to_string(j)), caption, this,
                                   &KStepSequence::OnShapeButton);
        button->SetSwitchable(true);
        shapeButtons_[static_cast<size_t>(j)] = button;
        (j == 0 ? static_cast<KLayout*>(top) : static_cast<KLayout*>(grid))->AddControl(button);
    }
}

void KStepSequence::OnShapeButton(const KMouseEventArgs& args) {
    for (int32_t j = 0; j < kShapeCount; ++j) {
        if (shapeButtons_[static_cast<size_t>(j)] != args.source) continue;
        // A second press on the chosen shape leaves the shapes alone again.
        graph_.drawType = graph_.drawType == j ? -1 : j;
    }
    for (int32_t j = 0; j < kShapeCount; ++j)
        if (shapeButtons_[static_cast<size_t>(j)] != nullptr)
            shapeButtons_[static_cast<size_t>(j)]->SetSwitched(graph_.drawType == j);
    Invalidate();
}
