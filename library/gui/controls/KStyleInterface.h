#pragma once
// The style interface: everything a control, a layout, a drawer or the GUI
// module asks of the look. One object answers for a window (GetWindowStyle);
// a drawer of a paint pass carries the same object through the drawing
// layer's narrow KDrawerStyle seam, which this class implements, so the
// drawer and the controls always talk to one and the same style.
//
// The bodies here are the neutral answers: nothing drawn, no border, no
// caption, units equal to pixels times the scale. KStyle adds the data of a
// look; painting styles override what they draw.
//
// Rectangles are inclusive pixel coordinates; colours 0xAARRGGBB.
#include "core/events/KEventReceiver.h"
#include "core/text/strings/KString.h"
#include "gui/drawing/KDrawerStyle.h"
#include "gui/drawing/KRect.h"

#include <atomic>
#include <cstdint>

class KAlphaMask;
class KBitmap;
class KControl;
class KDrawer;
class KFont;
class KStream;
class KStringArray;
class KStyle;
class KWindowsModule;
class KXmlNode;
struct KCursorImage;
struct KInputEvent;
struct KStyleCursor;

// The look kinds of a control ("empty" ... "menubar"; ControlTypeKeywords).
inline constexpr int32_t kControlTypeCount = 25;
inline constexpr int32_t kStyleColorCount = 5;
inline constexpr int32_t kStyleFontCount = 8;
inline constexpr int32_t kStyleMetricCount = 50;
inline constexpr int32_t kStyleBitmapCount = 5;
inline constexpr int32_t kStyleIconCount = 138;
inline constexpr int32_t kStyleCursorCount = 16;

// KPaintState bits.
inline constexpr uint8_t kPaintEnabled = 1;
inline constexpr uint8_t kPaintFocused = 2;
inline constexpr uint8_t kPaintHighlighted = 4;
inline constexpr uint8_t kPaintClicked = 8;

struct KStyleDescriptor {
    int32_t reserved = 0;
    int32_t kind = 0;
    KString className;
    KString description;
    KString author;
};

// units x scale rounded to the nearest (ties to even), held to 32 bits:
// sizes come from style files, and a conversion beyond the range is undefined.
int32_t ScaledUnits(int32_t units, double scale);
// Style units in pixels: ScaledUnits, except that a scale within 1% of 1
// leaves them as they are (a scale that only rounds near 1 never moves a
// layout by a pixel).
int32_t StyleUnitsAtScale(int32_t units, double scale);

class KStyleInterface : public KEventReceiver, public KDrawerStyle {
public:
    explicit KStyleInterface(double scale = 1.0) : scale_(scale) {}
    ~KStyleInterface() override = default;
    KStyleInterface(const KStyleInterface&) = delete;
    KStyleInterface& operator=(const KStyleInterface&) = delete;

    virtual void GetDescriptor(KStyleDescriptor& out);
    virtual void LoadResources(KStream& stream);
    // The instance that paints the window (the style itself here).
    virtual KStyleInterface* GetWindowStyle(KControl* /*window*/) { return this; }
    virtual void SaveResources(KStream& stream);
    // The override when set, else the framework's "KStyles" data folder.
    virtual KString GetStylesFolder();
    virtual void ListStyles(KStringArray& /*list*/) {}
    virtual void ApplySettings(KXmlNode& /*settings*/) {}
    // Settings for a style in use, whatever its resources (the caller reads
    // the definition afterwards).
    virtual void ApplyLiveSettings(KXmlNode& settings) { ApplySettings(settings); }
    virtual void StoreSettings(KXmlNode& /*settings*/) {}
    virtual bool HasSameSettings(KXmlNode& /*settings*/) { return false; }
    // Throws 'Service "Clone style" is not implemented.'.
    virtual KStyleInterface* Clone();
    virtual void LoadDefinition(KWindowsModule* module) { module_ = module; }
    virtual KControl* CreateSettingsPanel(KControl* /*asking*/) { return nullptr; }

    // KDrawerStyle: icons, bitmaps, fonts, colours and metrics by index.
    KAlphaMask* GetIcon(int32_t /*index*/) override { return nullptr; }
    KBitmap* GetBitmap(int32_t /*index*/) override { return nullptr; }
    KFont* GetFont(int32_t /*index*/, const KControl* /*control*/, uint8_t /*paintState*/) override { return nullptr; }
    virtual KStyleCursor* GetCursor(int32_t /*index*/, KControl* /*control*/, uint8_t /*paintState*/) {
        return nullptr;
    }
    KColor GetColor(int32_t /*index*/, const KControl* /*control*/, uint8_t /*paintState*/) override {
        return KColor(0xFF000000u);
    }
    virtual KColor GetInactiveOverlayColor(KControl* /*window*/) { return KColor(0); }
    virtual KColor AdjustColorForState(KColor colour, const KControl* /*control*/, uint8_t /*paintState*/) {
        return colour;
    }
    int32_t GetMetric(int32_t /*index*/) override { return 0; }
    virtual int32_t GetTextShadowAlpha(const KControl* /*control*/) { return 255; }

    // Measuring and placing.
    virtual KRect AdjustRectForCaption(KControl* /*control*/, const KRect& rect) { return rect; }
    virtual int32_t AddBorders(KControl* /*control*/, bool /*vertical*/, int32_t length) { return length; }
    virtual int32_t RemoveBorders(KControl* /*control*/, bool /*vertical*/, int32_t length) { return length; }
    // The frame and client rectangles of the control at its size (its own coordinates).
    virtual void GetInnerRects(KControl* control, KRect& frame, KRect& client);
    virtual bool IsInCaptionArea(KControl* /*control*/, KPoint /*point*/) { return false; }
    virtual KSize GetOverhang(KControl* /*control*/) { return KSize{0, 0}; }
    virtual KSize GetMinimalSize(KControl* /*control*/) { return KSize{0, 0}; }
    // The size a collapsed control keeps (its width and no height).
    virtual KSize GetCollapsedSize(KControl* control);
    virtual void OnCollapsedChanged(KControl* /*control*/) {}
    virtual KControl* GetCaptionButton(KControl* /*window*/, void* /*captionItem*/) { return nullptr; }
    virtual int32_t ToPixelsX(int32_t units) const;
    virtual int32_t ToPixelsY(int32_t units) const;
    virtual double GetScale() const { return scale_; }
    // The control's outer size for an inner (client) size.
    virtual KSize GetOuterSize(KControl* /*control*/, KSize inner, int32_t /*borderKind*/) { return inner; }
    virtual void PrepareControl(KControl* /*control*/) {}
    // Non-zero: the style consumed the event (the dispatch's result).
    virtual int32_t PreviewEvent(KControl* /*control*/, KInputEvent& /*event*/) { return 0; }
    virtual void PreparePaint(KControl* /*control*/) {}
    virtual void PaintControl(KControl* /*control*/, KDrawer& /*drawer*/) {}
    virtual void ReleaseControl(KControl* /*control*/) {}
    virtual void ReservedHook() {}

    // Standard controls.
    virtual double GetTrackerValueAt(KControl* /*tracker*/, int32_t /*position*/) { return 0.0; }
    virtual KRect GetTrackerThumbRect(KControl* /*tracker*/) { return KRect{0, 0, -1, -1}; }
    virtual KRect GetVTrackerThumbRect(KControl* /*tracker*/) { return KRect{0, 0, -1, -1}; }
    virtual KSize MeasureValueText(KControl* /*knob*/) { return KSize{0, 0}; }
    virtual KColor GetValueControlColor(KControl* /*control*/) { return KColor(0); }
    virtual KColor GetSelectorColor(KControl* /*control*/) { return KColor(0); }
    virtual KColor GetBarMeterColor(KControl* /*control*/) { return KColor(0); }
    // A scroll bar's mouse events and cursor; a style without arrows of its
    // own gives the bar none.
    virtual void HandleScrollBarMouse(KControl* scrollBar, KInputEvent& event);
    virtual int32_t HitTestScrollBar(KControl* scrollBar, KPoint point);
    virtual void PaintCheckMark(KControl*, KDrawer&, int32_t /*checkState*/, const KRect&) {}
    virtual void PaintItemBackground(KControl*, KDrawer&, const KRect&, uint32_t /*itemFlags*/, bool /*current*/) {}
    virtual void PaintTreeExpander(KControl*, KDrawer&, const KRect&, int32_t /*cx*/, int32_t /*cy*/, bool /*open*/) {}
    virtual void PaintTreeLine(KControl*, KDrawer&, int32_t, int32_t, int32_t, int32_t) {}
    virtual void PaintTab(KControl*, KDrawer&, const KRect&, bool /*selected*/) {}
    virtual void PaintMenuBarItem(KControl*, KDrawer&, const KRect&, bool /*selected*/, bool /*enabled*/) {}
    virtual void PaintSplitter(KControl*, KDrawer&, const KRect&, int32_t /*kind*/, bool /*pressed*/) {}

    // What the window layer asks besides: plastic (layout) units, the
    // decoration's least size, the cursor picture of a cursor id (null:
    // the system's), pixels scaled by the style (the resize border) and the
    // touch distances (16: double tap, 150: two-finger tap).
    virtual int32_t PlasticToPixels(KControl* /*control*/, int32_t /*direction*/, int32_t value) { return value; }
    virtual int32_t PixelsToPlastic(KControl* /*control*/, int32_t /*direction*/, int32_t value) { return value; }
    virtual KSize GetMinimalDecorationSize(KControl* /*control*/) { return KSize{0, 0}; }
    virtual KSize GetMinimalBorder(KControl* /*control*/) { return KSize{0, 0}; }
    virtual KCursorImage* MapCursor(uint32_t /*cursorId*/, KControl* /*control*/, uint8_t /*paintState*/) {
        return nullptr;
    }
    virtual int32_t ScalePixels(int32_t pixels) const;
    virtual int32_t GetInputMetric(int32_t metric) const;

    // KDrawerStyle's forms of the colour adjustment and the unit conversions.
    KColor AdjustColorForBackground(KColor colour, uint8_t paintState) final {
        return AdjustColorForState(colour, nullptr, paintState);
    }
    int32_t UnitsToPixelsX(int32_t units) final { return ToPixelsX(units); }
    int32_t UnitsToPixelsY(int32_t units) final { return ToPixelsY(units); }

    // Shared by windows: the GUI module takes and drops references.
    int32_t AddReference() { return ++references_; }
    int32_t ReleaseReference() { return --references_; }
    int32_t GetReferenceCount() const { return references_.load(); }
    KWindowsModule* GetModule() const { return module_; }
    void SetModule(KWindowsModule* module) { module_ = module; }
    const KString& GetStylesFolderOverride() const { return stylesFolder_; }
    void SetStylesFolder(const KString& folder) { stylesFolder_ = folder; }

protected:
    void SetScaleFactor(double scale) { scale_ = scale; }

private:
    std::atomic<int32_t> references_{0};
    KWindowsModule* module_ = nullptr;
    KString stylesFolder_;
    double scale_;
};

// The base style as the control tree reaches it: the tree holds a KStyle
// by name only and asks its look through this interface, so the controls
// and windows include nothing of style/. Both are defined with KStyle.
// NeutralStyle is KStyle::Neutral() (windows whose module has no style);
// StyleInterfaceOf gives a style as the interface it implements (nullptr
// for nullptr).
KStyle& NeutralStyle();
KStyleInterface* StyleInterfaceOf(KStyle* style);
