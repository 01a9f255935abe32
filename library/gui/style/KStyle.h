#pragma once
// KStyle: the part of every style that does not depend on artwork. It owns
// the resource library the look is read from (its index tree is the style
// definition document) and keeps every value of a look in plain tables, so
// the queries of the style interface are look-ups: cursors, fonts, icons,
// standard bitmaps, colours, metrics, main colours, scale and the per
// control type tables. Icons and cursor pictures are decoded on first use.
//
// The settings (size, colour flags, main colours, colour scheme) travel as
// attributes of one settings node (KStyleSettings.cpp).
//
// Without a library every query that needs one throws "Style resources have
// not been loaded.".
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/windows/KCursorImage.h"
#include "io/resources/KResourceLibrary.h"

#include <array>
#include <cstdint>
#include <memory>

// One standard mouse cursor of a style: its picture (decoded on first use),
// hot spot, alpha threshold and the tagged slots in which the style files
// the cursor's index ("Scri") and the window layer its system cursor.
struct KStyleCursor : KCursorImage {
    std::unique_ptr<KBitmap> image;
};

inline constexpr uint32_t kCursorIndexTag = KFourCharTag('S', 'c', 'r', 'i');

class KStyle : public KStyleInterface {
public:
    explicit KStyle(double scale = 1.0);
    ~KStyle() override;

    // Replaces the library by one read from the stream; on failure the style
    // is left without a library and the exception goes on.
    void LoadResources(KStream& stream) override;
    // Adopts the library and marks it handed over.
    void SetResources(std::unique_ptr<KResourceLibrary> library);
    // Adopts the library as one the style read itself (not handed over).
    void AdoptOwnResources(std::unique_ptr<KResourceLibrary> library);
    void SaveResources(KStream& stream) override;
    KResourceLibrary& GetResourceLibrary();
    bool HasResourceLibrary() const { return library_ != nullptr || borrowed_ != nullptr; }
    // A scaled variant uses the handed-over library of its base style
    // without owning it; Forget drops that reference again.
    void ShareResources(KStyle& owner);
    void ForgetSharedResources() { borrowed_ = nullptr; }
    void ReleaseResources() {
        library_.reset();
        borrowed_ = nullptr;
    }
    bool AreResourcesHandedOver() const { return handedOver_ != 0; }
    // The built-in style ("kstyle" of the framework's resources); when that
    // fails, an empty settings node is applied instead.
    void LoadDefaultResources();

    // The override, else the folder of the framework module's file.
    KString GetStylesFolder() override;
    // The names (no extension) of the "kstyle" files of the styles folder, sorted.
    void ListStyles(KStringArray& list) override;

    void ApplySettings(KXmlNode& settings) override;
    // Settings for a style in use, whatever its resources: a style that reads
    // its own files applies them; a handed-over library (the built-in look,
    // which ignores ApplySettings) takes them onto its document, where the
    // definition reads them. The caller reads the definition afterwards.
    void ApplyLiveSettings(KXmlNode& settings) override;
    void StoreSettings(KXmlNode& settings) override;
    bool HasSameSettings(KXmlNode& settings) override;
    // With "SetDefaultColors" and "ColorScheme": merges that scheme's colours
    // into the node, or removes the colour keys when it cannot be loaded.
    void ApplyDefaultColorScheme(KXmlNode& settings);

    // Records the module, loads the built-in resources when there are none,
    // and fills the tables every query needs: scale, icon size and source,
    // colours, metrics, fonts and the standard bitmaps.
    void LoadDefinition(KWindowsModule* module) override;

    KAlphaMask* GetIcon(int32_t index) override;
    KBitmap* GetBitmap(int32_t index) override;
    KFont* GetFont(int32_t index, const KControl* control, uint8_t paintState) override;
    KStyleCursor* GetCursor(int32_t index, KControl* control, uint8_t paintState) override;
    KColor GetColor(int32_t index, const KControl* control, uint8_t paintState) override;
    KColor AdjustColorForState(KColor colour, const KControl* control, uint8_t paintState) override;
    KColor GetValueControlColor(KControl* control) override;
    KColor GetSelectorColor(KControl* control) override;
    KColor GetBarMeterColor(KControl* control) override;
    KRect AdjustRectForCaption(KControl* control, const KRect& rect) override;
    int32_t AddBorders(KControl* control, bool vertical, int32_t length) override;
    int32_t RemoveBorders(KControl* control, bool vertical, int32_t length) override;
    void GetInnerRects(KControl* control, KRect& frame, KRect& client) override;
    bool IsInCaptionArea(KControl* control, KPoint point) override;
    KSize GetOverhang(KControl* control) override;
    KSize GetCollapsedSize(KControl* control) override;
    void OnCollapsedChanged(KControl* control) override;
    KSize GetOuterSize(KControl* control, KSize inner, int32_t borderKind) override;
    // The control's border of a kind: the window-border metrics for a
    // control that asks for them, else the style's border of its type.
    KSize BorderOf(const KControl* control, int32_t borderKind);
    // The caption height of the control's type and caption type.
    int32_t CaptionHeightOf(const KControl* control);
    KColor GetInactiveOverlayColor(KControl* window) override;
    int32_t GetMetric(int32_t index) override;
    int32_t GetTextShadowAlpha(const KControl* control) override;
    KSize GetMinimalSize(KControl* control) override;
    int32_t ToPixelsX(int32_t units) const override;
    int32_t ToPixelsY(int32_t units) const override;
    double GetScale() const override { return effectiveScale_; }

    // Whether the control is painted with the inverted colour set; the
    // caption height of a control type and caption type; the border of a
    // control type. Painting styles answer them from their elements.
    virtual bool IsInverted(const KControl* /*control*/, uint8_t /*paintState*/) { return false; }
    virtual int32_t GetCaptionHeight(int32_t /*controlType*/, int32_t /*captionType*/, bool /*withoutTopBorder*/) {
        return 0;
    }
    virtual KSize GetBorderSize(int32_t /*controlType*/, int32_t /*borderKind*/) { return KSize{0, 0}; }

    // A bitmap of a resource entry (TGA, else JPEG; a missing entry gives a
    // transparent 1 x 1 bitmap), resampled to the scale when asked and the
    // scale is below 1 or from 1.5 on. Bad bytes throw.
    void LoadBitmapResource(KBitmap& bitmap, const KString& name, bool scale);
    // An alpha mask of a resource entry; a missing entry empties it, bad bytes
    // leave it as read so far. Resampled to the scale when asked.
    void LoadMaskResource(KAlphaMask& mask, const KString& name, bool scale);
    // One font element: its size, first named face, else its font entry,
    // else the fallback family; then spacing and vertical shift and space.
    void ReadFont(KXmlNode& element, double factor, KFont& font);
    // The scale of the display the style is built for (the window system's
    // default scale for a style of the GUI module).
    double GetDisplayScale() const { return displayScale_; }
    void SetDisplayScale(double scale) { displayScale_ = scale; }
    // disabledalpha, focusedalpha, highlightedalpha, clickedalpha.
    double GetStateAlpha(int32_t index) const { return stateAlphas_[static_cast<size_t>(index)]; }
    void SetStateAlpha(int32_t index, double factor) { stateAlphas_[static_cast<size_t>(index)] = factor; }
    // The paint state's alpha factor applied to an alpha (0..255, truncated).
    uint8_t ScaleAlphaForState(uint32_t alpha, uint8_t paintState) const;

    // The element's "textshadowalpha" in one byte; 0 when missing.
    static uint8_t ReadTextShadowAlpha(KXmlNode& element);

    // ---- the look's data (filled by the definition readers)
    bool GetInvertColors() const { return invertColors_ != 0; }
    void SetInvertColors(bool on) { invertColors_ = on ? 1 : 0; }
    bool GetEnableUpperCase() const { return enableUpperCase_ != 0; }
    void SetEnableUpperCase(bool on) { enableUpperCase_ = on ? 1 : 0; }
    double GetResize() const { return resize_; }
    void SetResize(double resize) { resize_ = resize; }
    int32_t GetColorScheme() const { return colorScheme_; }
    void SetColorScheme(int32_t index) { colorScheme_ = index; }
    // The main colours as used (after inversion) and as chosen.
    KColor GetMainColor(int32_t index) const { return mainColors_[static_cast<size_t>(index)]; }
    void SetMainColor(int32_t index, KColor colour) { mainColors_[static_cast<size_t>(index)] = colour; }
    KColor GetChosenMainColor(int32_t index) const { return chosenMainColors_[static_cast<size_t>(index)]; }
    void SetChosenMainColor(int32_t index, KColor colour) { chosenMainColors_[static_cast<size_t>(index)] = colour; }
    void SetColorEntry(int32_t index, KColor colour) { colours_[static_cast<size_t>(index)] = colour; }
    void SetMetric(int32_t index, int32_t value) { metrics_[static_cast<size_t>(index)] = value; }
    void SetEffectiveScale(double scale) { effectiveScale_ = scale; }
    KSize GetIconSize() const { return iconSize_; }
    // Empties the icons and sets the size they are scaled to (13 x 13 and 26
    // x 26 stored pictures: the large ones from 18 pixels on).
    void SetIconSize(KSize size);
    void SetMinimalSizeOf(int32_t controlType, KSize size);
    void SetTextShadowAlpha(int32_t controlType, uint8_t alpha);
    // How many icons were decoded since construction (a cache measure).
    int32_t GetIconDecodeCount() const { return iconDecodes_; }

private:
    std::array<KStyleCursor, kStyleCursorCount> cursors_;
    std::array<KFont, kStyleFontCount> fonts_;
    std::array<KAlphaMask, kStyleIconCount> icons_;
    std::array<KBitmap, kStyleBitmapCount> bitmaps_;
    std::array<KColor, 2 * kStyleColorCount> colours_;
    std::array<int32_t, kStyleMetricCount> metrics_{};
    bool largeIcons_ = false;
    KSize iconSize_{13, 13};
    std::unique_ptr<KResourceLibrary> library_;
    KResourceLibrary* borrowed_ = nullptr;
    uint8_t invertColors_ = 0;
    uint8_t enableUpperCase_ = 0;
    std::array<KColor, kStyleColorCount> mainColors_{};
    std::array<KColor, kStyleColorCount> chosenMainColors_{};
    double resize_ = 1.0;
    double displayScale_;
    double effectiveScale_;
    int32_t colorScheme_ = -1;
    uint8_t handedOver_ = 0;
    std::array<KSize, kControlTypeCount> minimalSizes_{};
    std::array<uint8_t, kControlTypeCount> textShadowAlphas_{};
    int32_t iconDecodes_ = 0;
    std::array<double, 4> stateAlphas_{1.0, 1.0, 1.0, 1.0};

public:
    // The style of windows whose module has none: no library, neutral answers.
    static KStyle& Neutral();
};
