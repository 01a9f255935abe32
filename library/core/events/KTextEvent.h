#pragma once
// The text event: immediate delivery of a payload that carries a KString (the
// edit dialogs report the entered text with it). It is never queued: its
// payload owns a text, so it cannot move as raw bytes the way queued
// payloads do. Handlers run in the order they were added; a failing handler
// does not stop the others (a KException is dropped, anything else reported
// as "SYSTEM EXCEPTION! KEvent::ExecuteImmediately").
#include "core/events/KEventBase.h"
#include "core/events/KEventQueue.h"
#include "core/text/strings/KString.h"

struct KTextEventArgs {
    KEventQueue* queue = nullptr;
    // The control that reports the text.
    void* source = nullptr;
    void* data = nullptr;
    KString text;
};

class KTextEvent : public KEventBase {
public:
    template <typename R, typename Result>
    void AddHandler(R* receiver, Result (R::*method)(const KTextEventArgs&)) {
        AddHandlerRecord(kevent::MakeHandlerRecord<KTextEventArgs>(receiver, method), false);
    }
    // Calls the handlers now; true when at least one returned normally. The
    // payload (and its text) goes when the last handler is done.
    bool ExecuteImmediately(KTextEventArgs payload) { return Dispatch("KEvent::ExecuteImmediately", &payload); }

    // Nothing is ever pending.
    void ExecutePendingEvent() override {}
    void CancelPending() override {}
};
