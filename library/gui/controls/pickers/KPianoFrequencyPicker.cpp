#include "gui/controls/pickers/KPianoFrequencyPicker.h"

#include "core/text/formatting/KValueText.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/pickers/KPianoKeyboard.h"
#include "gui/controls/pickers/KValueEntryField.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/drawing/labels/KTextLabel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kKeysPerNeper = 12.0 / std::numbers::ln2;
constexpr double kHighestFrequency = 20000.0;
constexpr double kLowestFrequency = 1e-5;
}  // namespace

KPianoFrequencyPicker::KPianoFrequencyPicker(KControl* spacer, KValueEntryField& field, KPianoKeyboard& piano,
                                             double minimum, double maximum)
    : KControl(spacer, KString("NoteToFrequency")), minimum_(minimum), maximum_(maximum), field_(field), piano_(piano) {
    piano_.SelectKey(KeyOfFrequency(CurrentFrequency()));
    (new KSideLayout(spacer, 2))->AddControl(this);
    // The tuning row: the tuning and its label, then the octave buttons.
    new KSideLayout(spacer, 2);
    tuningButton_ = new KValueButton(spacer, KString("Tuning"), &tuning_, 0);
    // A value button measures no text of its own: room for "440.0".
    tuningButton_->SetMinimalClientSize(KSize{60, 18});
    spacer->AddLabelFor(KTextLabel(KString("Tuning")), tuningButton_);
    KLayout* row = spacer->Layouts().back();
    octaveDown_ =
        new KButton(spacer, KString(), KTextLabel(KString("Octave down")), this, &KPianoFrequencyPicker::OnOctaveDown);
    octaveUp_ =
        new KButton(spacer, KString(), KTextLabel(KString("Octave up")), this, &KPianoFrequencyPicker::OnOctaveUp);
    row->AddControl(octaveDown_);
    row->AddControl(octaveUp_);
    spacer->RefreshLayout();
}

double KPianoFrequencyPicker::CurrentFrequency() const {
    return std::clamp(ParseFrequency(field_.GetEntryText()), kLowestFrequency, kHighestFrequency);
}

int32_t KPianoFrequencyPicker::KeyOfFrequency(double f) const {
    const double key = std::nearbyint(std::log(f / tuning_.Get()) * kKeysPerNeper + 69.0);
    return static_cast<int32_t>(std::clamp(key, 0.0, 127.0));
}

void KPianoFrequencyPicker::OnKeySelected(int32_t key) {
    const double f = std::exp2((key - 69) / 12.0) * tuning_.Get();
    field_.SetEntryText(KString::FromDouble(f, 4));
}

void KPianoFrequencyPicker::OnOctave(int32_t step) {
    field_.SetEntryText(KString::FromDouble(CurrentFrequency() * (step > 0 ? 2.0 : 0.5), 4));
}

void KPianoFrequencyPicker::LoadWindowState(KXmlNode& node) {
    KControl::LoadWindowState(node);
    piano_.SelectKey(KeyOfFrequency(CurrentFrequency()));
}
