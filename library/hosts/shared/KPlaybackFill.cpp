// The playback fill's steps are in line in its header; this unit builds the
// header on its own, so that it keeps naming everything it uses.
#include "hosts/shared/KPlaybackFill.h"
