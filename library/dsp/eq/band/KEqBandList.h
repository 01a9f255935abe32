#pragma once
// The owning list of an EQ's band records with the ranges their positions
// are held to, and the list stores that band copy and paste and the band
// graph's state use: every band as a child element bearing the item name.
#include <memory>
#include <vector>

#include "core/math/KLogFrequency.h"
#include "dsp/eq/KEqBand.h"

class KXmlNode;
struct KStoreContext;

struct KEqBandList {
    std::vector<std::unique_ptr<KEqBand>> bands;
    KEqVariant variant = KEqVariant::SideChain;
    double minX = kLog10Of20;
    double maxX = kLog10Of20000;
    double minY = -24.0;
    double maxY = 24.0;

    // Writing appends one itemName child per band (children already there
    // stay). Reading, after destroying the bands when clear is set, appends
    // a new band of the list's variant for every child bearing the item name
    // (ignoring case) in document order. A band that fails to read throws
    // KException and leaves the bands read before it.
    void StoreList(KXmlNode& node, const KStoreContext& context, const char* itemName, bool clear);
    // StoreList with "point" and clear; after reading every position is held
    // inside the ranges (a NaN at the lower bound).
    void StoreGraphState(KXmlNode& node, const KStoreContext& context);
};
