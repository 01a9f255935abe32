#include "io/files/streams/KLineReader.h"

#include "core/errors/KException.h"
#include "io/streams/KStream.h"

KString LoadLine(KStream& stream) {
    KString line;
    if (!stream.ReadTextLine(line)) throw KException("Could not load a line from stream.", KException::InvalidData);
    return line;
}
