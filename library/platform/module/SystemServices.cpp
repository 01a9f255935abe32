#include "platform/module/SystemServices.h"

// Linux has no socket library to start and no component runtime: each step
// is empty, and only the counts around it change.
namespace platform::system_steps {

int StartSockets(uint16_t) { return 0; }
void StopSockets() {}
void StartComponents() {}
void StopComponents() {}

}  // namespace platform::system_steps
