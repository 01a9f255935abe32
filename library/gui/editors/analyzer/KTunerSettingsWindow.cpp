#include "gui/editors/analyzer/KTunerSettingsWindow.h"

#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/KTextLabelUnits.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/values/KCheckBox.h"
#include "gui/controls/values/KSwitcher.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "gui/graphs/analyzer/KTunerDisplay.h"
#include "gui/graphs/analyzer/KTunerSettingsValues.h"
#include "multiband/analyzer/tuners/KTunerSettings.h"
#include "plugin/values/base/KRangedValue.h"
#include "presets/manager/KPresetManager.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

namespace {

constexpr int32_t kTopSide = 2;
constexpr int32_t kBottomSide = 3;
constexpr int32_t kRowHeight = 24;
constexpr int32_t kTextMargin = 12;

KTextLabel Text(const KString& text) { return KTextLabel(text, 24); }

// The window's labels, buttons and value controls keep the room of their
// widest text (a value's text changes as it is edited) and paint it centred
// in the client area their frame leaves, the value controls after their own
// painting.
template <class Base>
class KTexted : public Base {
public:
    template <class... A>
    explicit KTexted(KTextLabel (*text)(KControl&), A&&... args) : Base(std::forward<A>(args)...), text_(text) {}
    // Room for the widest of the texts.
    void Fit(std::initializer_list<KTextLabel> texts) {
        KSize room{0, 0};
        for (const KTextLabel& t : texts) {
            const KSize s = TextLabelUnits(*this, t);
            room = KSize{std::max(room.width, s.width), std::max(room.height, s.height)};
        }
        this->SetMinimalClientSize(KSize{room.width + kTextMargin, std::max(room.height, kRowHeight)});
    }
    void PaintContent(KDrawer& drawer) override {
        // A static text would paint its caption where its own placement
        // puts it; these centre it in their room instead.
        if constexpr (std::is_base_of_v<KParameterControl, Base>) Base::PaintContent(drawer);
        // A value button paints its own value text there already.
        if constexpr (!std::is_base_of_v<KValueButton, Base>) this->PaintLabel(drawer, true, text_(*this));
    }

private:
    KTextLabel (*text_)(KControl&);
};

KTextLabel CaptionOf(KControl& control) { return static_cast<KStaticText&>(control).GetCaptionLabel(); }
KTextLabel ValueOf(KControl& control) {
    KRangedValue* value = static_cast<KParameterControl&>(control).GetValue();
    return value != nullptr ? Text(value->GetText()) : KTextLabel();
}

// A label before the control in the panel's grid, following its state.
void AddLabel(KControl& panel, const char* caption, KControl* control) {
    auto* label = new KTexted<KLabel>(&CaptionOf, &panel, control->GetName() + KString("Label"),
                                      Text(KString::FromLatin1(caption)));
    label->Fit({label->GetCaptionLabel()});
    label->SetLayoutRatio(KPoint{0, 0});
    panel.Layouts().back()->AddControl(label);
    control->SetLayoutRatio(KPoint{100, control->GetLayoutRatio().y});
    control->SetAttachedLabel(label);
    panel.Layouts().back()->AddControl(control);
}

}  // namespace

KTunerSettingsWindow::KTunerSettingsWindow(KTunerDisplay& display)
    : KControl(kcontrol::RootOf(&display), KString("TunerSettings")),
      display_(display),
      presets_(std::make_unique<KPresetManager>()) {
    if (GetModule() == nullptr) SetModule(display.GetModule());
    CreateWindow(&display, KString("Tuner settings"), false, KPoint{0, 0}, KSize{1, 1}, false);
    KTunerSettingsValues& values = display.Values();

    presets_->SetTarget(&display.Settings(), KString::FromLatin1(KTunerSettings::kPresetType), this, KString());
    presets_->OnPresetLoaded.AddHandler(this, &KTunerSettingsWindow::OnPresetLoaded);
    presets_->CreateButtonBar(this, true, false, false, true);
    auto* bottom = new KSideLayout(this, kBottomSide);
    auto* close = new KTexted<KButton>(&CaptionOf, this, KString(), Text(KString("Close")));
    close->Fit({close->GetCaptionLabel()});
    close->SetModalValue(1);
    close->MakeDefault();
    bottom->AddControl(close);
    MoveLayoutToFront(bottom);
    close_ = close;

    new KSideLayout(this, kTopSide);
    baseFrequency_ = AddRotatorToLayout("Base frequency", KString("BaseFrequency"), &values.baseFrequency, 0);
    baseFrequency_->SetHelp(
        KString("<name>Base frequency</name> defines the pitch standard, the predefined middle A frequency, which is "
                "normally 440Hz, but you may want to define it differently for specific musical purposes."));

    tunerPanel_ = new KPanel(this, KString("Tuner"), true);
    tunerPanel_->SetCaption(KString("Tuner settings"), 2);
    (new KSideLayout(this, kTopSide))->AddControl(tunerPanel_);
    tunerPanel_->SetEnabled(display.GetTuner() != nullptr);
    new KGridLayout(tunerPanel_, 2);
    auto* mode = new KTexted<KSwitcher>(&ValueOf, tunerPanel_, KString("PitchDetectionMode"), &values.mode, 1, 1);
    mode->Fit({Text(KString("Robust")), Text(KString("Spectrum")), Text(KString("Loudest frequency"))});
    mode_ = mode;
    AddLabel(*tunerPanel_, "Pitch detection mode", mode_);
    mode_->ChangeEvent.AddHandler(this, &KTunerSettingsWindow::OnModeChanged);
    KCheckBinding accuracy;
    accuracy.shared = &display.Settings().HighAccuracy;
    auto* box = new KTexted<KCheckBox>(&CaptionOf, tunerPanel_, KString("HighAccuracy"),
                                       Text(KString("High accuracy detector")), accuracy);
    box->Fit({box->GetCaptionLabel()});
    accuracy_ = box;
    // Below the mode, across both columns of the panel's grid.
    auto* grid = static_cast<KGridLayout*>(tunerPanel_->Layouts().back());
    grid->AddControl(accuracy_);
    grid->SetSpan(accuracy_, 2, true);
    accuracy_->ClickEvent.AddHandler(this, &KTunerSettingsWindow::OnAccuracyChanged);

    polyPanel_ = new KPanel(this, KString("Tuner"), true);
    polyPanel_->SetCaption(KString("PolyTuner settings"), 2);
    (new KSideLayout(this, kTopSide))->AddControl(polyPanel_);
    polyPanel_->SetEnabled(display.GetPolyTuner() != nullptr);
    new KGridLayout(polyPanel_, 2);
    for (int32_t i = 0; i < KTunerSettings::kStrings; ++i) {
        const KString number = KString::FromInteger(i + 1);
        auto* button = new KTexted<KValueButton>(&ValueOf, polyPanel_, KString("Note") + number,
                                                 &values.notes[static_cast<size_t>(i)], 0);
        button->Fit({Text(KString("127 (G9)"))});
        const std::string caption = "Note " + std::to_string(i + 1);
        AddLabel(*polyPanel_, caption.c_str(), button);
        button->ChangeEvent.AddHandler(this, &KTunerSettingsWindow::OnNoteChanged);
        notes_[static_cast<size_t>(i)] = button;
    }
}

KTunerSettingsWindow::~KTunerSettingsWindow() = default;

void KTunerSettingsWindow::OnPresetLoaded(const KEventPayload&) { display_.Values().OnPresetLoaded(); }

void KTunerSettingsWindow::OnModeChanged(const KControlEventArgs&) { display_.Values().OnModeChanged(); }

void KTunerSettingsWindow::OnAccuracyChanged(const KMouseEventArgs&) { display_.Values().OnAccuracyChanged(); }

void KTunerSettingsWindow::OnNoteChanged(const KControlEventArgs&) { display_.Values().OnNoteChanged(); }

void InstallTunerSettingsWindow() {
    KTunerDisplay::settingsWindowMaker = [](KTunerDisplay& display) -> std::unique_ptr<KControl> {
        return std::make_unique<KTunerSettingsWindow>(display);
    };
}
