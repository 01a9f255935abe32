#pragma once
// KZoomer: a zoom bar over a range [minimum, maximum]: a visible part of
// some length at some position, zoomed in and out about a centre by the
// step factor 0.8 and scrolled. The visible part is kept inside the range
// and at least the minimal length long, and is mirrored on an integer scroll
// range of 0 .. 1073741823 (its position and page). A zoom lock (a byte,
// which may be an outside one) stops zooming unless forced. In event mode
// zooming only raises ZoomInEvent or ZoomOutEvent, the view kept centred,
// for an owner that zooms by itself.
#include "gui/controls/KControl.h"

class KZoomer : public KControl {
public:
    static constexpr double kStepFactor = 0.8;
    static constexpr int32_t kScrollRange = 1073741823;
    static constexpr int32_t kEventMode = 0x01;

    // orientation 1 horizontal, 2 vertical.
    KZoomer(KControl* parent, const KString& name, int32_t orientation, double minimum, double maximum, int32_t options,
            double minimalLength);

    int32_t GetOrientation() const { return orientation_; }
    double GetMinimum() const { return minimum_; }
    double GetMaximum() const { return maximum_; }
    double GetPosition() const { return *position_; }
    double GetLength() const { return *length_; }
    double GetMinimalLength() const { return minimalLength_; }
    bool IsEventMode() const { return (options_ & kEventMode) != 0; }
    void SetEventMode(bool on) { options_ = on ? options_ | kEventMode : options_ & ~kEventMode; }
    // Outside variables for the position, the length and the lock (null: the zoomer's own).
    void BindPosition(double* position) { position_ = position ? position : &ownPosition_; }
    void BindLength(double* length) { length_ = length ? length : &ownLength_; }
    void BindZoomLock(uint8_t* lock) { lock_ = lock ? lock : &ownLock_; }
    bool IsLocked() const { return *lock_ != 0; }
    void SetLocked(bool on) { *lock_ = on ? 1 : 0; }

    void SetRange(double minimum, double maximum, double position, double length, bool notify);
    // Keeps the visible part inside the range and maps it onto the scroll
    // range; with notify the change event runs at once.
    void UpdateScrollBar(bool notify);
    int32_t GetScrollPosition() const { return scrollPosition_; }
    int32_t GetScrollPage() const { return scrollPage_; }
    // About the centre z; nothing while locked unless forced.
    void ZoomInAt(double z, bool notify, bool force);
    void ZoomOutAt(double z, bool notify, bool force);
    // n steps of max(1, page / 16) of the scroll range, towards the start for
    // positive n.
    void ScrollSteps(int32_t n, bool notify);

    KEvent<KControlEventArgs> ZoomInEvent;
    KEvent<KControlEventArgs> ZoomOutEvent;

private:
    void Zoom(double z, double factor, bool notify, bool force, KEvent<KControlEventArgs>& modeEvent);
    double Range() const { return maximum_ - minimum_; }

    int32_t orientation_ = 1;
    double minimum_ = 0.0;
    double maximum_ = 1.0;
    int32_t options_ = 0;
    double minimalLength_ = 0.0;
    double ownPosition_ = 0.0;
    double ownLength_ = 1.0;
    uint8_t ownLock_ = 0;
    double* position_ = &ownPosition_;
    double* length_ = &ownLength_;
    uint8_t* lock_ = &ownLock_;
    int32_t scrollPosition_ = 0;
    int32_t scrollPage_ = kScrollRange;
};
