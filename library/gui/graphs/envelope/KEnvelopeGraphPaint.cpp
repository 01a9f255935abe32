// Painting of the envelope graph.
#include "gui/graphs/envelope/KEnvelopeGraph.h"

void KEnvelopeGraph::Paint(KGraphEditor&, KDrawer&) {}
