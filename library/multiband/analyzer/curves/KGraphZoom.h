#pragma once
// KGraphZoom: the zoom window of a graph view as fractions of its full range
// on both axes (0 to 1) with two flags, and its store in a child element.
#include <cstdint>

class KXmlNode;
class KStringBase;
struct KStoreContext;

struct KGraphZoom {
    double minX = 0.0;
    double maxX = 1.0;
    double minY = 0.0;
    double maxY = 1.0;
    bool lx = false;
    bool ly = false;

    // Opens (or creates) the child of that name and writes into it or reads
    // from it; the child is removed when it stays empty. Read values are
    // limited to a window of at least 1e-10 inside 0..1.
    void Store(KXmlNode& parent, const KStoreContext& context, const KStringBase& name);

    bool operator==(const KGraphZoom&) const = default;
};
