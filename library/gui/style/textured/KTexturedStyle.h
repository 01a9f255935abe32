#pragma once
// KTexturedStyle: the style every editor window is painted with. Its whole
// look comes from the style definition document of its resource library:
// the base style reads the common part (colours, metrics, fonts, bitmaps),
// this class the look elements, one record per kind of control, and from
// them the control type table that measuring and painting read.
//
// One object serves all windows on displays of its own scale; a window on a
// display of another scale gets a scaled variant built from the same
// document (GetWindowStyle). Variants live as long as the base object or
// until it reads its definition again.
#include "gui/style/KStyle.h"
#include "io/xml/KXmlNode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KStateImageSet;

// One row of the textured style's control type table: the borders, content
// offsets and clicked-inversion switch a control type takes from its look
// element, and the state image set its background is chosen from (null for
// types without one).
struct KControlTypeEntry {
    int32_t borderX = 0;
    int32_t borderY = 0;
    int32_t contentOffsetX = 0;
    int32_t contentOffsetY = 0;
    uint8_t invertClicked = 0;
    KStateImageSet* images = nullptr;
};

class KKnobElement;
struct KCaptionElement;
struct KTexturedElements;

class KTexturedStyle : public KStyle {
public:
    KTexturedStyle();
    ~KTexturedStyle() override;

    void GetDescriptor(KStyleDescriptor& out) override;
    KStyleInterface* GetWindowStyle(KControl* window) override;
    // Loads the style file the settings name (falling back to the default
    // style, then to the first style file of the folder) and writes the
    // settings onto its document. A style with handed-over resources ignores it.
    void ApplySettings(KXmlNode& settings) override;
    // The built-in look also leaves its handed-over library for the style
    // file that "Style" names, when that is another style and its file reads.
    void ApplyLiveSettings(KXmlNode& settings) override;
    void StoreSettings(KXmlNode& settings) override;
    bool HasSameSettings(KXmlNode& settings) override;
    // A new, empty textured style (owned by the caller).
    KStyleInterface* Clone() override;
    // The common part, then the elements and the control type table.
    void LoadDefinition(KWindowsModule* module) override;
    KControl* CreateSettingsPanel(KControl* asking) override;

    // Geometry and colour answers from the control type table.
    bool IsInverted(const KControl* control, uint8_t paintState) override;
    int32_t GetCaptionHeight(int32_t controlType, int32_t captionType, bool withoutTopBorder) override;
    KSize GetBorderSize(int32_t controlType, int32_t borderKind) override;
    void GetInnerRects(KControl* control, KRect& frame, KRect& client) override;
    KSize GetCollapsedSize(KControl* control) override;
    KSize GetOuterSize(KControl* control, KSize inner, int32_t borderKind) override;

    // Painting: the inverted-background flag from the image under the
    // control, then the control by its type's element.
    void PreparePaint(KControl* control) override;
    void PaintControl(KControl* control, KDrawer& drawer) override;

    // The caption element of a framed control type and a caption type (1
    // small, 2 normal, 3 large), or null.
    KCaptionElement* GetCaptionElement(int32_t controlType, int32_t captionType);
    // Caption bars of framed windows, slider queries, knob texts and the
    // painters of many-part controls: forwarded to the look elements.
    void PrepareControl(KControl* control) override;
    void ReleaseControl(KControl* control) override;
    KControl* GetCaptionButton(KControl* window, void* captionItem) override;
    double GetTrackerValueAt(KControl* tracker, int32_t position) override;
    KRect GetTrackerThumbRect(KControl* tracker) override;
    KRect GetVTrackerThumbRect(KControl* tracker) override;
    KSize MeasureValueText(KControl* knob) override;
    void HandleScrollBarMouse(KControl* scrollBar, KInputEvent& event) override;
    int32_t HitTestScrollBar(KControl* scrollBar, KPoint point) override;
    void PaintCheckMark(KControl* control, KDrawer& drawer, int32_t checkState, const KRect& rect) override;
    void PaintItemBackground(KControl* control, KDrawer& drawer, const KRect& rect, uint32_t itemFlags,
                             bool current) override;
    void PaintTreeExpander(KControl* control, KDrawer& drawer, const KRect& box, int32_t cx, int32_t cy,
                           bool open) override;
    void PaintTreeLine(KControl* control, KDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void PaintTab(KControl* control, KDrawer& drawer, const KRect& rect, bool selected) override;
    void PaintMenuBarItem(KControl* control, KDrawer& drawer, const KRect& rect, bool selected, bool enabled) override;
    void PaintSplitter(KControl* control, KDrawer& drawer, const KRect& rect, int32_t kind, bool pressed) override;

    // The name of the style file that was loaded ("Tessaly" for the default).
    const KString& GetStyleName() const { return styleName_; }
    void SetStyleName(const KString& name) { styleName_ = name; }
    // The settings node last given to ApplySettings.
    KXmlNode& GetSettingsCopy() { return settings_; }
    const KControlTypeEntry& GetControlTypeEntry(int32_t type) const;
    KTexturedElements& Elements() { return *elements_; }
    int32_t GetVariantCount() const { return static_cast<int32_t>(variants_.size()); }

    // The fallback style's name and the extensions of style files.
    static const char* DefaultStyleName() { return "Tessaly"; }

private:
    void DeleteVariants();
    void ReadElements(KXmlNode& document);
    void FillControlTypeTable();
    // Loads the style file folder/name.kstyle; false when it is missing or
    // cannot be read.
    bool TryLoadStyleFile(const KString& folder, const KString& name);
    // The library of folder/name.kstyle, or null when it is missing or cannot be read.
    static std::unique_ptr<KResourceLibrary> ReadStyleFile(const KString& folder, const KString& name);
    // The knob picture's side in pixels (0 without a picture).
    int32_t KnobPictureExtent(const KKnobElement& element) const;
    void PaintResizeGrip(KControl* window, KDrawer& drawer);
    void PaintCheckBox(KControl* control, KDrawer& drawer, const KRect& rect, uint8_t paintState);
    void PaintScrollBar(KControl* control, KDrawer& drawer, const KRect& rect, uint8_t paintState);

    std::array<KControlTypeEntry, kControlTypeCount> controlTypes_{};
    std::unique_ptr<KTexturedElements> elements_;
    KString styleName_;
    KXmlNode settings_;
    std::vector<std::unique_ptr<KTexturedStyle>> variants_;
};

// A style name is one file name: no separators, no parent steps, not empty.
bool IsValidStyleName(const KStringBase& name);
