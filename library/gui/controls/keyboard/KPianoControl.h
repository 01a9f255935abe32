#pragma once
// KPianoControl: a piano keyboard of up to 128 keys (MIDI notes from a C
// upwards). A click selects a key, or, with a selection set, marks and
// unmarks keys. Mode 0 fits the whole keyboard into the width; mode 1 has
// auto-repeat scroll buttons at its sides; modes 2 and 3 a zoomer below. A
// wider keyboard scrolls by the buttons, the zoomer or the wheel (20 pixels
// a notch, at least one), and zooms 1 ... 16 times with Control + wheel.
//
// An octave is 112 style units wide; the key table gives each semitone's
// right edge in the upper zone (where the black keys are) and in the lower.
#include "gui/controls/KControl.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class KRepeaterButton;
class KZoomer;

// An integer a control uses: its own, or one outside it.
struct KBoundInt {
    int32_t value = 0;
    int32_t* pointer = nullptr;  // null: value
    bool changed = false;
    int32_t& Get() { return pointer ? *pointer : value; }
    int32_t Get() const { return pointer ? *pointer : value; }
};

struct KPianoKeyShape {
    int32_t upperEdge;
    int32_t lowerEdge;
    bool black;
};
// The twelve semitones of an octave, C first.
const std::array<KPianoKeyShape, 12>& PianoKeyTable();

class KPianoControl : public KControl {
public:
    static constexpr uint8_t kOwnsSelection = 0x01;
    static constexpr uint8_t kOwnsMarks = 0x02;
    static constexpr uint8_t kFit = 0x04;
    static constexpr uint8_t kLabelStrip = 0x08;
    static constexpr uint8_t kKeepSelectedInView = 0x10;
    static constexpr uint8_t kZoomable = 0x20;
    static constexpr int32_t kOctaveUnits = 112;

    KPianoControl(KControl* parent, const KString& name, int32_t mode);
    ~KPianoControl() override;

    void SelectKey(KBoundInt& holder, bool scrollIntoView);
    void ScrollToKey(int32_t key);
    void ScrollTo(int32_t position);
    void ClickAt(KPoint point);
    void OnZoomIn(const KControlEventArgs& args);
    void OnZoomOut(const KControlEventArgs& args);
    void OnScrollButton(const KMouseEventArgs& args);

    // Marks set by clicks instead of selecting one key (owned).
    void UseSelectionSet(bool on);
    void SetMarks(const std::vector<uint8_t>& marks);
    void SetOctaveLabels(const std::vector<std::string>& labels) { octaveLabels_ = labels; }

    int32_t GetSelectedKey() const { return selectedKey_.Get(); }
    int32_t GetScrollPosition() const { return scrollPosition_.Get(); }
    int32_t GetZoom() const { return zoom_.Get(); }
    void SetZoom(int32_t zoom) { zoom_.Get() = zoom < 1 ? 1 : (zoom > 16 ? 16 : zoom); }
    int32_t GetHoverKey() const { return hoverKey_; }
    bool IsKeySet(int32_t key) const;
    uint8_t GetPianoFlags() const { return flags_; }
    void SetPianoFlags(uint8_t flags) { flags_ = flags; }
    int32_t GetKeyCount() const { return keyCount_; }
    void SetKeyCount(int32_t count) { keyCount_ = count < 1 ? 1 : (count > 128 ? 128 : count); }
    void SetFirstOctaveNumber(int32_t number) { firstOctaveNumber_ = number; }
    void SetKeyAreaHeight(int32_t units) { keyAreaHeight_ = units; }
    KZoomer* GetZoomer() const { return zoomer_; }
    KRepeaterButton* GetLeftButton() const { return leftButton_; }
    KRepeaterButton* GetRightButton() const { return rightButton_; }
    const std::vector<KRect>& UpperRects() const { return upperRects_; }
    const std::vector<KRect>& LowerRects() const { return lowerRects_; }
    // The text of the label strip under octave j.
    std::string OctaveLabel(int32_t octave) const;
    // The width of the whole keyboard in pixels at the current zoom.
    int32_t KeyboardWidth() const;

    void GetContentSize(KSize& size) override;
    uint8_t GetResizableFlags() override { return 1; }
    void UpdateRectangles() override;
    void PaintContent(KDrawer& drawer) override;
    void WriteHelpInfo(KXmlNode& node) override;
    int32_t OnEvent(KInputEvent& event) override;

    KEvent<KMouseEventArgs> ClickKeyEvent;
    uint32_t selectedColour = 0;
    uint32_t markedColour = 0;
    uint32_t selectedMarkedColour = 0;

private:
    int32_t Px(int32_t units) const;
    int32_t Py(int32_t units) const;
    int32_t Total() const;
    int32_t KeyAt(KPoint local) const;
    void ReadZoomerPosition();
    void UpdateZoomer();

    KZoomer* zoomer_ = nullptr;
    KRepeaterButton* leftButton_ = nullptr;
    KRepeaterButton* rightButton_ = nullptr;
    int32_t hoverKey_ = -1;
    KBoundInt scrollPosition_;
    KBoundInt selectedKey_;
    KBoundInt zoom_{1, nullptr, false};
    std::vector<KRect> upperRects_;
    std::vector<KRect> lowerRects_;
    std::vector<uint8_t> selectionSet_;
    std::vector<uint8_t> marks_;
    std::vector<std::string> octaveLabels_;
    uint8_t flags_ = kLabelStrip;
    int32_t firstOctaveNumber_ = -1;
    int32_t keyCount_ = 128;
    int32_t keyAreaHeight_ = 0;
};
