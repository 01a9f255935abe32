#pragma once
// What a meter display (KTimeGraph) sees of its registered members: the
// value sources the processing code fills, and the displays (meters and
// value graphs) that read them. The concrete members are the editor's; the
// processing side only reaches them through these interfaces, so a module
// can own its display without the editor's code.
//
// Threads: IsShown and IsEnabled are asked on the audio thread by the feed
// tests; the implementations keep those two flags in atomics (a stale answer
// costs one block of display data). Everything else runs on the set-up or
// GUI thread.
#include <cstdint>

#include "core/text/strings/KString.h"

class KControl;
class KTimeGraph;
class KXmlNode;
struct KStoreContext;

// A source of display data, written on the audio thread.
class KValueSource {
public:
    virtual ~KValueSource() = default;
    void SetOwner(KTimeGraph* owner) { owner_ = owner; }
    KTimeGraph* GetOwner() const { return owner_; }
    virtual void SetChannels(int32_t count, double rate) = 0;
    // Back to rest: levels, holds and maxima cleared.
    virtual void Reset() = 0;

private:
    KTimeGraph* owner_ = nullptr;
};

// A display of a value source: a meter display or a value (history) display.
class KDisplaySource {
public:
    explicit KDisplaySource(const KString& name) : name_(name) {}
    virtual ~KDisplaySource() = default;
    KDisplaySource(const KDisplaySource&) = delete;
    KDisplaySource& operator=(const KDisplaySource&) = delete;

    const KString& GetName() const { return name_; }
    void SetOwner(KTimeGraph* owner) { owner_ = owner; }
    KTimeGraph* GetOwner() const { return owner_; }

    virtual bool IsShown() const = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetChannelCount(int32_t /*count*/, double /*rate*/) {}
    virtual void Reset() {}
    // The meter view's refresh (meter displays).
    virtual void Update() {}
    // The graph view's refresh (value displays).
    virtual void AdvanceGraph() {}
    // The display's own settings, in a child element of the owner's node.
    virtual void Store(KXmlNode& /*node*/, const KStoreContext& /*context*/) {}
    // A value display read from a state without its element: enabled flag,
    // opacity and colour back to their defaults.
    virtual void RestoreDefaults() {}
    // The display's control under parent, or null (meter displays).
    virtual KControl* CreateControl(KControl* /*parent*/) { return nullptr; }

private:
    KString name_;
    KTimeGraph* owner_ = nullptr;
};

// An editor control as the meter display uses it: repainted after a refresh
// and (the main control) asked whether it can be seen at all.
class KMeterDisplayView {
public:
    virtual ~KMeterDisplayView() = default;
    // A non-empty size and visible in the control tree.
    virtual bool IsOnScreen() const = 0;
    // Only marks the control for the GUI thread.
    virtual void Repaint() = 0;
};

// Where meter displays put their controls.
class KMeterDisplayContainer {
public:
    virtual ~KMeterDisplayContainer() = default;
    virtual KControl* GetParent() = 0;
    // Appends the control to the container's last layout, followed by an
    // empty spacer.
    virtual void Append(KControl* control) = 0;
};

// The graph objects the editor's code builds for a meter display (its guide
// lines, level axes and column mark). The display owns them, so they live
// as long as the values they are bound to.
class KMeterDisplayGraphs {
public:
    virtual ~KMeterDisplayGraphs() = default;
};
