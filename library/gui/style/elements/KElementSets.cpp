#include "gui/style/elements/KElementSets.h"

#include "gui/style/KStyle.h"

void ClearStateImageSet(KStateImageSet& set) {
    for (KStateImage& image : set.images) {
        image.entries.Clear(false, true);
        image.present = 0;
    }
    set.borderX = 0;
    set.borderY = 0;
    set.contentOffsetX = 0;
    set.contentOffsetY = 0;
    set.defLayoutBorderX = 0;
    set.defLayoutBorderY = 0;
    set.invertClicked = 0;
}

void WidenValueButton(KStateImageSet& set, const KStyle& style) {
    KStateImage& normal = set.images[kStateNormal];
    if (normal.entries.Count() > 0) {
        int32_t& minw = normal.entries[0]->layout.minw;
        if (minw <= 60) minw = style.ToPixelsX(60);
    }
    if (normal.rectangle.width <= 60) normal.rectangle.width = style.ToPixelsX(60);
}
