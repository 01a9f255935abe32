// Mouse, wheel and key editing of the envelope graph, its cursor and its menu.
#include "gui/graphs/envelope/KEnvelopeGraph.h"

int32_t KEnvelopeGraph::OnMouse(KGraphEditor&, KInputEvent&) { return 0; }
int32_t KEnvelopeGraph::GetCursor(KGraphEditor&, KPoint, KCursorImage*&) { return -1; }
void KEnvelopeGraph::ShowMenu(KGraphEditor&, KPoint, std::vector<KEnvelopePoint*>&, bool) {}
