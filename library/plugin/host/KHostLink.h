#pragma once
// What a plug-in asks of the host it is attached to, its host link: values
// and gestures for the host's automation, the open edits, latency reports,
// changed parameter names and MIDI out. KAudioPluginInterface is the
// implementation; the plug-in knows its link only through this, so that the
// interface can drive the plug-in without the plug-in depending on it.
#include <atomic>
#include <cstdint>

class KHostLink {
public:
    // kind 0 opens an edit, kind 3 closes it, other kinds are ignored.
    virtual void TouchAutomation(int32_t index, int32_t kind) = 0;
    // A value without a gesture.
    virtual void UpdateHostValue(int32_t index, double normalized) = 0;
    // A value inside an edit bracket (see KAudioPluginInterface).
    virtual void SendAutomation(int32_t index, double normalized) = 0;
    // Closes every open edit.
    virtual void FlushHostEdits() = 0;
    // Room for count open edits, so that opening one never allocates.
    virtual void ReserveOpenEdits(int32_t count) = 0;
    virtual void GenerateMIDIEvent(int32_t offset, const uint8_t event[4]) = 0;
    virtual void ReportLatency(int32_t samples) = 0;
    virtual void UpdateParameterNames() = 0;

    // 0 idle, 1 the timer reports a changed latency, 2 it reports even an
    // unchanged one (an atomic word: the audio thread's re-check sets it).
    void SetLatencyCheck(uint8_t check) { latencyCheck_.store(check, std::memory_order_release); }
    uint8_t GetLatencyCheck() const { return latencyCheck_.load(std::memory_order_acquire); }
    // The check's value, leaving it idle.
    uint8_t TakeLatencyCheck() { return latencyCheck_.exchange(0, std::memory_order_acq_rel); }

protected:
    KHostLink() = default;
    ~KHostLink() = default;
    KHostLink(const KHostLink&) = delete;
    KHostLink& operator=(const KHostLink&) = delete;

private:
    std::atomic<uint8_t> latencyCheck_{0};
};
