#include "plugin/parameters/base/KParameterRows.h"

#include "core/containers/KSmallArray.h"
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/events/KEventLock.h"

#include <exception>

// A call in progress: its own copy of the rows that hear the event. A row
// disconnected meanwhile is cleared here, and the list cuts the frame loose
// when it is destroyed.
struct KParameterRows::Frame {
    KSmallArray<KParameterRow*, 4> rows;
    Frame* next = nullptr;
    bool alive = true;
};

namespace {

void CallRow(KParameterRow& row, uint8_t event, const void* payload) {
    switch (event) {
    case KParameterRow::kHearsEdit: row.HearEdit(*static_cast<const KParameterEvent*>(payload)); break;
    case KParameterRow::kHearsTouch: row.HearTouch(*static_cast<const KParameterTouch*>(payload)); break;
    case KParameterRow::kHearsAutomationSync:
        row.HearAutomationSync(*static_cast<const KParameterEvent*>(payload));
        break;
    case KParameterRow::kHearsHostChange: row.HearHostChange(*static_cast<const KParameterEvent*>(payload)); break;
    default: break;
    }
}

}  // namespace

KParameterRow::~KParameterRow() {
    try {
        KParameterRows::Disconnect(*this);
    } catch (...) { std::terminate(); }
}

KParameterRows::~KParameterRows() {
    // Never connected and never called: no row or call refers to the list.
    if (first_ == nullptr && frames_ == nullptr) return;
    try {
        KEventLockHold hold;
        for (KParameterRow* row = first_; row != nullptr;) {
            KParameterRow* next = row->next_;
            row->list_ = nullptr;
            row->next_ = nullptr;
            row = next;
        }
        first_ = nullptr;
        for (Frame* frame = frames_; frame != nullptr; frame = frame->next) {
            frame->alive = false;
            for (KParameterRow*& row : frame->rows) row = nullptr;
        }
        frames_ = nullptr;
    } catch (...) { std::terminate(); }
}

void KParameterRows::Connect(KParameterRow& row, uint8_t hears) {
    KEventLockHold hold;
    ConnectLocked(row, hears);
}

void KParameterRows::ConnectLocked(KParameterRow& row, uint8_t hears) {
    if (row.list_ != nullptr) row.list_->UnlinkLocked(row);
    KParameterRow** link = &first_;
    while (*link != nullptr) link = &(*link)->next_;
    *link = &row;
    row.list_ = this;
    row.next_ = nullptr;
    row.hears_ = hears;
}

void KParameterRows::Disconnect(KParameterRow& row) {
    // Never connected, or gone with its parameter: nothing links the row.
    if (row.list_ == nullptr) return;
    KEventLockHold hold;
    DisconnectLocked(row);
}

void KParameterRows::DisconnectLocked(KParameterRow& row) {
    if (row.list_ != nullptr) row.list_->UnlinkLocked(row);
}

void KParameterRows::UnlinkLocked(KParameterRow& row) {
    for (KParameterRow** link = &first_; *link != nullptr; link = &(*link)->next_)
        if (*link == &row) {
            *link = row.next_;
            break;
        }
    row.list_ = nullptr;
    row.next_ = nullptr;
    for (Frame* frame = frames_; frame != nullptr; frame = frame->next)
        for (KParameterRow*& entry : frame->rows)
            if (entry == &row) entry = nullptr;
}

int32_t KParameterRows::Count(uint8_t event) const {
    KEventLockHold hold;
    int32_t count = 0;
    for (const KParameterRow* row = first_; row != nullptr; row = row->next_)
        if ((row->hears_ & event) != 0) ++count;
    return count;
}

bool KParameterRows::Dispatch(uint8_t event, const void* payload, bool& alive) {
    alive = true;
    Frame frame;
    {
        KEventLockHold hold;
        for (KParameterRow* row = first_; row != nullptr; row = row->next_)
            if ((row->hears_ & event) != 0) {
                frame.rows.TakeInlineRoom();
                frame.rows.Add(row);
            }
        if (frame.rows.Count() == 0) return false;
        frame.next = frames_;
        frames_ = &frame;
    }
    bool anyReturned = false;
    for (int32_t i = 0; i < frame.rows.Count(); ++i) {
        KParameterRow* row;
        {
            KEventLockHold hold;
            row = frame.rows[i];
        }
        if (row == nullptr) continue;
        try {
            CallRow(*row, event, payload);
            anyReturned = true;
        } catch (const KException&) {
            // dropped: the next row runs
        } catch (...) { ReportUnexpectedException("KEvent::ExecuteImmediately"); }
    }
    KEventLockHold hold;
    if (frame.alive) {
        for (Frame** link = &frames_; *link != nullptr; link = &(*link)->next)
            if (*link == &frame) {
                *link = frame.next;
                break;
            }
    } else {
        alive = false;
    }
    return anyReturned;
}
