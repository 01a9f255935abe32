#pragma once
// The host's channel pointers laid onto the plug-in's bus tables. A VST 2
// host passes one flat array per direction; the plug-in reads Stride slots
// per bus of which the first Channels are used. The tables are the
// adapter's own (on the stack of the block), so the interface may rewrite
// their null slots without touching the host's arrays, and a host array
// shorter than the plug-in's layout is never read past its end.
#include <cstdint>

// Bus by bus: when the host pointer at the running index k is null or k is
// not below hostTotal, the bus gets stride nulls and k advances by channels;
// otherwise the bus takes channels pointers, each from min(k, hostTotal - 1)
// with k one past the index used, and its remaining slots repeat the last
// pointer taken. table has buses x stride slots. A null host array gives
// null slots throughout.
void MapHostChannels(float* const* host, int32_t hostTotal, int32_t buses, int32_t channels, int32_t stride,
                     float** table);
