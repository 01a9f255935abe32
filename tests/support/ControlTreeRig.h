#pragma once
// A shown top-level window on the headless back-end holding a tree of
// probe controls: ten panels side by side, each with a grid of leaves, laid
// out by the window. Input is injected as native messages and pumped through
// the window procedure, so it takes the whole road a user's input takes.
#include "core/events/KEventQueue.h"
#include "gui/controls/KControl.h"
#include "support/HeadlessWindowRig.h"

#include <memory>
#include <vector>

// A control that counts what reaches it and can take part in a drag.
class ProbeControl : public KControl {
public:
    ProbeControl(KControl* parent, const KString& name) : KControl(parent, name) {
        ClickEvent.AddHandler(this, &ProbeControl::OnClicked);
    }
    int32_t OnEvent(KInputEvent& event) override {
        if (event.code >= 0 && event.code < 32) ++counts[event.code];
        if (event.code == kInputLeftDown && !dragData.IsEmpty()) StartDragDrop(dragData);
        if (event.code >= 0 && event.code < 32 && results[event.code]) return results[event.code];
        return KControl::OnEvent(event);
    }
    bool CanAcceptDrop(KControl*, const KString&, KPoint) override { return acceptsDrops; }
    bool AcceptDrop(KControl* source, const KString& data, KPoint point) override {
        dropSource = source;
        dropped = data;
        dropPoint = point;
        return acceptsDrops;
    }
    void OnDragDropFinished(KControl* target, const KString&, KPoint, bool accepted) override {
        dragTarget = target;
        dragAccepted = accepted;
        ++dragsFinished;
    }
    void OnClicked(const KMouseEventArgs&) { ++clicks; }

    int32_t counts[32] = {};
    int32_t results[32] = {};
    int32_t clicks = 0;
    KString dragData;  // a left button down starts a drag carrying it
    bool acceptsDrops = false;
    KControl* dropSource = nullptr;
    KString dropped;
    KPoint dropPoint;
    KControl* dragTarget = nullptr;
    bool dragAccepted = false;
    int32_t dragsFinished = 0;
};

class ControlTreeRig : public HeadlessWindowRig {
public:
    static constexpr int32_t kPanels = 10;
    static constexpr int32_t kColumns = 5;
    static constexpr int32_t kRows = 20;
    static constexpr int32_t kLeafWidth = 20;
    static constexpr int32_t kLeafHeight = 25;
    static constexpr int32_t kPanelWidth = kColumns * kLeafWidth;
    static constexpr int32_t kHeight = kRows * kLeafHeight;

    ControlTreeRig() : HeadlessWindowRig(GuiStyle::Neutral) {
        GpuSettings().enable = 0;  // software painting: nothing here draws
        window = std::make_unique<KControl>(module->GetRoot(), KString("Tree"));
        window->SetStateBit(10, 0, false);  // stays where it is made
        for (int32_t p = 0; p < kPanels; ++p) {
            auto* panel = new KControl(window.get(), KString("Panel") + KString::FromInteger(p));
            panel->SetPosition(KPoint{p * kPanelWidth, 0});
            panel->SetSize(kPanelWidth, kHeight);
            panel->SetStateBit(1, 1, false);  // only leaves take the focus
            panels.push_back(panel);
            for (int32_t i = 0; i < kColumns * kRows; ++i) {
                auto* leaf = new ProbeControl(panel, KString("Leaf") + KString::FromInteger(i));
                leaf->SetPosition(KPoint{(i % kColumns) * kLeafWidth, (i / kColumns) * kLeafHeight});
                leaf->SetSize(kLeafWidth, kLeafHeight);
                leaves.push_back(leaf);
            }
        }
        window->CreateWindow(nullptr, KString("Tree"), true, KPoint{100, 100}, KSize{kPanels * kPanelWidth, kHeight},
                             false);
        window->ShowWindow();
        native = Native(window.get());
        Pump();
    }
    ~ControlTreeRig() { window.reset(); }

    // The leaf of panel p, column c, row r, and a point inside it (window coordinates).
    ProbeControl* Leaf(int32_t p, int32_t c, int32_t r) const {
        return leaves[p * kColumns * kRows + r * kColumns + c];
    }
    static platform::NativePoint CentreOf(int32_t p, int32_t c, int32_t r) {
        return platform::NativePoint{p * kPanelWidth + c * kLeafWidth + kLeafWidth / 2,
                                     r * kLeafHeight + kLeafHeight / 2};
    }
    void Move(platform::NativePoint at) {
        backend.InjectMouseMove(native, at);
        Pump();
    }
    void Press(platform::NativePoint at, bool down, int32_t button = 0) {
        backend.InjectButton(native, button, down, at);
        Pump();
    }
    // The ticks' work: the posted click handlers run.
    void RunPostedEvents() { GetMainEventQueue().ExecutePendingEvents(); }

    std::unique_ptr<KControl> window;
    std::vector<KControl*> panels;
    std::vector<ProbeControl*> leaves;
    platform::NativeWindow native = 0;
};
