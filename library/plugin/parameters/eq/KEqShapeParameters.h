#pragma once
// The band parameters of the compressor EQ: one KEqBandParameterSet of
// seventeen members per band ("Enable N" ... "Transient N"), all bound to
// the band records, so a host change writes the band and an edit of the band
// is what the host reads. They are controls only (identifier "~"; the EQ
// stores its bands itself) and are defined without an owner: the plug-in
// becomes their owner when it registers them as host parameters, each band
// under the group "EQ N" behind the group prefix ("Eq - EQ 3 - Frequency 3").
//
// Define installs this holder as the EQ's binder, so the EQ re-binds the
// parameters whenever it re-creates its band records; the holder must
// outlive that binding and unhooks itself when it is destroyed.
#include <memory>
#include <vector>

#include "dsp/eq/KEqBandBinder.h"
#include "plugin/hostparams/KAutomationEntry.h"
#include "plugin/parameters/eq/KEqBandParameterSet.h"
#include "plugin/parameters/eq/KEqHostParameterSink.h"

class KEqShapeParameters : public KEqBandBinder, public KAutomationEntry {
public:
    static constexpr int32_t kMembers = 17;

    KEqShapeParameters() = default;
    ~KEqShapeParameters();
    KEqShapeParameters(const KEqShapeParameters&) = delete;
    KEqShapeParameters& operator=(const KEqShapeParameters&) = delete;

    // Sets the EQ's band count, creates and defines the band parameters
    // (none for a count of 0 or less), lays the bands out and binds them.
    void DefineParameters(KEqShapeProcessor& eq, int32_t bandCount);
    // Creates one set per band of eq; a non-empty prefix replaces the group
    // prefix, an empty one keeps it.
    void CreateBandParameters(KEqShapeProcessor& eq, const KString& prefix);
    // The seventeen members of every band in table order, under "EQ N".
    void AddHostParameters(KEqHostParameterSink& sink);
    // ---- KAutomationEntry: the group prefix; the rows as above.
    KString GetAutomationName() const override { return groupPrefix_; }
    void AddHostParameters(KAudioPluginBase&, KHostRowSink& rows) override { AddHostParameters(rows); }
    void BindBandParameters();
    void BindBands(KEqShapeProcessor& eq) override;
    // The EQ is going away: every parameter goes back to its own storage
    // (keeping the band's current values) and the holder forgets the EQ.
    void ReleaseEq(KEqShapeProcessor& eq) override;

    int32_t BandCount() const { return static_cast<int32_t>(bands_.size()); }
    KEqBandParameterSet& Band(int32_t index) { return *bands_[static_cast<size_t>(index)]; }
    // The members of a set in table order.
    static void Members(KEqBandParameterSet& set, KParameter* (&out)[kMembers]);

    void SetBaseVersion(int32_t version) { baseVersion_ = version; }
    // Bit 0: the band parameters are public host parameters.
    void SetOptions(uint8_t options) { options_ = options; }
    void SetGroupPrefix(const KString& prefix) { groupPrefix_ = prefix; }
    const KString& GetGroupPrefix() const { return groupPrefix_; }

    static const char* const kTypeItems[15];

private:
    // The sets of each creation in one array rather than a heap block each;
    // bands_ lists them in band order.
    std::vector<std::unique_ptr<KEqBandParameterSet[]>> blocks_;
    std::vector<KEqBandParameterSet*> bands_;
    KEqShapeProcessor* eq_ = nullptr;
    int32_t baseVersion_ = 0;
    uint8_t options_ = 0;
    KString groupPrefix_;
};
