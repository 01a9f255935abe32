#pragma once
// KTunerDisplay: the control that shows the tuners: the monophonic view
// (note, deviation in cents, frequency and a deviation bar), the polyphonic
// view (one cell per string with its note and a bar), or a "Disabled" text.
// A left click switches the shown tuner on or off; a right click makes the
// settings' value objects and opens the settings window (made once through
// settingsWindowMaker, owned by the display, shown again on later clicks).
//
// Threads: GUI thread. The monophonic view reads the tuner through GetNote
// (the tuner's lock); the polyphonic view reads the detector's flags and
// deviations as they are, without a lock.
#include <cstdint>
#include <memory>

#include "core/events/KEvent.h"
#include "gui/controls/KControl.h"
#include "gui/drawing/fonts/KFont.h"
#include "multiband/analyzer/tuners/KTunerSettings.h"

class KTuner;
class KPolyTuner;
class KTunerSettingsValues;

// The hue (max(n, 0) x 47) XOR 255, modulo 256, at the saturation and value,
// opaque: the colours the polyphonic view gives its strings.
KColor MakeIndexColor(int32_t n, uint8_t saturation, uint8_t value);

class KTunerDisplay : public KControl {
public:
    static constexpr uint8_t kColumns = 0x01;
    static constexpr uint8_t kOwnFonts = 0x02;
    static constexpr uint8_t kSmallFontPair = 0x04;
    static constexpr uint8_t kAutomaticView = 0x08;
    static constexpr uint8_t kNoPolyView = 0x10;

    // record: the settings record display, window and tuners share (null:
    // the display's own).
    KTunerDisplay(KControl* parent, const KString& name, KPolyTuner* polyTuner, KTuner* tuner,
                  KTunerSettings* record = nullptr);
    ~KTunerDisplay() override;

    void PaintContent(KDrawer& drawer) override;
    int32_t OnEvent(KInputEvent& event) override;
    // GUI tick: repaints while the shown tuner is on.
    void Refresh();

    KTunerSettings& Settings() { return *settings_; }
    KTuner* GetTuner() const { return tuner_; }
    KPolyTuner* GetPolyTuner() const { return polyTuner_; }
    // The settings' value objects, made on the first right click.
    KTunerSettingsValues* SettingsValues() { return values_.get(); }
    // The same, made now when they are not yet.
    KTunerSettingsValues& Values();
    // The settings window, made on the first right click (null before, or
    // while no maker is installed).
    KControl* SettingsWindow() const { return settingsWindow_.get(); }

    // Makes a display's settings window. The window carries the preset
    // manager's button bar, which the window layer does not link, so the
    // area that builds it installs the maker; without one a right click
    // makes only the value objects.
    using SettingsWindowMaker = std::unique_ptr<KControl> (*)(KTunerDisplay& display);
    static inline SettingsWindowMaker settingsWindowMaker = nullptr;

    // The text shown while the shown tuner is off.
    static const char* DisabledText(bool hasPolyTuner, bool hasTuner);
    // "ok" within half a cent, else the sign and the rounded cents.
    static KString CentsText(double deviation);
    // The monophonic note colour for a deviation in semitones.
    static KColor NoteColour(double deviation);
    // Whether the polyphonic view is the one shown now.
    bool ShowsPolyView() const;

    uint8_t flags = kColumns | kAutomaticView;

private:
    void OnTick(const KEventPayload&) { Refresh(); }
    bool ShownTunerEnabled() const;
    void PaintMono(KDrawer& drawer, const KRect& r);
    void PaintPoly(KDrawer& drawer, const KRect& r);

    KTuner* tuner_;
    KPolyTuner* polyTuner_;
    KFont noteFont_, smallFont_, stringFont_;
    KTunerSettings ownSettings_;
    KTunerSettings* settings_ = &ownSettings_;
    std::unique_ptr<KTunerSettingsValues> values_;
    // Declared after the values it binds, so it goes first.
    std::unique_ptr<KControl> settingsWindow_;
};
