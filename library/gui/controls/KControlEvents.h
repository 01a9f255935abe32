#pragma once
// The payloads of a control's events and its key-shortcut event.
//
// Mouse events (clicks, double clicks, the left button down) carry the
// control and the mouse point; the collapse, change, close and destroy
// events the control alone; the input filter a pointer to a copy of the
// event about to be dispatched (a handler consumes it by setting its code to
// -1). A shortcut entry matches a key when the key codes are equal and either
// its modifier byte equals the event's (subset 0) or every one of its
// modifier bits is set in the event's (subset not 0).
#include "core/events/KEvent.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"
#include "gui/drawing/KRect.h"

#include <cstdint>
#include <memory>
#include <vector>

class KControl;
struct KInputEvent;

struct KMouseEventArgs {
    KEventQueue* queue;
    KControl* source;
    void* data;
    KPoint point;
};

struct KControlEventArgs {
    KEventQueue* queue;
    KControl* source;
};

class KManualWriter;

// A documentation run writing a control's manual section.
struct KManualEventArgs {
    KEventQueue* queue;
    KControl* source;
    KManualWriter* writer;
};

struct KInputFilterArgs {
    KEventQueue* queue;
    KControl* source;
    KInputEvent* event;
};

struct KShortcutArgs {
    KEventQueue* queue;
    KControl* source;
    int32_t keyCode;
    uint8_t modifiers;
    KPoint point;
    uint8_t preview;
    // The matched entry's command, copied in when the payload is posted to it.
    uint64_t command = 0;
};

class KShortcutEvent {
public:
    static constexpr uint8_t kMouseButtons = 0x07;

    // Adds an entry whose handler is posted when it matches; the command
    // travels in the payload of every key the entry takes.
    template <typename R, typename Result>
    void Add(int32_t keyCode, uint8_t modifiers, bool subset, bool preview, R* receiver,
             Result (R::*method)(const KShortcutArgs&), uint64_t command = 0) {
        KLockGuard hold(lock_);
        Entry entry{keyCode,
                    modifiers,
                    static_cast<uint8_t>(subset),
                    static_cast<uint8_t>(preview),
                    command,
                    std::make_unique<KEvent<KShortcutArgs>>()};
        entry.event->AddHandler(receiver, method);
        entries_.push_back(std::move(entry));
    }
    // Whether an entry whose preview byte passes the test matches the key
    // and the modifier byte (its mouse-button bits do not count).
    bool Matches(int32_t keyCode, uint8_t modifiers, bool previewEntries) const;
    // Posts the payload (mouse-button bits cleared) to every entry with the
    // payload's preview byte that matches, in the order they were added, each
    // with its own command; true when one matched.
    bool Execute(KEventQueue* queue, KShortcutArgs& payload);
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    // Drops every entry's undelivered payloads.
    void CancelPending() {
        KLockGuard hold(lock_);
        for (Entry& entry : entries_) entry.event->CancelPending();
    }

private:
    struct Entry {
        int32_t keyCode;
        uint8_t modifiers;
        uint8_t subset;
        uint8_t preview;
        uint64_t command;
        std::unique_ptr<KEvent<KShortcutArgs>> event;
        bool Matches(int32_t key, uint8_t mods) const {
            if (key != keyCode) return false;
            return subset ? (modifiers & mods) == modifiers : modifiers == mods;
        }
    };
    mutable KCriticalSectionLock lock_;
    std::vector<Entry> entries_;
};
