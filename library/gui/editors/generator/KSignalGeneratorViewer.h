#pragma once
// KSignalGeneratorViewer: the signal generator editor's picture of its
// generator's current shape: one period from left to right as a filled
// curve around a faint centre line, a position indicator where the
// generator is in its period (while the process-wide "Show position" flag
// is on and the generator reports a position), and the custom sample's
// depth when a sample is mixed in. Bound to a number in -1..1 (the
// generator's phase), it shifts it by a horizontal drag (a full width is
// one period), resets it by a double click and nudges it by the wheel
// (0.01 a notch, at least 0.01 for any movement); every edit runs the
// viewer's change event. Without a bound number it is only a display.
//
// The curve is read from a local copy of the edit copy's period with the
// SIMD table readers, one sample per pixel column. GUI thread only.
#include "core/containers/KArray.h"
#include "gui/controls/KControl.h"
#include "gui/drawing/KRect.h"

#include <array>
#include <cstdint>

class KSignalGenerator;

// Renders count samples of an 8192-sample table (with the three guard
// samples around it) at phases start + i x step into out and returns the
// phase after the last one. Mode 0 reads the table (cubic or linear); any
// other mode goes through the phase-warp kernels with the warp amount
// amount + i x amountStep (clamped to 0..1; one unclamped amount for the
// block when amountStep is below 1e-10 in magnitude). Scratch beyond 1024
// samples comes from the pooled buffers. A count of 0 or less writes nothing.
double RenderShapeTable(const float* table, uint32_t mode, float* out, double start, double step, double amount,
                        double amountStep, int32_t count, bool cubic);

class KSignalGeneratorViewer : public KControl {
public:
    static constexpr int32_t kMinimalHeightUnits = 92;
    static constexpr int32_t kRequestedHeightUnits = 170;

    // value: the number the viewer edits (null: display only).
    KSignalGeneratorViewer(KControl* parent, const KString& name, KSignalGenerator* generator, double* value);
    ~KSignalGeneratorViewer() override;

    void GetContentSize(KSize& size) override;
    // The viewer takes whatever room its editor gives it.
    uint8_t GetResizableFlags() override { return 3; }
    void PaintContent(KDrawer& drawer) override;
    int32_t OnEvent(KInputEvent& event) override;
    int32_t GetCursorAt(KPoint point, KCursorImage*& bitmap) override;

    KSignalGenerator* GetGenerator() const { return generator_; }
    double* GetValue() const { return value_; }
    bool IsDraggingPhase() const { return dragging_; }
    uint32_t GetWarpMode() const { return warpMode_; }
    void SetWarp(uint32_t mode, double amount) {
        warpMode_ = mode;
        warpAmount_ = amount;
    }
    // The curve's points of the last paint, in the viewer's pixels.
    const KArray<KPoint2D>& Points() const { return points_; }
    // Repaint handler for the generator's redraw request.
    int32_t OnRedraw(const KEventPayload&);

private:
    void ChangeValue(double value);

    KSignalGenerator* generator_;
    double* value_;
    bool dragging_ = false;
    KPoint lastPoint_;
    KArray<KPoint2D> points_;
    uint32_t warpMode_ = 0;
    double warpAmount_ = 0.0;
    // table_[1] is sample 0; one guard sample before, two after.
    std::array<float, 8195> table_{};
};
