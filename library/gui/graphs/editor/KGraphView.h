#pragma once
// KGraphView: the view of a graph editor as a display keeps it in its
// settings and binds it to its editor (KGraphEditor::BindViewRange): the visible
// part of the data area as relative positions (x start, x end, y start,
// y end) and the zoom locks of the two axes.
//
// Store writes only what differs from the whole unlocked view, and a node
// left without attributes is removed again, so defaults leave no trace.
// Reading is outside input: the starts are kept below 1 and each end at
// least 1e-10 above its start and at most 1.
#include "core/text/strings/KString.h"

#include <cstdint>

class KXmlNode;
struct KStoreContext;

struct KGraphView {
    double MinX = 0.0;
    double MaxX = 1.0;
    double MinY = 0.0;
    double MaxY = 1.0;
    uint8_t LX = 0;
    uint8_t LY = 0;

    // Writes into or reads from the sub-item `name` of node, by the context's flag.
    void Store(KXmlNode& node, const KStoreContext& context, const KString& name);
};
