#pragma once
// The AAX adapter's channel tables: the plug-in's bus-major tables (stride
// slots per bus, every slot null unless the host's array really holds that
// channel) filled from the host's pointer arrays. The host's input array
// holds the main input's channels and, from the side-chain index on, one
// side-chain channel; its output array holds the main output's channels,
// then two channels per auxiliary output stem. Nothing is read past those.
#include <cstdint>

// table: buses x stride slots (buses at most 2). Null host arrays, a null or
// negative side-chain index leave their slots null.
void MapAaxInputs(float* const* host, const int32_t* sideChainIndex, int32_t channels, int32_t buses, int32_t stride,
                  float** table);

// table: buses x stride slots; bus 0 from the main output, bus b >= 1 from
// auxiliary stem b.
void MapAaxOutputs(float* const* host, int32_t channels, int32_t buses, int32_t stride, float** table);
