#pragma once
// The look of windows and controls: a KStyle hands each window its
// KStylePainter, which measures decorations, converts style units to pixels,
// paints controls and answers the small questions input handling asks (the
// input hook, cursors, the caption's move area, metrics).
//
// What is here is the neutral style every window uses until style files and
// painters exist: no decoration, no border, no caption, style units equal to
// pixels times the style's scale, nothing painted. Real styles derive from
// these classes and override what they draw.
#include "gui/drawing/KRect.h"

#include <cstdint>

class KControl;
class KDrawer;
class KFont;
struct KCursorImage;
struct KInputEvent;

class KStylePainter {
public:
    explicit KStylePainter(double scale = 1.0) : scale_(scale) {}
    virtual ~KStylePainter() = default;

    // The font of an index for a control in a paint state (null: the drawer's default).
    virtual KFont* GetFont(int32_t /*fontIndex*/, KControl* /*control*/, uint8_t /*paintState*/) { return nullptr; }
    // A colour of the style (0xAARRGGBB).
    virtual uint32_t GetColor(int32_t /*colourIndex*/, KControl* /*control*/, uint8_t /*paintState*/) {
        return 0xFF000000u;
    }
    // Plastic units of a control against pixels (direction 0 horizontal).
    virtual int32_t PlasticToPixels(KControl* /*control*/, int32_t /*direction*/, int32_t value) { return value; }
    virtual int32_t PixelsToPlastic(KControl* /*control*/, int32_t /*direction*/, int32_t value) { return value; }
    // The frame and client rectangles of the control at its size (its own coordinates).
    virtual void ComputeRectangles(KControl* control, KRect& frame, KRect& client);
    virtual KSize GetMinimalDecorationSize(KControl* /*control*/) { return KSize{0, 0}; }
    virtual KSize GetMinimalBorder(KControl* /*control*/) { return KSize{0, 0}; }
    // The size a collapsed control keeps (the neutral style keeps its width and no height).
    virtual KSize GetCollapsedSize(KControl* control);
    virtual void OnWindowCollapse(KControl* /*window*/) {}
    // Style units to pixels.
    virtual int32_t UnitsToPixelsX(int32_t units) const;
    virtual int32_t UnitsToPixelsY(int32_t units) const;
    // The control's minimal size for a minimal client size.
    virtual KSize GetMinimalControlSize(KSize client, KControl* /*control*/) { return client; }
    virtual void PrepareControl(KControl* /*control*/) {}
    virtual void PreparePaint(KControl* /*control*/) {}
    virtual void PaintControl(KControl* /*control*/, KDrawer& /*drawer*/) {}
    virtual void ReleaseControlData(KControl* /*control*/) {}
    // Non-zero when the style consumed the event.
    virtual int32_t OnInput(KControl* /*control*/, KInputEvent& /*event*/) { return 0; }
    // The cursor image of an id (null: the standard cursor of the id).
    virtual KCursorImage* MapCursor(uint32_t /*cursorId*/, KControl* /*control*/, uint8_t /*paintState*/) {
        return nullptr;
    }
    // Whether the point of the window (its coordinates) moves the window: the
    // caption the style draws. The neutral style draws none.
    virtual bool IsMovePoint(KControl* /*window*/, KPoint /*point*/) { return false; }
    // Pixels scaled by the style (the resize border, for example).
    virtual int32_t ScalePixels(int32_t pixels) const;
    // A metric in pixels (16: the double-tap distance, 150: the two-finger-tap distance).
    virtual int32_t GetMetric(int32_t metric) const;
    // The scale factor of the style (1.0 = 100 %).
    double GetScaleFactor() const { return scale_; }
    void SetScaleFactor(double scale) { scale_ = scale; }

private:
    double scale_;
};

class KStyle {
public:
    explicit KStyle(double scale = 1.0) : painter_(scale) {}
    virtual ~KStyle() = default;
    KStyle(const KStyle&) = delete;
    KStyle& operator=(const KStyle&) = delete;

    // The painter of a window (the neutral style has one for all windows).
    virtual KStylePainter* GetPainter(KControl* /*window*/) { return &painter_; }

    // The style of windows whose module has none.
    static KStyle& Neutral();

private:
    KStylePainter painter_;
};
