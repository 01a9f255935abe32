#pragma once
// The signal type menu of the signal generator editor: a four-column popup
// of the 16 main waveforms, each row a small drawing of one period beside
// the waveform's name. A right click on the viewer or a double click on the
// Shape knob opens it; with Ctrl held the same gestures put the generator's
// phase back to 0 instead. Choosing a row sets the main shape to exactly
// that waveform.
//
// The editor holds one of these: it owns the current menu (a new opening
// deletes the previous one) and the 16 icons, drawn on the first opening
// with the style colour of that moment and reused by every later menu.
// GUI thread only.
#include "core/events/KEventReceiver.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/labels/KTextLabel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class KControl;
class KDrawerStyle;
class KPopupMenu;
class KSignalGenerator;
struct KListItemEventArgs;

// A label showing text beside the bitmap (referenced, not copied).
KTextLabel MakeTextAndBitmapLabel(const char* text, KBitmap* bitmap);

class KSignalTypeMenu : public KEventReceiver {
public:
    static constexpr int32_t kEntryCount = 16;
    static constexpr int32_t kColumnCount = 4;
    static constexpr uint8_t kModifierCtrl = 0x10;

    // changePath brings the generator and its owner up to date after an
    // edit; without one the generator syncs its copies and updates at once.
    KSignalTypeMenu(KControl& editor, KSignalGenerator& generator, std::function<void()> changePath = {});
    ~KSignalTypeMenu() override;
    KSignalTypeMenu(const KSignalTypeMenu&) = delete;
    KSignalTypeMenu& operator=(const KSignalTypeMenu&) = delete;

    // The control that shows the main shape (repainted after a choice); may stay null.
    void SetShapeKnob(KControl* knob) { shapeKnob_ = knob; }

    // Handler of the viewer's right click and the Shape knob's double click,
    // with the modifier keys of the editor's window.
    void ShowSignalTypeMenu();
    // The same with given modifier keys.
    void ShowSignalTypeMenu(uint8_t modifiers);
    // A chosen value; anything above 99 (a negative value among them) is ignored.
    void OnSignalTypeSelected(int64_t value);

    KPopupMenu* GetMenu() const { return menu_.get(); }
    // Icon of waveform i, empty until the first opening.
    const KBitmap& Icon(int32_t index) const { return *icons_[static_cast<size_t>(index)]; }

    // Draws one period of samples (8192 of them, -1..1) into icon, sized by
    // the style (null: one pixel a unit): 60 by 40 style units, each made
    // odd so that the centre line has a row of its own.
    static void DrawIcon(KBitmap& icon, KDrawerStyle* style, const KControl* control, const float* samples);

private:
    void OnEntrySelected(const KListItemEventArgs& args);
    void ApplyChange();
    void MakeIcons();

    KControl* editor_;
    KSignalGenerator* generator_;
    std::function<void()> changePath_;
    KControl* shapeKnob_ = nullptr;
    std::unique_ptr<KPopupMenu> menu_;
    bool iconsMade_ = false;
    std::array<std::unique_ptr<KBitmap>, kEntryCount> icons_;
};
