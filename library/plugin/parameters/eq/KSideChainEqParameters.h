#pragma once
// The band parameters of a detector EQ (the side-chain EQ and the follower
// stages' EQ): the seven common members of a band parameter set per band
// (KEqBandCommonParameters), defined and bound. They are controls only: their identifier is
// "~", because the EQ stores its bands itself. Define installs this holder as
// the EQ's binder, so the EQ re-binds the parameters whenever it creates its
// band records; the holder must outlive that binding (Define again or destroy
// the EQ first) and unhooks itself when it is destroyed.
#include <memory>
#include <vector>

#include "dsp/eq/KEqBandBinder.h"
#include "plugin/hostparams/KAutomationEntry.h"
#include "plugin/parameters/eq/KEqBandParameterSet.h"
#include "plugin/parameters/eq/KEqHostParameterSink.h"

class KParameterOwner;

class KSideChainEqParameters : public KEqBandBinder, public KAutomationEntry {
public:
    KSideChainEqParameters() = default;
    ~KSideChainEqParameters();
    KSideChainEqParameters(const KSideChainEqParameters&) = delete;
    KSideChainEqParameters& operator=(const KSideChainEqParameters&) = delete;

    // Creates, for every band of eq (its band count), a set and defines its
    // first seven members: "Enable N", "Frequency N", "Gain N", "Q N",
    // "Type N", "Harmonics N", "Harmonics semitones N"; a non-empty prefix
    // becomes the name prefix. Then binds them to the band records.
    void Define(KParameterOwner* owner, KEqShapeProcessor& eq, const KString& prefix);
    // Points every set's first seven members at the band record of the same
    // index: values at the record's fields, frequency, gain and Q processing
    // at the smoothed copies.
    void BindBandParameters();
    void BindBands(KEqShapeProcessor& eq) override;
    // The EQ is going away: every parameter goes back to its own storage
    // (keeping the band's current values) and the holder forgets the EQ.
    void ReleaseEq(KEqShapeProcessor& eq) override;
    // The seven defined members of every band in table order, under the
    // group "EQ N" behind the name prefix ("Follower 1 - EQ 5 - Gain 5").
    void AddHostParameters(KEqHostParameterSink& sink);
    // ---- KAutomationEntry: the name prefix; the rows as above.
    KString GetAutomationName() const override { return namePrefix_; }
    void AddHostParameters(KAudioPluginBase&, KHostRowSink& rows) override { AddHostParameters(rows); }

    int32_t BandCount() const { return static_cast<int32_t>(bands_.size()); }
    KEqBandCommonParameters& Band(int32_t index) { return *bands_[static_cast<size_t>(index)]; }
    void SetTag(uint32_t tag) { tag_ = tag; }
    void SetFlags(uint8_t flags) { flags_ = flags; }
    const KString& GetNamePrefix() const { return namePrefix_; }

    // The filter-type items the "Type" member offers (codes 0 to 9).
    static const char* const kTypeItems[10];

private:
    // The sets of each Define in one array (an instance defines a hundred
    // and more of them, one heap block each was a heap call apiece at
    // creation and at release); bands_ lists them in band order.
    std::vector<std::unique_ptr<KEqBandCommonParameters[]>> blocks_;
    std::vector<KEqBandCommonParameters*> bands_;
    KEqShapeProcessor* eq_ = nullptr;
    uint32_t tag_ = 0;
    uint8_t flags_ = 0;
    KString namePrefix_;
};
