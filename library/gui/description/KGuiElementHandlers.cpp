// The element handlers of the description language: the layouts and the
// plain control classes (the lists, the image controls and the editors add
// their own). A layout handler makes the layout in its parent's layout list
// and builds the elements written inside it as members of that layout; a
// control handler makes the control, applies the element to it
// (ReadProperties) and, inside a layout element, adds it to the parent's
// last layout.
#include "core/errors/KException.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KControlEvents.h"
#include "gui/controls/KControlTagSlots.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/containers/KSplitter.h"
#include "gui/controls/containers/KTabSet.h"
#include "gui/controls/containers/KZoomer.h"
#include "gui/controls/edits/KComboEdit.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/files/KFileListBox.h"
#include "gui/controls/files/KFileSelector.h"
#include "gui/controls/keyboard/KRepeaterButton.h"
#include "gui/controls/lists/trees/KDirectoryTree.h"
#include "gui/controls/pickers/KColorButton.h"
#include "gui/controls/pickers/KColorEditor.h"
#include "gui/controls/pickers/KVectorEditor.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/standard/KEditorWindow.h"
#include "gui/controls/standard/KStatic.h"
#include "gui/controls/values/KCheckBox.h"
#include "gui/controls/values/KProgressBar.h"
#include "gui/controls/values/KSwitcher.h"
#include "gui/controls/values/KTracker.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/description/KGuiControlHandler.h"
#include "gui/description/KGuiTypeRegistry.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "io/xml/KXmlNode.h"

#include <utility>
#include <vector>

namespace {

int32_t IntegerAttribute(KXmlNode& node, const KXmlName& name, int32_t fallback) {
    return node.HasAttribute(name) ? node.GetAttribute().GetInteger() : fallback;
}

// The children of a layout element, each built as a member of a layout.
void BuildLayoutChildren(KControl* parent, KXmlNode& node) {
    const KGuiTypeRegistry& registry = GetGuiTypeRegistry();
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling())
        if (const KGuiElementFactory* factory = registry.Find(*child)) factory->Create(parent, *child, true);
}

class KLayoutHandler final : public KGuiElementFactory {
public:
    using Make = KLayout* (*)(KControl* parent, KXmlNode& node);
    KLayoutHandler(const char* name, Make make) : KGuiElementFactory(KString::FromLatin1(name)), make_(make) {}
    void Create(KControl* parent, KXmlNode& node, bool) const override {
        if (!parent) throw KException(KString("A layout needs a parent control."));
        make_(parent, node);
        BuildLayoutChildren(parent, node);
    }

private:
    Make make_;
};

const KString kUnnamed("IDNotDefined");

// The windows of their own ("editor" elements) that a description made below
// a control. Such a window is a child of the GUI root, beside the window tree
// (its owner's end would only close it), so the control it was written in
// keeps this record in a tagged slot: when that control goes, its windows go
// with it, while it is still whole; a window deleted first is forgotten.
class KDescribedWindows final : public KTagObject, public KEventReceiver {
public:
    static constexpr uint32_t kTag = KFourCharTag('D', 's', 'W', 'n');

    // The control's record, made (and hooked to its end) on first use.
    static KDescribedWindows& Of(KControl& control) {
        if (auto* found = dynamic_cast<KDescribedWindows*>(control.TagSlots().FindObject(kTag))) return *found;
        auto* record = new KDescribedWindows;
        // Set deletes the record when every slot is taken.
        control.TagSlots().SetOwned(kTag, record);
        control.DestroyEvent.AddHandler(record, &KDescribedWindows::OnOwnerDestroyed);
        return *record;
    }

    void Adopt(KControl* window) {
        windows_.push_back(window);
        window->DestroyEvent.AddHandler(this, &KDescribedWindows::OnWindowDestroyed);
    }

    ~KDescribedWindows() override { DeleteWindows(); }

private:
    KDescribedWindows() = default;
    void OnOwnerDestroyed(const KControlEventArgs&) { DeleteWindows(); }
    void OnWindowDestroyed(const KControlEventArgs& args) { std::erase(windows_, args.source); }
    void DeleteWindows() {
        // Each window's end reports back here: the list is taken first.
        std::vector<KControl*> windows = std::exchange(windows_, {});
        for (KControl* window : windows) {
            window->DestroyEvent.RemoveReceiver(this);
            delete window;
        }
    }

    std::vector<KControl*> windows_;
};

template <int32_t Direction>
KLayout* MakeSide(KControl* parent, KXmlNode&) {
    return new KSideLayout(parent, Direction);
}

template <int32_t Type>
KControl* MakePlain(KControl* parent) {
    auto* control = new KControl(parent, kUnnamed);
    control->SetControlType(Type);
    return control;
}

}  // namespace

void RegisterBuiltInElements(KGuiTypeRegistry& registry) {
    auto layout = [&](const char* name, KLayoutHandler::Make make) {
        registry.AddElement(std::make_unique<KLayoutHandler>(name, make));
    };
    auto control = [&](const char* name, KControlHandler::Make make) {
        registry.AddElement(std::make_unique<KControlHandler>(name, make));
    };
    // Layouts own themselves into the parent's list (KLayout's constructor).
    layout("grid", [](KControl* parent, KXmlNode& node) -> KLayout* {
        auto* grid = new KGridLayout(parent, IntegerAttribute(node, KXmlName("columns"), 2));
        grid->SetVerticalFill(IntegerAttribute(node, KXmlName("verticalfill"), 0) != 0);
        return grid;
    });
    layout("top", MakeSide<2>);
    layout("left", MakeSide<0>);
    layout("right", MakeSide<1>);
    layout("bottom", MakeSide<3>);
    layout("corner", [](KControl* parent, KXmlNode&) { return MakeCornerLayout(parent); });
    layout("vertical", [](KControl* parent, KXmlNode&) -> KLayout* { return new KLinearLayout(parent, false); });
    layout("horizontal", [](KControl* parent, KXmlNode&) -> KLayout* { return new KLinearLayout(parent, true); });
    layout("overlay", [](KControl* parent, KXmlNode&) -> KLayout* { return new KOverlayLayout(parent); });
    layout("occupyborder", [](KControl* parent, KXmlNode& node) -> KLayout* {
        return new KOccupyBorderLayout(
            parent, IntegerAttribute(node, KXmlName("left"), 0), IntegerAttribute(node, KXmlName("top"), 0),
            IntegerAttribute(node, KXmlName("right"), 0), IntegerAttribute(node, KXmlName("bottom"), 0));
    });
    control("control", MakePlain<kControlTypeControl>);
    control("panel", [](KControl* parent) -> KControl* { return new KPanel(parent, kUnnamed, true); });
    control("display", MakePlain<kControlTypeDisplay>);
    control("editor", [](KControl* parent) -> KControl* {
        auto* editor = new KEditorWindow(parent, kUnnamed);
        editor->SetControlType(kControlTypeEditor);
        KDescribedWindows::Of(*parent).Adopt(editor);
        return editor;
    });
    control("container", [](KControl* parent) -> KControl* {
        KControl* container = MakePlain<kControlTypeEmpty>(parent);
        container->SetStateBit(1, 1, false);
        container->SetStateBit(6, 4, true);
        container->SetHelpRoot(true);
        return container;
    });
    control("static", [](KControl* parent) -> KControl* { return new KStatic(parent, kUnnamed, KTextLabel(), 0); });
    control("multilinestatic", [](KControl* parent) -> KControl* {
        return new KStatic(parent, kUnnamed, KTextLabel(), KStatic::kMultiLine);
    });
    control("label", [](KControl* parent) -> KControl* { return new KLabel(parent, kUnnamed, KTextLabel()); });
    control("button", [](KControl* parent) -> KControl* { return new KButton(parent, kUnnamed, KTextLabel()); });
    control("rotator", [](KControl* parent) -> KControl* {
        auto* rotator = new KRotator(parent, kUnnamed, nullptr, 0);
        rotator->SetControlType(kControlTypeRotator);
        rotator->SetFontIndex(4);
        return rotator;
    });
    control("knob", [](KControl* parent) -> KControl* { return new KRotator(parent, kUnnamed, nullptr, 0); });
    control("edit", [](KControl* parent) -> KControl* { return new KEditControl(parent, kUnnamed, KString(), 1); });
    control("multilineedit", [](KControl* parent) -> KControl* {
        auto* edit = new KEditControl(parent, kUnnamed, KString(), 1);
        edit->SetMultiLine(true);
        return edit;
    });
    control("repeaterbutton",
            [](KControl* parent) -> KControl* { return new KRepeaterButton(parent, kUnnamed, KTextLabel()); });
    control("checkbox", [](KControl* parent) -> KControl* {
        return new KCheckBox(parent, kUnnamed, KTextLabel(), KCheckBinding{});
    });
    control("comboedit", [](KControl* parent) -> KControl* { return new KComboEdit(parent, kUnnamed, KString(), 1); });
    control("tabset", [](KControl* parent) -> KControl* { return new KTabSet(parent, kUnnamed); });
    control("progressbar", [](KControl* parent) -> KControl* { return new KProgressBar(parent, kUnnamed, nullptr); });
    control("tracker", [](KControl* parent) -> KControl* { return new KTracker(parent, kUnnamed, nullptr, 0); });
    control("vtracker",
            [](KControl* parent) -> KControl* { return new KVerticalTracker(parent, kUnnamed, nullptr, 0); });
    control("zoomer", [](KControl* parent) -> KControl* { return new KZoomer(parent, kUnnamed, 1, 0.0, 1.0, 0, 0.0); });
    control("splitter", [](KControl* parent) -> KControl* { return new KSplitter(parent, kUnnamed); });
    control("switcher", [](KControl* parent) -> KControl* { return new KSwitcher(parent, kUnnamed, nullptr, 1, 1); });
    control("valuebutton",
            [](KControl* parent) -> KControl* { return new KValueButton(parent, kUnnamed, nullptr, 0); });
    control("directorytree", [](KControl* parent) -> KControl* { return new KDirectoryTree(parent, kUnnamed); });
    control("coloreditor", [](KControl* parent) -> KControl* { return new KColorEditor(parent, kUnnamed); });
    control("colorselectbutton", [](KControl* parent) -> KControl* {
        return new KColorSelectButton(parent, kUnnamed, KBoundValue<uint32_t>(0xFFFFFFFFu));
    });
    control("filelistbox",
            [](KControl* parent) -> KControl* { return new KFileListBox(parent, kUnnamed, false, false); });
    control("fileselector", [](KControl* parent) -> KControl* {
        return new KFileSelector(parent, kUnnamed, KString(), nullptr, KFileSelector::kCaptions);
    });
    control("vector2deditor", [](KControl* parent) -> KControl* { return new KVectorEditor(parent, kUnnamed); });
    RegisterListAndMenuElements(registry);
}
