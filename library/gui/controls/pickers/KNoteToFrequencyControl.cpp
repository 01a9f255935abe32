#include "gui/controls/pickers/KNoteToFrequencyControl.h"

#include "gui/controls/KLayout.h"
#include "gui/controls/lists/KItemList.h"
#include "gui/controls/pickers/KNoteLengths.h"
#include "gui/controls/pickers/KValueEntryField.h"
#include "gui/controls/standard/KButton.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "platform/system/MillisecondClock.h"
#include "plugin/base/KAudioPlugin.h"

#include <cstdlib>

namespace {

constexpr uint32_t kNewMeasurementMs = 2000;
constexpr uint32_t kBounceMs = 9;
// The style's font "large1".
constexpr int32_t kLargeFont = 4;

// |a - b| of two readings of the wrapping millisecond timer.
uint32_t Distance(uint32_t a, uint32_t b) {
    const int64_t d = static_cast<int32_t>(a - b);
    return static_cast<uint32_t>(std::llabs(d));
}

}  // namespace

KNoteToFrequencyControl::KNoteToFrequencyControl(KControl* spacer, KValueEntryField& field, TempoSource tempo)
    : KControl(spacer, KString("NoteToFrequency")),
      field_(field),
      tempo_(tempo != nullptr ? tempo : &KBlockFrame::GetLastTempo),
      noteLength_(knotelengths::Texts(), knotelengths::kCount, knotelengths::kQuarter) {
    new KSideLayout(this, 2);
    sync_ = new KItemList(this, KString("Sync"), &noteLength_, false, true);
    sync_->SetListFlags(static_cast<uint8_t>(sync_->GetListFlags() | KItemList::kGrid));
    sync_->SetColumns(3);
    AddLabelFor(KTextLabel(KString("Sync")), sync_);
    sync_->ChangeEvent.AddHandler(this, &KNoteToFrequencyControl::OnSyncChanged);
    tap_ = new KButton(this, KString("Tap"), KTextLabel(KString("Tap")), this, &KNoteToFrequencyControl::OnTapClicked);
    tap_->SetLayoutRatio(KPoint{0, tap_->GetLayoutRatio().y});
    tap_->SetMinimalClientSize(KSize{150, tap_->GetMinimalClientSize().height});
    tap_->SetFontIndex(kLargeFont);
    Layouts().back()->AddControl(tap_);
    (new KSideLayout(spacer, 2))->AddControl(this);
    spacer->RefreshLayout();
}

void KNoteToFrequencyControl::OnLengthChanged() {
    const double ms = knotelengths::DurationMs(noteLength_.Get(), tempo_());
    if (ms < 0.0) return;
    field_.SetEntryText(KString::FromDouble(ms, 4));
}

void KNoteToFrequencyControl::OnTapClicked(const KMouseEventArgs&) { OnTap(platform::TimeGetTime()); }

void KNoteToFrequencyControl::OnTap(uint32_t now) {
    const uint32_t since = Distance(now, lastTap_);
    if (since > kNewMeasurementMs) {
        firstTap_ = lastTap_ = now;
        tapCount_ = 0;
        return;
    }
    if (since > kBounceMs) ++tapCount_;
    lastTap_ = now;
    if (tapCount_ > 0) {
        KString text = KString::FromInteger(Distance(now, firstTap_) / static_cast<uint32_t>(tapCount_));
        text.Append(KString(" ms"));
        field_.SetEntryText(text);
    }
}
