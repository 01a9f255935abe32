// Help, stored state and presets of the envelope graph.
#include "gui/graphs/envelope/KEnvelopeGraph.h"

bool KEnvelopeGraph::GetPresetLabel(KXmlNode& node, KString& label) { return KGraph::GetPresetLabel(node, label); }
bool KEnvelopeGraph::GetPresetLabel(KXmlNode&, KTextLabel&, KControl&) { return true; }
bool KEnvelopeGraph::SavePreset(KXmlNode&, int32_t, bool, const KString&) { return true; }
bool KEnvelopeGraph::LoadPreset(KXmlNode&) { return true; }
void KEnvelopeGraph::GetHelp(KXmlNode&) {}
void KEnvelopeGraph::WriteSubWindowHelp(KGraphEditor&, KManualWriter&) {}
bool KEnvelopeGraph::StoreState(KXmlNode&) { return true; }
void KEnvelopeGraph::LoadState(KXmlNode&) {}
void PaintEnvelopePreview(const KEnvelope&, KDrawer&, KDrawMode) {}
