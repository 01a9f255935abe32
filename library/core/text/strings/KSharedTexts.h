#pragma once
// Texts kept once per process. Every instance of the plug-in names its host
// rows alike ("Follower 1 - Attack" in each), so the copies are kept once and
// shared read-only: equal texts give the same pointer, valid until the
// process ends (the set only grows, by the distinct texts ever asked for).
#include <string_view>

namespace KSharedTexts {

// The kept copy of text (terminated); any thread.
const char* Share(std::string_view text);

}  // namespace KSharedTexts
