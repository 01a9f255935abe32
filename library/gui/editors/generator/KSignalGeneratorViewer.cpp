#include "gui/editors/generator/KSignalGeneratorViewer.h"

#include "core/memory/KPooledBuffer.h"
#include "core/text/formatting/KValueText.h"
#include "dsp/simd/curves/PhaseWarpKernels.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/KDrawMode.h"
#include "gui/drawing/KDrawer.h"
#include "gui/editors/generator/GeneratorChangePath.h"
#include "gui/editors/generator/PhaseWarpDispatch.h"
#include "modulation/generator/KSignalGenerator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kStackSamples = 1024;
constexpr int32_t kPeriod = KSignalGenerator::kPeriod;
constexpr uint8_t kAnyModifierKey = 0x70;
constexpr int32_t kWheelNotch = 120;

// Scratch for count floats: on the stack up to 1024, else pooled.
class KScratch {
public:
    explicit KScratch(int32_t count) {
        if (count > kStackSamples) pooled_ = AllocatePooledBuffer(count * static_cast<int32_t>(sizeof(float)));
    }
    ~KScratch() { ReleasePooledBuffer(pooled_); }
    KScratch(const KScratch&) = delete;
    KScratch& operator=(const KScratch&) = delete;
    float* Data() { return pooled_ != nullptr ? static_cast<float*>(pooled_->data) : local_.data(); }

private:
    std::array<float, kStackSamples> local_;
    KPooledBuffer* pooled_ = nullptr;
};

KColor WithAlpha(KColor colour, int32_t alpha) {
    colour.SetAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
    return colour;
}

}  // namespace

double RenderShapeTable(const float* table, uint32_t mode, float* out, double start, double step, double amount,
                        double amountStep, int32_t count, bool cubic) {
    const SimdKernels::WavetableReference reference{table};
    if (mode == 0) {
        return cubic ? SimdKernels::PhaseWarp05(&reference, out, start, step, count)
                     : SimdKernels::PhaseWarp04(&reference, out, start, step, count);
    }
    if (count <= 0) return start;
    KScratch phases(count);
    const double end = SimdKernels::PhaseWarp03(phases.Data(), start, step, count);
    if (std::fabs(amountStep) >= 1e-10) {
        KScratch amounts(count);
        float* a = amounts.Data();
        for (int32_t i = 0; i < count; ++i) a[i] = static_cast<float>(std::clamp(amount + i * amountStep, 0.0, 1.0));
        DispatchPhaseWarp(&reference, mode, out, phases.Data(), a, 0, count, cubic ? 1 : 0);
    } else {
        const float single = static_cast<float>(amount);
        DispatchPhaseWarp(&reference, mode, out, phases.Data(), &single, 30, count, cubic ? 1 : 0);
    }
    return end;
}

KSignalGeneratorViewer::KSignalGeneratorViewer(KControl* parent, const KString& name, KSignalGenerator* generator,
                                               double* value)
    : KControl(parent, name), generator_(generator), value_(value) {
    SetControlType(kControlTypeNoBackground);
    SetMinimalClientSize(KSize{0, kRequestedHeightUnits});
    if (generator_ != nullptr) generator_->EditorHooks().redraw.AddHandlerOnce(this, &KSignalGeneratorViewer::OnRedraw);
}

KSignalGeneratorViewer::~KSignalGeneratorViewer() = default;

int32_t KSignalGeneratorViewer::OnRedraw(const KEventPayload&) {
    Invalidate();
    return 0;
}

void KSignalGeneratorViewer::GetContentSize(KSize& size) {
    KStyleInterface* style = GetWindowStyle();
    size.width = 1;
    size.height = style != nullptr ? style->UnitsToPixelsY(kMinimalHeightUnits) : kMinimalHeightUnits;
}

void KSignalGeneratorViewer::PaintContent(KDrawer& drawer) {
    const KSize size = GetEffectiveSize();
    const int32_t l = 0, t = 0, r = size.width - 1, b = size.height - 1;
    if (r < l || b < t || generator_ == nullptr) return;
    const KColor c1 = drawer.GetStyleColor(1);
    const int32_t a1 = c1.Alpha();

    const int32_t midY = (t + b) / 2;
    drawer.Line(KPoint{l + 5, midY}, KPoint{r - 5, midY},
                KPen{WithAlpha(c1, (5 * (a1 + 1)) / 16), 1, KDrawMode::AlphaBlend});

    float* period = table_.data() + 1;
    generator_->RenderPreview(period);
    table_[0] = period[kPeriod - 1];
    period[kPeriod] = period[0];
    period[kPeriod + 1] = period[1];

    if (r - l - 1 >= 9 && b - t - 1 >= 10) {
        const int32_t n = r - l - 9;
        KScratch samples(n);
        float* s = samples.Data();
        RenderShapeTable(period, warpMode_, s, 0.0, 1.0 / n, warpAmount_, 0.0, n, false);
        const int32_t g = (b - t - 1 - 8) / 2;
        const int32_t base = b - g - 5;
        points_.Clear(false, false);
        for (int32_t i = 0; i < n; ++i)
            points_.Add(KPoint2D{static_cast<double>(l + 5 + i), base - static_cast<double>(s[i]) * g});
        const KColor fill = WithAlpha(c1, ((a1 + 1) * 100) >> 8);
        KColorSource colours(fill, fill);
        drawer.PaintHorizontalGraph(points_, midY, colours, KDrawMode::AlphaBlend, KPoint{0, 0});
        drawer.PaintHorizontalPolyLine(points_, KPen{c1, drawer.StyleUnitsToPixelsX(3), KDrawMode::AlphaBlend},
                                       KPoint{0, 0});
    }

    double p = generator_->EditorHooks().GetHighlightPosition();
    if (KSignalGenerator::GetShowHighlightPosition() && p >= 0.0) {
        if (p > 1.0) p -= std::floor(p);
        const auto x = static_cast<int32_t>(l + 5 + std::nearbyint((r - l - 9) * p));
        const int32_t faded = ((a1 + 1) * 200) >> 8;
        drawer.FillRectangle(KRect{x, std::min(t + 1, b - 1), x, std::max(t + 1, b - 1)},
                             WithAlpha(c1, ((faded + 1) * 100) >> 8), KDrawMode::AlphaBlend);
    }

    const double depth = generator_->EditSettings().customSampleDepth;
    if (depth > 1e-8) {
        drawer.ControlTextOut(drawer.GetStyleFont(0), KRect{l + 1, t + 1, r, b - 1},
                              KString("Custom sample depth: ") + FormatPercent(depth), 4, drawer.GetStyleColor(2),
                              KDrawMode::AlphaBlend);
    }
}

void KSignalGeneratorViewer::ChangeValue(double value) {
    *value_ = std::clamp(value, -1.0, 1.0);
    ExecuteOnChange(*this);
}

int32_t KSignalGeneratorViewer::OnEvent(KInputEvent& event) {
    const KPoint at{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y};
    switch (event.code) {
    case kInputLeftDown:
        dragging_ = false;
        if (value_ == nullptr) break;
        dragging_ = true;
        lastPoint_ = at;
        return 1;
    case kInputLeftUp:
        if (value_ == nullptr) break;
        dragging_ = false;
        return 1;
    case kInputLeftDoubleClick:
        if (value_ == nullptr) break;
        ChangeValue(0.0);
        return 1;
    case kInputMouseMove: {
        if (!dragging_ || value_ == nullptr) break;
        const int32_t width = GetEffectiveSize().width;
        ChangeValue(*value_ + static_cast<double>(at.x - lastPoint_.x) / (width > 0 ? width : 1));
        if (at != lastPoint_) lastPoint_ = SetMousePosition(lastPoint_, at, event.touchPointer > 0);
        return 1;
    }
    case kInputWheel: {
        if ((event.modifiers & kAnyModifierKey) != 0 || value_ == nullptr) break;
        const int32_t w = event.wheelDelta;
        const int32_t steps = std::abs(w) >= kWheelNotch ? w / kWheelNotch : (w > 0) - (w < 0);
        ChangeValue(*value_ + steps * 0.01);
        return 1;
    }
    default: break;
    }
    return KControl::OnEvent(event);
}

int32_t KSignalGeneratorViewer::GetCursorAt(KPoint point, KCursorImage*& bitmap) {
    if (dragging_) return 13;
    if (value_ != nullptr) return 12;
    return KControl::GetCursorAt(point, bitmap);
}
