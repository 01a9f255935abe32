#pragma once
// KTunerSettingsWindow: the window a right click on a tuner display opens.
// It edits the display's settings record (the one its tuners share): the
// base frequency, the monophonic tuner's detection mode and accuracy, and
// the eight string notes of the polyphonic tuner, saves and loads the record
// as presets of type "TunerSettings", and after each change pushes the new
// values into the tuners. The display makes it once and owns it; closing it
// only hides it.
//
// Threads: GUI thread.
#include <array>
#include <memory>

#include "gui/controls/KControl.h"

class KButton;
class KCheckBox;
class KPanel;
class KPresetManager;
class KRotator;
class KSwitcher;
class KTunerDisplay;
class KValueButton;

class KTunerSettingsWindow : public KControl {
public:
    explicit KTunerSettingsWindow(KTunerDisplay& display);
    ~KTunerSettingsWindow() override;

    KTunerDisplay& Display() const { return display_; }
    KPresetManager& Presets() { return *presets_; }
    KRotator* BaseFrequencyRotator() const { return baseFrequency_; }
    KSwitcher* ModeSwitcher() const { return mode_; }
    KCheckBox* AccuracyBox() const { return accuracy_; }
    KValueButton* NoteButton(int32_t string) const { return notes_[static_cast<size_t>(string)]; }
    KPanel* TunerPanel() const { return tunerPanel_; }
    KPanel* PolyTunerPanel() const { return polyPanel_; }
    KButton* CloseButton() const { return close_; }

private:
    void OnPresetLoaded(const KEventPayload&);
    void OnModeChanged(const KControlEventArgs&);
    void OnAccuracyChanged(const KMouseEventArgs&);
    void OnNoteChanged(const KControlEventArgs&);

    KTunerDisplay& display_;
    std::unique_ptr<KPresetManager> presets_;
    KRotator* baseFrequency_ = nullptr;
    KSwitcher* mode_ = nullptr;
    KCheckBox* accuracy_ = nullptr;
    std::array<KValueButton*, 8> notes_{};
    KPanel* tunerPanel_ = nullptr;
    KPanel* polyPanel_ = nullptr;
    KButton* close_ = nullptr;
};

// Lets tuner displays open this window on a right click (the window layer,
// where the display lives, knows nothing of the preset bar it carries).
void InstallTunerSettingsWindow();
