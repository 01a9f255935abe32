#pragma once
// What the plug-in's state store, host table and section update ask of its
// feature sections (multiparameters now; modulators later). The sections
// live in a higher layer and implement it; the plug-in holds a pointer set
// after the sections exist and cleared before they go.
//
// The store operations run inside the plug-in's store, on the thread that
// saves or loads the state, under the plug-in's locks while loading. Each
// may throw; the plug-in contains every pass on its own.
class KAudioPluginBase;
class KParameter;
class KXmlNode;
struct KStoreContext;

class KPluginSections {
public:
    // Reading only, before any section is read: every section drops its links.
    virtual void PrepareLoad() = 0;
    // The multiparameters' settings pass ("MultiParameters", one child per
    // multiparameter in use; a missing child resets its multiparameter).
    virtual void StoreMultiParameterSettings(KXmlNode& node, const KStoreContext& context) = 0;
    // The modulators' settings pass; nothing until the plug-in has modulators.
    virtual void StoreModulatorSettings(KXmlNode&, const KStoreContext&) {}
    // The multiparameters' link pass; it ends by removing an empty
    // "MultiParameters" and rebuilding the dependents.
    virtual void StoreMultiParameterLinks(KXmlNode& node, const KStoreContext& context) = 0;
    // The modulators' link pass; nothing until the plug-in has modulators.
    virtual void StoreModulatorLinks(KXmlNode&, const KStoreContext&) {}
    // The MIDI controllers' attributes and "Controllers" / "NoteControllers"
    // (reading resets the records first), then the arpeggiator's "Arp";
    // nothing for a plug-in without them. Both run after the host table
    // was rebuilt, so that stored target names resolve.
    virtual void StoreControllers(KXmlNode&, const KStoreContext&) {}
    virtual void StoreArpeggiator(KXmlNode&, const KStoreContext&) {}
    // Reading only, before anything of the tree is read: the MIDI
    // controllers (unless a preset file keeps them) and the note controllers
    // back to their defaults, so that a record the tree does not hold ends
    // reset even when a pass before the controllers' fails.
    virtual void ResetControllersForLoad(bool /*fromPresetFile*/) {}
    // The parameter lock's element ("ParamLock"); nothing without a lock.
    virtual void StoreParameterLock(KXmlNode&, const KStoreContext&) {}
    // Around every store of the plug-in's whole state: the parameter lock
    // takes the locked values before and gives them back after. Every begin
    // is matched by one end, whatever the store did.
    virtual void BeginParameterHold() {}
    virtual void EndParameterHold() {}
    // Adds the rows of every multiparameter to the plug-in's host table, in
    // list order.
    virtual void AddHostParameters(KAudioPluginBase& plugin) = 0;
    // Makes every multiparameter's Value row public (the plug-in's option
    // that publishes only the multiparameters).
    virtual void PublishMultiParameters() = 0;
    // Inside the plug-in's locked set-up (audio thread): the sections that
    // run per block prepare for the processing rate.
    virtual void SetupSections(double /*processingRate*/, bool /*hasInputs*/) {}
    // Audio thread, before every block: whether modulators or
    // multiparameters need per-block work (the modulation block size then
    // bounds the slices). Reads flags only.
    virtual bool NeedsBlockModulation() const { return false; }
    // Whether an enabled modulator of a switched-on modulator section
    // listens to the side-chain input ("SideChain" on). Settings side.
    virtual bool ModulatorsUseSideChain() const { return false; }
    // The editor's periodic update on the GUI side (displays of the
    // sections that have them).
    virtual void UpdateSectionDisplays() {}
    // Every section creates or destroys its link value parameters as it now
    // wants them; true when any set changed (the host table must be rebuilt).
    virtual bool UpdateLinkValues() = 0;
    // True when a link of any section targets the parameter. GUI thread.
    virtual bool IsParameterLinked(const KParameter&) { return false; }

protected:
    ~KPluginSections() = default;
};
