#pragma once
// KPluginModulators: a plug-in's list of modulators and what the plug-in
// does with them as a whole: their block hook (enabled modulators run at
// every processing slice), set-up, the modulators' switch stored as
// "Enabled" of "LFOs", the two passes of the plug-in's state store and the
// modulators-active flag that decides the modulation block size.
//
// Threads. The passes and the switch run on the settings side; IsActive
// and the hook run on the audio thread and only read flags.
#include <atomic>
#include <memory>
#include <vector>

#include "modulation/attachment/KModulationContext.h"
#include "modulation/modulators/KModulatorBlockHook.h"
#include "modulation/modulators/lfo/KLFO.h"

class KAudioPlugin;
class KAudioPluginBase;
class KSectionHost;
class KXmlNode;
struct KStoreContext;

class KPluginModulators {
public:
    // count modulators, each reset to its definition defaults, with host as
    // their sections' owner (links resolve their targets through it).
    KPluginModulators(KAudioPlugin& plugin, KSectionHost& host, int32_t count);
    ~KPluginModulators();
    KPluginModulators(const KPluginModulators&) = delete;
    KPluginModulators& operator=(const KPluginModulators&) = delete;

    int32_t Count() const { return static_cast<int32_t>(list_.size()); }
    KLFO& At(int32_t index) { return *list_[static_cast<size_t>(index)]; }

    // The modulators' switch (on by default): while off none of them runs.
    bool IsOn() const { return on_.load(std::memory_order_relaxed); }
    void SetOn(bool on);
    // Switches one modulator (as its "Enabled" parameter does).
    void SetModulatorOn(int32_t index, bool on) { At(index).SetOn(on); }

    // GUI side, from the editor's idle: every modulator's display update.
    void ProcessUpdate();

    // Audio thread, inside the plug-in's set-up.
    void Setup(double sampleRate, bool hasInputs);

    // "LFOs" with one child "LFO{k}" per modulator: the settings pass, and
    // (after the host table was rebuilt) the links pass. Writing puts out
    // only modulators with an enabled link; reading resets a modulator whose
    // child is missing. Both end with "Enabled" on "LFOs" and remove an
    // "LFOs" that stayed empty.
    void StoreSettingsPass(KXmlNode& node, const KStoreContext& context);
    void StoreLinksPass(KXmlNode& node, const KStoreContext& context);

    // Every modulator's host rows in list order; those at and above the
    // plug-in's marked modulator index carry the version mark 90000 at least.
    void RegisterHostParameters(KAudioPluginBase& plugin);

    // The plug-in has an arpeggiator: each modulator keeps its "ArpReset".
    void SetHasArpeggiator(bool on);
    // Audio thread, at the arpeggiator's first step: the modulators with
    // "ArpReset" restart.
    void RestartWithPattern();

    // On while the switch is on and some enabled modulator has a link.
    bool IsActive() const;
    // On while the switch is on and some enabled modulator has "SideChain" on.
    bool UsesSideChain() const;

    // Every modulator's link value parameters and shape set (KLFO::
    // StoreLinkValues, none skipped); true when any of them changed.
    bool StoreLinkValues();
    // Whether a link of some modulator targets parameter (settings side).
    bool IsParameterLinked(const KParameter& parameter);

private:
    template <class Pass>
    void StorePass(KXmlNode& node, const KStoreContext& context, Pass pass);

    KAudioPlugin& plugin_;
    KSectionHost& host_;
    std::vector<std::unique_ptr<KLFO>> list_;
    KModulationContext context_;
    std::unique_ptr<KModulatorBlockHook> hook_;
    std::atomic<bool> on_{true};
};
