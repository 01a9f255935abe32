// The graph editor's help texts, the documentation of its graphs'
// sub-windows, its stored window state (one "graph<i>" sub-item per graph)
// and the view record's Store.
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/editor/KGraphView.h"
#include "gui/manual/KManualWriter.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kHelpItems[] = {
    "<control>Zoomers</control> below and on the right control the zoom amount and position of the view.",
    "<control>Mouse wheel</control> zooms in or out. Hold <control>Shift</control> to move the view horizontally "
    "instead, without zooming. Hold <control>Ctrl</control> to move the view vertically instead, without zooming. "
    "Alternatively you can zoom in using <control>Alt + right button double click</control> and out using "
    "<control>Alt + left button double click</control>. You can also use keyboard <control>numbers 0 to 9</control> "
    "to quickly set the zoom level.",
    "<control>Drag a rectangle using the left mouse button while holding Alt</control> zooms into the selected "
    "rectangle if possible.",
    "<control>Drag using the left mouse button while holding Alt and Ctrl</control> to scroll the view. This is not "
    "possible when zoomed all the way out as there is nothing to scroll.",
};

void SetHelpText(KXmlNode& node, const char* name, const KString& text) {
    KVariant value;
    value.SetText(text);
    node.SetAttribute(KXmlName(KString::FromLatin1(name)), value);
}

void AddHelpItem(KXmlNode& node, const char* text) {
    KXmlNode* item = node.AddSubItem(KString("controlitem"));
    item->Value().SetText(KString::FromUtf8(text));
}

KString HelpAttribute(KXmlNode& node, const char* name) {
    KString text;
    return node.GetAttributeText(text, KXmlName(KString::FromLatin1(name)), KString());
}

KString GraphItemName(int32_t index) { return KString("graph") + KString::FromInteger(index); }

}  // namespace

void KGraphEditor::WriteHelpInfo(KXmlNode& node) {
    KControl::WriteHelpInfo(node);
    SetHelpText(node, "controlname", KString("Graph editor"));
    SetHelpText(node, "control", KString("Graph editor will show and edit one or more graphs."));
    const bool zoomX = (displayFlags & kZoomX) != 0, zoomY = (displayFlags & kZoomY) != 0;
    if (zoomX || zoomY) AddHelpItem(node, kHelpItems[0]);
    if (zoomX && zoomY)
        for (int32_t i = 1; i < 4; ++i) AddHelpItem(node, kHelpItems[i]);

    KString collected;
    for (KGraph* graph : graphs_) {
        if (!graph->IsVisible()) continue;
        KXmlNode help(KString("help"));
        graph->GetHelp(help);
        const KString name = HelpAttribute(help, "controlname");
        if (name.IsEmpty()) continue;
        collected += KString("<header1>") + name + KString("</header1>");
        collected += HelpAttribute(help, "control");
        for (KXmlNode* item = help.GetFirstChild(); item; item = item->GetNextSibling())
            if (item->GetName() == "controlitem")
                collected += KString("<li>") + item->Value().GetString() + KString("</li>");
    }
    if (!collected.IsEmpty()) SetHelpText(node, "info", HelpAttribute(node, "info") + collected);
}

bool KGraphEditor::WriteSubWindowHelp(KManualWriter& writer) {
    if (GetDocumentationMode() != 2) {
        ++writer.depth;
        for (size_t i = 0; i < graphs_.size(); ++i) graphs_[i]->WriteSubWindowHelp(*this, writer);
        --writer.depth;
    }
    return KGraphEditorBase::WriteSubWindowHelp(writer);
}

bool KGraphEditor::SaveWindowState(KXmlNode& node) {
    bool written = KControl::SaveWindowState(node);
    for (size_t i = 0; i < graphs_.size(); ++i) {
        KXmlNode* item = node.GetOrAddSubItem(GraphItemName(static_cast<int32_t>(i)));
        if (graphs_[i]->StoreState(*item)) written = true;
    }
    return written;
}

void KGraphEditor::LoadWindowState(KXmlNode& node) {
    KControl::LoadWindowState(node);
    for (size_t i = 0; i < graphs_.size(); ++i)
        if (KXmlNode* item = node.FindSubItem(GraphItemName(static_cast<int32_t>(i)))) graphs_[i]->LoadState(*item);
    SyncViewFromZoomers();
}

// ---- the view record

void KGraphView::Store(KXmlNode& parent, const KStoreContext& context, const KString& name) {
    KXmlNode* node = parent.GetOrAddSubItem(name);
    constexpr double kLargestStart = 0.9999999999;
    auto storeStart = [&](const char* key, double& start) {
        if (context.IsStoring()) {
            if (std::fabs(start) >= 1e-10) {
                KVariant value;
                value.SetDouble(start);
                node->SetAttribute(KXmlName(KString::FromLatin1(key)), value);
            }
        } else {
            start = node->HasAttribute(KXmlName(KString::FromLatin1(key))) ? node->GetAttribute().GetDouble() : 0.0;
        }
        // NaN from a broken chunk counts as the start of the range.
        if (!(start <= kLargestStart)) start = std::isnan(start) ? 0.0 : kLargestStart;
    };
    auto storeEnd = [&](const char* key, double& end, double start) {
        if (context.IsStoring()) {
            if (std::fabs(end - 1.0) >= 1e-10) {
                KVariant value;
                value.SetDouble(end);
                node->SetAttribute(KXmlName(KString::FromLatin1(key)), value);
            }
        } else if (node->HasAttribute(KXmlName(KString::FromLatin1(key)))) {
            const double read = node->GetAttribute().GetDouble();
            end = std::max(std::isnan(read) ? 1.0 : std::min(read, 1.0), start + 1e-10);
        } else {
            end = 1.0;
        }
    };
    auto storeLock = [&](const char* key, uint8_t& lock) {
        if (context.IsStoring()) {
            if (lock != 0) {
                KVariant value;
                value.SetInt8(static_cast<int8_t>(lock));
                node->SetAttribute(KXmlName(KString::FromLatin1(key)), value);
            }
        } else {
            lock = node->HasAttribute(KXmlName(KString::FromLatin1(key)))
                       ? (node->GetAttribute().GetBool() != 0 ? 1 : 0)
                       : 0;
        }
    };
    storeStart("MinX", MinX);
    storeEnd("MaxX", MaxX, MinX);
    storeStart("MinY", MinY);
    storeEnd("MaxY", MaxY, MinY);
    storeLock("LX", LX);
    storeLock("LY", LY);
    if (node->Attributes().Count() == 0 && node->GetChildCount() == 0) node->Delete();
}
