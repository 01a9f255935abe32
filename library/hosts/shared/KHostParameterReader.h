#pragma once
// Host queries for one host parameter (value, default, name, display text,
// unit, step count). They only try the plug-in's host-parameter lock, never
// wait for it: a query must not block behind the audio thread or a rebuild
// of the table. A busy lock gives the neutral answer at once (0 or an empty
// text, as for an index that does not exist), except for the value: a host
// that reads a value while the lock is busy gets the last value this reader
// answered or the plug-in reported for that index, so the host never sees a
// parameter drop to 0 for a moment. The display texts likewise: a busy lock
// answers the text last read for that index (every row's text is read when
// the room is made), so a host never shows a blank or its own formatting of
// the raw value; a text for another value answers the remembered text only
// when it was made for that value.
//
// An index exists when it is at least 0, below the plug-in's host parameter
// count and below the table's row count. The remembered values live in
// storage sized by Resize (a set-up step, not the audio thread); an index
// beyond it remembers nothing and reads 0 while the lock is busy.
#include "core/locks/KCriticalSectionLock.h"
#include "core/text/strings/KString.h"

#include <atomic>
#include <cstdint>
#include <memory>

class KAudioPlugin;
class KParameter;

class KHostParameterReader {
public:
    // Room for the plug-in's present host parameters.
    explicit KHostParameterReader(KAudioPlugin& plugin);
    ~KHostParameterReader();
    KHostParameterReader(const KHostParameterReader&) = delete;
    KHostParameterReader& operator=(const KHostParameterReader&) = delete;

    // Room for count values and texts; what was remembered for the first
    // indexes stays, and every row's present text is read (a set-up step).
    void Resize(int32_t count);
    int32_t RememberedCount() const { return count_; }

    // The normalised value; the remembered one when the lock is busy.
    double Value(int32_t index);
    // Records a value sent to the host (the adapters' automation path).
    void NoteReported(int32_t index, double value);

    double DefaultValue(int32_t index);
    // The value the parameter had when this reader was made (the adapters
    // make it once the plug-in has started), which hosts show as the
    // default and go back to on a reset: a plug-in whose settings start a
    // parameter elsewhere than its defined default must not be moved by a
    // reset. Rows added later answer their defined default.
    double StartValue(int32_t index);
    int32_t StepCount(int32_t index);
    // Whether the row is in use now (KAudioPlugin::IsParameterActive), so
    // the host may automate it; a missing index is not, a busy lock answers
    // yes (the rows of a plug-in change their use only on the editor side).
    bool IsActive(int32_t index);
    // The name as hosts see it (KAudioPluginBase::GetHostParameterName, short form).
    KString Name(int32_t index);
    KString DisplayText(int32_t index);
    // The parameter's text for a normalised value other than its own.
    KString TextForValue(int32_t index, double normalized);
    KString UnitText(int32_t index);

private:
    enum class ReadResult { Read, Missing, Busy };
    // Runs read on the row's parameter under the tried lock.
    template <class Read>
    ReadResult TryRead(int32_t index, Read&& read);
    void Remember(int32_t index, double value);
    struct Shown {
        double value = -1.0;
        KString text;
    };
    void RememberText(int32_t index, double value, const KString& text);
    // The remembered text; with exact, only when it was made for value.
    KString RememberedText(int32_t index, double value, bool exact);

    KAudioPlugin& plugin_;
    std::unique_ptr<std::atomic<double>[]> remembered_;
    std::unique_ptr<double[]> startValues_;
    int32_t startCount_ = 0;
    int32_t count_ = 0;
    // The texts are the host's threads' own (never the audio thread's): their
    // lock is held only to copy one text in or out.
    KCriticalSectionLock textLock_;
    std::unique_ptr<Shown[]> shown_;
    int32_t shownCount_ = 0;
};
