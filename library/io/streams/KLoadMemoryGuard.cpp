#include "io/streams/KLoadMemoryGuard.h"

#include "core/errors/KException.h"

void ThrowLoadOutOfMemory() { throw KException("Not enough memory to load the data.", KException::InvalidData); }
