#pragma once
// KGraph: one drawable, optionally interactive layer shown in a graph editor.
// The editor lists its graphs (it never owns them: whoever makes a graph
// deletes it), paints them over its grid and axes, passes them mouse events,
// asks them for cursors, help, stored state and minimal size, and tells them
// when the visible part of the data area changed. The base draws nothing and
// reacts to nothing; it holds the colour rule, the flags and the way a graph
// joins and leaves an editor.
//
// A graph works in the editor's coordinates: the editor publishes its plot
// rectangle, its view (the visible part of the data area as relative
// positions 0..1 per axis) and its data ranges (KGraphEditor.h).
#include "core/events/KEvent.h"
#include "core/events/KEventReceiver.h"
#include "core/text/strings/KString.h"
#include "gui/drawing/colors/KColor.h"
#include "gui/drawing/geometry/KRect.h"
#include "plugin/presets/KPresetObject.h"

#include <cstdint>
#include <memory>

class KControl;
class KDrawer;
class KGraph;
class KGraphEditor;
class KManualWriter;
class KXmlNode;
struct KCursorImage;
struct KInputEvent;

struct KGraphEventArgs {
    KEventQueue* queue;
    KGraph* graph;
};

// Something a graph may carry along; deleted with the graph when owned.
class KGraphAttachment {
public:
    virtual ~KGraphAttachment() = default;
};

class KGraph : public KPresetObject, public KEventReceiver {
public:
    // The editor passes mouse events and asks for the cursor (with kVisible only).
    static constexpr uint8_t kTakesInput = 0x01;
    // Painted and documented.
    static constexpr uint8_t kVisible = 0x02;
    // Painted on an overlay control of its own while the software drawer paints.
    static constexpr uint8_t kOwnLayer = 0x04;
    // Painted in a second pass, over every graph without this bit.
    static constexpr uint8_t kTopLayer = 0x08;
    static constexpr uint8_t kDefaultFlags = 0x73;

    KGraph() = default;
    // Leaves its editor first (the editor's list shrinks, the order of the
    // others kept), deleting its overlay control.
    ~KGraph() override;

    // ---- the graph operations
    // The colour of the colour index, or the custom colour when its alpha is
    // not 0, the alpha scaled by the alpha factor; never fully transparent.
    virtual KColor GetColor(KGraphEditor& editor, KDrawer& drawer);
    // The data ranges an editor takes from its first graph.
    virtual void GetDefaultRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum);
    virtual void Paint(KGraphEditor& /*editor*/, KDrawer& /*drawer*/) {}
    virtual KSize GetMinimalSize(KGraphEditor& /*editor*/) { return KSize{0, 0}; }
    // Non-zero when the event was used.
    virtual int32_t OnMouse(KGraphEditor& /*editor*/, KInputEvent& /*event*/) { return 0; }
    // A cursor id, or -1 when the graph has none to offer at the point.
    virtual int32_t GetCursor(KGraphEditor& /*editor*/, KPoint /*point*/, KCursorImage*& /*extra*/) { return -1; }
    // Writes "controlname", "control" and "controlitem" sub-items.
    virtual void GetHelp(KXmlNode& /*node*/) {}
    virtual void Reset(KGraphEditor& /*editor*/) {}
    virtual void WriteSubWindowHelp(KGraphEditor& /*editor*/, KManualWriter& /*writer*/) {}
    virtual void OnViewChanged(KGraphEditor& /*editor*/) {}
    // True when something was written.
    virtual bool StoreState(KXmlNode& /*node*/) { return false; }
    virtual void LoadState(KXmlNode& /*node*/) {}

    // ---- fields
    KGraphEditor* GetOwner() const { return owner_; }
    KControl* GetOverlay() const { return overlay_; }
    uint8_t GetFlags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }
    bool HasFlag(uint8_t flag) const { return (flags_ & flag) == flag; }
    void SetFlag(uint8_t flag, bool on) { flags_ = static_cast<uint8_t>(on ? flags_ | flag : flags_ & ~flag); }
    bool IsVisible() const { return HasFlag(kVisible); }
    bool TakesInput() const { return HasFlag(kVisible | kTakesInput); }

    const KString& GetName() const { return name_; }
    void SetName(const KString& name) { name_ = name; }
    void SetAttachment(std::unique_ptr<KGraphAttachment> object) { attachment_ = std::move(object); }

    int32_t colorIndex = 1;
    uint32_t customColor = 0x00FFFFFFu;
    float alphaFactor = 1.0f;

    // Fired when the user changed what the graph shows (a dragged marker).
    KEvent<KGraphEventArgs> ChangeEvent;

private:
    friend class KGraphEditor;

    KControl* overlay_ = nullptr;  // a child of the editor, deleted with the graph
    KGraphEditor* owner_ = nullptr;
    KString name_;
    std::unique_ptr<KGraphAttachment> attachment_;
    uint8_t flags_ = kDefaultFlags;

protected:
    // Tells the change event's handlers at once.
    void NotifyChanged();
    // Where an input event happened, in the editor's own coordinates.
    static KPoint EventPoint(const KGraphEditor& editor, const KInputEvent& event);
};
