#include "plugin/midi/KMIDIProcessorBase.h"

#include "core/errors/KGuard.h"
#include "core/locks/KLock.h"

#include <algorithm>

KMIDIProcessorBase::KMIDIProcessorBase() : notes_(sizeof(ChannelNotes) * kChannels) { Reset(); }

bool KMIDIProcessorBase::Accepts(const KMIDIProcessorBase& child, int32_t channel, int32_t note) const {
    if (!child.IsEnabled()) return false;
    if ((child.channelMask_ & (1u << (channel & 15))) == 0) return false;
    if (note >= 0 && (note < child.lowestNote_ || note > child.highestNote_)) return false;
    return true;
}

void KMIDIProcessorBase::Reset() {
    Hold hold(lock_);
    for (KMIDIProcessorBase* child : children_) {
        if (child->IsEnabled()) child->Reset();
    }
    sustainDown_ = false;
    sostenutoDown_ = false;
    // A channel's tables are zeroed when it next comes into use.
    inUse_.fill(false);
    counts_.fill(0);
}

void KMIDIProcessorBase::ResetAll() {
    Hold hold(lock_);
    for (KMIDIProcessorBase* child : children_) {
        if (child->IsEnabled()) child->ResetAll();
    }
    Reset();
}

void KMIDIProcessorBase::EnsureChannelArrays(int32_t channel) {
    // The tables are part of the object; "allocating" a channel zeroes its
    // tables and marks it used.
    const auto c = static_cast<std::size_t>(channel & 15);
    if (inUse_[c]) return;
    ChannelNotes& notes = Notes(c);
    notes.deferred.fill(0);
    notes.latched.fill(0);
    notes.sounding.fill(0);
    inUse_[c] = true;
}

void KMIDIProcessorBase::RecountNote(int32_t note) {
    Hold hold(lock_);
    Recount(note);
}

void KMIDIProcessorBase::Recount(int32_t note) {
    const std::size_t n = static_cast<std::size_t>(note & 127);
    int32_t deferred = 0, sounding = 0;
    for (std::size_t c = 0; c < kChannels; ++c) {
        if (!inUse_[c]) continue;
        const ChannelNotes& channel = Notes(c);
        deferred += channel.deferred[n];
        sounding += channel.sounding[n];
    }
    counts_[n] = deferred;
    counts_[kSoundingTotals + n] = sounding;
    int32_t total = 0;
    for (int32_t c = 0; c < kChannels; ++c) total += counts_[static_cast<std::size_t>(kChannelTotals + c)];
    counts_[kAllChannelsTotal] = total;
}

void KMIDIProcessorBase::ProcessNotePerform(KMIDINoteEvent& event, bool perform) {
    Hold hold(lock_);
    for (KMIDIProcessorBase* child : children_) {
        if (!Accepts(*child, event.channel, static_cast<uint8_t>(event.note))) continue;
        if (child->filter_ != nullptr && !child->filter_->AcceptNote(event, true)) continue;
        child->ProcessNotePerform(event, true);
    }
    ProcessNotePerformCore(event, perform);
}

void KMIDIProcessorBase::ProcessNotePerformCore(KMIDINoteEvent& event, bool perform) {
    KGuardedVoid("KMIDIProcessorBase::ProcessNotePerformCore", [&] {
        Hold hold(lock_);
        const int32_t ch = event.channel & 15;
        const std::size_t note = static_cast<std::size_t>(static_cast<uint8_t>(event.note) & 127);
        EnsureChannelArrays(ch);
        ChannelNotes& notes = Notes(static_cast<std::size_t>(ch));
        int32_t& c = notes.sounding[note];
        int32_t& n = counts_[static_cast<std::size_t>(kChannelTotals + ch)];
        uint8_t held = 0;
        if (event.kind == KMIDINoteEvent::kNoteOn) {
            ++c;
            ++n;
            held = sustainDown_ ? 1 : 0;
        } else if (sustainDown_) {
            ++notes.deferred[note];
            held = 1;
        } else if (notes.latched[note] < c) {
            --c;
            --n;
        } else {
            held = 1;
        }
        c = std::max(c, 0);
        n = std::max(n, 0);
        event.noteCount = c;
        event.channelCount = n;
        event.held = held;
        if (n < c) {
            ResetAll();
            return;
        }
        Recount(static_cast<int32_t>(note));
        if (perform) ProcessNote(event);
    });
}

void KMIDIProcessorBase::ReleaseInstance(int32_t offset, double time, int32_t channel, int32_t note) {
    ChannelNotes& notes = Notes(static_cast<std::size_t>(channel));
    int32_t& c = notes.sounding[static_cast<std::size_t>(note)];
    int32_t& n = counts_[static_cast<std::size_t>(kChannelTotals + channel)];
    c = std::max(c - 1, 0);
    n = std::max(n - 1, 0);
    Recount(note);
    KMIDINoteEvent off;
    off.offset = offset;
    off.time = time;
    off.channel = static_cast<int8_t>(channel);
    off.note = static_cast<int8_t>(note);
    off.kind = KMIDINoteEvent::kNoteOff;
    off.velocity = 0.0;
    off.noteCount = c;
    off.channelCount = n;
    off.held = 0;
    ProcessNoteRelease(off);
}

void KMIDIProcessorBase::ProcessAllNotesOff(int32_t offset, double time) {
    KGuardedVoid("KMIDIProcessorBase::ProcessAllNotesOff", [&] {
        Hold hold(lock_);
        for (KMIDIProcessorBase* child : children_) child->ProcessAllNotesOff(offset, time);
        for (int32_t ch = 0; ch < kChannels; ++ch) {
            if (!inUse_[static_cast<std::size_t>(ch)]) continue;
            ChannelNotes& notes = Notes(static_cast<std::size_t>(ch));
            int32_t& n = counts_[static_cast<std::size_t>(kChannelTotals + ch)];
            for (int32_t note = 0; note < kNotes; ++note) {
                const std::size_t i = static_cast<std::size_t>(note);
                notes.deferred[i] = 0;
                notes.latched[i] = 0;
                while (notes.sounding[i] > 0) {
                    if (!(n > 0 && notes.sounding[i] > 0)) {
                        ResetAll();
                        return;
                    }
                    --n;
                    --notes.sounding[i];
                    KMIDINoteEvent off;
                    off.offset = offset;
                    off.time = time;
                    off.channel = static_cast<int8_t>(ch);
                    off.note = static_cast<int8_t>(note);
                    off.kind = KMIDINoteEvent::kNoteOff;
                    off.noteCount = notes.sounding[i];
                    off.channelCount = n;
                    ProcessNoteRelease(off);
                }
                Recount(note);
            }
            n = 0;
        }
        Reset();
    });
}

void KMIDIProcessorBase::SustainRelease(int32_t offset, double time) {
    for (int32_t ch = 0; ch < kChannels; ++ch) {
        if (!inUse_[static_cast<std::size_t>(ch)]) continue;
        ChannelNotes& notes = Notes(static_cast<std::size_t>(ch));
        for (int32_t note = 0; note < kNotes; ++note) {
            const std::size_t i = static_cast<std::size_t>(note);
            const int32_t d = notes.deferred[i];
            if (d <= 0) continue;
            const int32_t releases = d - notes.latched[i];
            notes.deferred[i] = 0;
            for (int32_t k = 0; k < releases; ++k) ReleaseInstance(offset, time, ch, note);
        }
    }
}

void KMIDIProcessorBase::SostenutoRelease(int32_t offset, double time) {
    for (int32_t ch = 0; ch < kChannels; ++ch) {
        if (!inUse_[static_cast<std::size_t>(ch)]) continue;
        ChannelNotes& notes = Notes(static_cast<std::size_t>(ch));
        for (int32_t note = 0; note < kNotes; ++note) {
            const std::size_t i = static_cast<std::size_t>(note);
            const int32_t l = notes.latched[i];
            if (l <= 0) continue;
            notes.latched[i] = 0;
            const int32_t releases = l - notes.deferred[i];
            for (int32_t k = 0; k < releases; ++k) ReleaseInstance(offset, time, ch, note);
        }
    }
}

void KMIDIProcessorBase::ProcessSustain(int32_t offset, double time, uint8_t channel, bool down, double value) {
    KGuardedVoid("KMIDIProcessorBase::ProcessSustain", [&] {
        Hold hold(lock_);
        DispatchSustain(offset, time, channel, down, value);
        HandleSustain(offset, time, down);
    });
}

void KMIDIProcessorBase::DispatchSustain(int32_t offset, double time, uint8_t channel, bool down, double value) {
    Hold hold(lock_);
    for (KMIDIProcessorBase* child : children_) {
        if (!Accepts(*child, channel, -1)) continue;
        if (child->filter_ != nullptr && !child->filter_->AcceptSustain(offset, time, channel, down, value)) continue;
        child->ProcessSustain(offset, time, channel, down, value);
    }
}

void KMIDIProcessorBase::HandleSustain(int32_t offset, double time, bool down) {
    Hold hold(lock_);
    sustainDown_ = sustainHandling_ && down;
    if (!sustainDown_) SustainRelease(offset, time);
}

void KMIDIProcessorBase::ProcessSostenuto(int32_t offset, double time, uint8_t channel, bool down, double value) {
    KGuardedVoid("KMIDIProcessorBase::ProcessSostenuto", [&] {
        Hold hold(lock_);
        for (KMIDIProcessorBase* child : children_) {
            if (!Accepts(*child, channel, -1)) continue;
            if (child->filter_ != nullptr && !child->filter_->AcceptSostenuto(offset, time, channel, down, value)) {
                continue;
            }
            child->ProcessSostenuto(offset, time, channel, down, value);
        }
        sostenutoDown_ = sostenutoHandling_ && down;
        if (sostenutoDown_) {
            const int32_t ch = channel & 15;
            EnsureChannelArrays(ch);
            ChannelNotes& notes = Notes(static_cast<std::size_t>(ch));
            notes.latched = notes.sounding;
        } else {
            SostenutoRelease(offset, time);
        }
    });
}

void KMIDIProcessorBase::ProcessMonoModeOn(int32_t offset, double time, uint8_t channel) {
    Hold hold(lock_);
    for (KMIDIProcessorBase* child : children_) {
        if (!Accepts(*child, channel, -1)) continue;
        if (child->filter_ != nullptr && !child->filter_->AcceptMonoModeOn(offset, time, channel)) continue;
        child->ProcessMonoModeOn(offset, time, channel);
    }
    ProcessAllNotesOff(offset, time);
}

void KMIDIProcessorBase::ProcessAftertouch(KMIDINoteEvent& event) {
    Hold hold(lock_);
    for (KMIDIProcessorBase* child : children_) {
        if (!Accepts(*child, event.channel, event.note < 0 ? -1 : event.note)) continue;
        if (child->filter_ != nullptr && !child->filter_->AcceptAftertouch(event)) continue;
        child->ProcessAftertouch(event);
    }
}

void KMIDIProcessorBase::ProcessProgramChange(int32_t offset, double time, uint8_t channel, uint8_t program) {
    Hold hold(lock_);
    for (KMIDIProcessorBase* child : children_) {
        if (!Accepts(*child, channel, -1)) continue;
        if (child->filter_ != nullptr && !child->filter_->AcceptProgramChange(offset, time, channel, program)) continue;
        child->ProcessProgramChange(offset, time, channel, program);
    }
}

void KMIDIProcessorBase::ProcessVolume(int32_t offset, double time, uint8_t channel, double value) {
    Hold hold(lock_);
    volume_ = value;
    for (KMIDIProcessorBase* child : children_) {
        if (!Accepts(*child, channel, -1)) continue;
        if (child->filter_ != nullptr && !child->filter_->AcceptVolume(offset, time, channel, value)) continue;
        child->ProcessVolume(offset, time, channel, value);
    }
}

void KMIDIProcessorBase::ProcessPan(int32_t offset, double time, uint8_t channel, double value) {
    Hold hold(lock_);
    panorama_ = value;
    for (KMIDIProcessorBase* child : children_) {
        if (!Accepts(*child, channel, -1)) continue;
        if (child->filter_ != nullptr && !child->filter_->AcceptPan(offset, time, channel, value)) continue;
        child->ProcessPan(offset, time, channel, value);
    }
}

void KMIDIProcessorBase::ProcessPitchBend(int32_t offset, double time, uint8_t channel, double value) {
    Hold hold(lock_);
    pitchBend_ = value;
    for (KMIDIProcessorBase* child : children_) {
        if (!Accepts(*child, channel, -1)) continue;
        if (child->filter_ != nullptr && !child->filter_->AcceptPitchBend(offset, time, channel, value)) continue;
        child->ProcessPitchBend(offset, time, channel, value);
    }
}

bool KMIDIProcessorBase::ProcessMIDIController(int32_t offset, double time, uint8_t channel, int8_t controller,
                                               double value) {
    bool result = false;
    KGuardedVoid("KMIDIProcessorBase::ProcessMIDIController", [&] {
        Hold hold(lock_);
        for (KMIDIProcessorBase* child : children_) {
            if (!Accepts(*child, channel, -1)) continue;
            if (child->filter_ != nullptr &&
                !child->filter_->AcceptController(offset, time, channel, controller, value)) {
                continue;
            }
            result = child->ProcessMIDIController(offset, time, channel, controller, value) || result;
        }
        switch (controller) {
        case 7:
            ProcessVolume(offset, time, channel, value);
            result = true;
            break;
        case 10:
            ProcessPan(offset, time, channel, std::clamp(2.0 * value - 1.0, -1.0, 1.0));
            result = true;
            break;
        case 64:
            ProcessSustain(offset, time, channel, value >= pedalThreshold_, value);
            result = true;
            break;
        case 66:
            ProcessSostenuto(offset, time, channel, value >= pedalThreshold_, value);
            result = true;
            break;
        case 123:
            ProcessAllNotesOff(offset, time);
            result = true;
            break;
        case 126:
            ProcessMonoModeOn(offset, time, channel);
            result = true;
            break;
        default: break;
        }
    });
    return result;
}
