// Point insertion, deletion, freehand drawing and erasing.
#include "gui/graphs/envelope/KEnvelopeGraph.h"

void KEnvelopeGraph::InsertPoint(KGraphEditor&, int32_t, int32_t, int32_t, int32_t, bool) {}
int32_t KEnvelopeGraph::DeletePointAt(KGraphEditor&, int32_t, int32_t, int32_t) { return 0; }
void KEnvelopeGraph::DrawPoints(KGraphEditor&, int32_t, int32_t, int32_t, int32_t) {}
void KEnvelopeGraph::ErasePoints(KGraphEditor&, int32_t, int32_t, int32_t, int32_t) {}
