#include "gui/controls/containers/KZoomer.h"

#include <algorithm>
#include <cmath>

KZoomer::KZoomer(KControl* parent, const KString& name, int32_t orientation, double minimum, double maximum,
                 int32_t options, double minimalLength)
    : KControl(parent, name),
      orientation_(orientation == 2 ? 2 : 1),
      minimum_(minimum),
      maximum_(std::max(minimum, maximum)),
      options_(options),
      minimalLength_(std::max(minimalLength, 0.0)) {
    SetControlType(kControlTypeEmpty);
    ownPosition_ = minimum_;
    ownLength_ = Range();
    UpdateScrollBar(false);
}

void KZoomer::SetRange(double minimum, double maximum, double position, double length, bool notify) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    *position_ = position;
    *length_ = length;
    UpdateScrollBar(notify);
}

void KZoomer::UpdateScrollBar(bool notify) {
    const double range = Range();
    double length = *length_;
    if (!(length >= minimalLength_)) length = minimalLength_;
    length = std::min(length, range);
    double position = std::clamp(std::isnan(*position_) ? minimum_ : *position_, minimum_, maximum_ - length);
    *length_ = length;
    *position_ = position;
    const double scale = range > 0.0 ? kScrollRange / range : 0.0;
    scrollPosition_ = static_cast<int32_t>(std::nearbyint((position - minimum_) * scale));
    scrollPage_ = std::max(1, static_cast<int32_t>(std::nearbyint(length * scale)));
    Invalidate();
    if (notify) {
        KControlEventArgs change{nullptr, this};
        ChangeEvent.ExecuteImmediately(&change);
    }
}

void KZoomer::Zoom(double z, double factor, bool notify, bool force, KEvent<KControlEventArgs>& modeEvent) {
    if (IsLocked() && !force) return;
    if (IsEventMode()) {
        KControlEventArgs args{nullptr, this};
        modeEvent.ExecuteImmediately(&args);
        return;
    }
    *position_ = (*position_ - z) * factor + z;
    *length_ = *length_ * factor;
    UpdateScrollBar(notify);
}

void KZoomer::ZoomInAt(double z, bool notify, bool force) { Zoom(z, kStepFactor, notify, force, ZoomInEvent); }

void KZoomer::ZoomOutAt(double z, bool notify, bool force) { Zoom(z, 1.0 / kStepFactor, notify, force, ZoomOutEvent); }

void KZoomer::ScrollSteps(int32_t n, bool notify) {
    const int64_t step = std::max(1, scrollPage_ / 16);
    const int64_t last = std::max<int64_t>(0, int64_t{kScrollRange} - scrollPage_ + 1);
    const int64_t to = std::clamp<int64_t>(int64_t{scrollPosition_} - n * step, 0, last);
    const double range = Range();
    *position_ = minimum_ + (range > 0.0 ? static_cast<double>(to) * range / kScrollRange : 0.0);
    UpdateScrollBar(notify);
}
