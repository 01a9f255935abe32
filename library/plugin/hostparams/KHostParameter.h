#pragma once
// One row of a plug-in's host parameter table (KAudioPluginBase::Parameter):
// the parameter it stands for, the owner whose table holds it, its
// interned host name, the last normalised value the host is known to have,
// its index and whether it was taken over from a child plug-in. The row is
// one of its parameter's host rows (KParameterRows.h), hearing four of its
// events; destroying the row disconnects it.
//
// LastValue is read and written by whichever thread reports a change (the
// GUI thread for controls, the audio thread for MIDI controllers): it is an
// atomic word.
#include "plugin/parameters/base/KParameterEvents.h"
#include "plugin/parameters/base/KParameterRows.h"

#include <atomic>
#include <cstdint>

class KParameter;

// What a row hands to the plug-in whose table holds it: a value set on the
// plug-in's side, a control's gesture, an automation sync and a change made
// by the host (a MIDI controller or note controller).
class KHostRowOwner {
public:
    virtual void RowEdited(int32_t row, double value) = 0;
    virtual void RowTouched(int32_t row, KParameterTouch& touch) = 0;
    virtual void RowSynced(int32_t row, double value) = 0;
    virtual void RowChangedByHost(int32_t row, double value) = 0;

protected:
    ~KHostRowOwner() = default;
};

class KHostParameter final : public KParameterRow {
public:
    KHostParameter(KParameter& parameter, KHostRowOwner& owner, const char* hostName, bool fromChild);

    KParameter& GetParameter() const { return *parameter_; }
    const char* GetHostName() const { return hostName_; }
    void SetHostName(const char* name) { hostName_ = name; }
    double GetLastValue() const { return lastValue_.load(std::memory_order_relaxed); }
    void SetLastValue(double value) { lastValue_.store(value, std::memory_order_relaxed); }
    int32_t GetRow() const { return row_; }
    void SetRow(int32_t row) { row_ = row; }
    bool IsFromChild() const { return fromChild_; }

    // Connects the row to its parameter, hearing OnEdit and OnTouch always,
    // OnAutomationSync with a host link, OnHostChange unless the row came
    // from a child. The caller holds the event lock (KEventLockHold).
    void ConnectLocked(bool withHostLink);

    // The gesture of a control bound to the parameter (see
    // KAudioPluginBase::TouchAutomation).
    void TouchAutomation(KParameterTouch& touch);

    void HearEdit(const KParameterEvent&) override;
    void HearTouch(const KParameterTouch& touch) override;
    void HearAutomationSync(const KParameterEvent&) override;
    void HearHostChange(const KParameterEvent&) override;

private:
    // The small members first: they fill the base's tail (64 bytes a row,
    // not 72; a table holds thousands).
    bool fromChild_ = false;
    int32_t row_ = -1;
    KParameter* parameter_;
    KHostRowOwner* owner_;
    const char* hostName_;
    std::atomic<double> lastValue_{0.0};
};
