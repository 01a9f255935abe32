#pragma once
// A parameter's host rows (KHostParameter) and the four events they hear.
//
// Every row of every host table stands for a parameter and hears its edits,
// control gestures, automation syncs and host-side changes. As event handlers
// that cost a handler record in each of four events a row, and every
// parameter four events to hold them. Instead a parameter keeps its rows in a
// list of its own (KParameterRows, one link in each row), and each of the four
// events (KParameterRowEvent, a view made when asked for) calls the rows that
// hear it, in the order they were connected, before the handlers added to the
// event itself, which run in the order added. The event itself is made only
// when a handler is added to it (KParameterEventSet.h).
//
// The rows are called as event handlers are: from a copy of the list taken
// under the event lock, outside it, each call guarded (a KException is
// dropped and the next row runs); a row disconnected meanwhile is skipped, and
// when the parameter is destroyed by a row's call nothing of it is touched
// afterwards. Connecting and disconnecting take the event lock.
#include <cstdint>

#include "plugin/parameters/base/KParameterEventSet.h"
#include "plugin/parameters/base/KParameterEvents.h"

class KParameterRows;

class KParameterRow {
public:
    // The events a row hears (Connect's bits).
    static constexpr uint8_t kHearsEdit = 0x01;
    static constexpr uint8_t kHearsTouch = 0x02;
    static constexpr uint8_t kHearsAutomationSync = 0x04;
    static constexpr uint8_t kHearsHostChange = 0x08;

    KParameterRow(const KParameterRow&) = delete;
    KParameterRow& operator=(const KParameterRow&) = delete;

    bool IsConnected() const { return list_ != nullptr; }
    uint8_t Hears() const { return hears_; }

    virtual void HearEdit(const KParameterEvent&) {}
    virtual void HearTouch(const KParameterTouch&) {}
    virtual void HearAutomationSync(const KParameterEvent&) {}
    virtual void HearHostChange(const KParameterEvent&) {}

protected:
    KParameterRow() = default;
    // Leaves its parameter's list. Never throws.
    ~KParameterRow();

private:
    friend class KParameterRows;
    KParameterRows* list_ = nullptr;
    KParameterRow* next_ = nullptr;
    uint8_t hears_ = 0;
};

class KParameterRows {
public:
    KParameterRows() = default;
    // Every row is disconnected, and a call running now stops after the
    // row it is in. Never throws.
    ~KParameterRows();
    KParameterRows(const KParameterRows&) = delete;
    KParameterRows& operator=(const KParameterRows&) = delete;

    // Appends row, hearing the events in hears; a row connected already
    // (here or to another parameter) leaves its old place first.
    void Connect(KParameterRow& row, uint8_t hears);
    // Removes row from its parameter's list, if it is in one.
    static void Disconnect(KParameterRow& row);
    // The same for a caller that holds the event lock already (a
    // KEventLockHold around a whole host table's rows: one hold for
    // thousands of rows instead of one a row).
    void ConnectLocked(KParameterRow& row, uint8_t hears);
    static void DisconnectLocked(KParameterRow& row);

    // The rows that hear the event.
    int32_t Count(uint8_t event) const;
    // Calls every row that hears the event (one of the kHears bits) with
    // payload, a KParameterTouch for kHearsTouch and a KParameterEvent
    // otherwise; true when at least one call returned normally. alive is
    // cleared when the list was destroyed meanwhile.
    bool Dispatch(uint8_t event, const void* payload, bool& alive);

private:
    struct Frame;
    // Under the event lock.
    void UnlinkLocked(KParameterRow& row);

    KParameterRow* first_ = nullptr;
    Frame* frames_ = nullptr;
};

// One of a parameter's four events that its host rows hear: the rows first,
// then the handlers added to the event. A view, made on the fly from the
// parameter's rows and its event set (KParameterBase::OnEdit() and its kin):
// a parameter keeps no object per event.
template <typename P, uint8_t Event>
class KParameterRowEvent {
public:
    KParameterRowEvent(KParameterRows& rows, KParameterEventView<P> event) : rows_(&rows), event_(event) {}

    template <typename R, typename Result>
    void AddHandler(R* receiver, Result (R::*method)(const P&)) {
        event_.AddHandler(receiver, method);
    }
    template <typename R, typename Result>
    void AddHandlerOnce(R* receiver, Result (R::*method)(const P&)) {
        event_.AddHandlerOnce(receiver, method);
    }
    void RemoveReceiver(KEventReceiver* receiver) { event_.RemoveReceiver(receiver); }

    // Calls the rows, then the handlers, now, on this thread; true when at
    // least one returned normally.
    bool ExecuteImmediately(const P* payload) {
        P none{};
        const P* given = payload != nullptr ? payload : &none;
        bool alive = true;
        const bool rowReturned = rows_->Dispatch(Event, given, alive);
        // A row's call destroyed the parameter, and its events with it.
        if (!alive) return rowReturned;
        const bool handlerReturned = event_.ExecuteImmediately(given);
        return rowReturned || handlerReturned;
    }

    // The rows that hear the event and the handlers added to it.
    int32_t HandlerCount() const { return rows_->Count(Event) + event_.HandlerCount(); }

private:
    KParameterRows* rows_;
    KParameterEventView<P> event_;
};
