#pragma once
// The busy cursor across the whole GUI during long operations (writing the
// manual, dumping the control structure): while it is forced, every window
// shows it instead of the cursor its controls ask for. The two calls do not
// nest: the first EndBusyCursor ends it whatever number of BeginBusyCursor
// calls came before. GUI thread only; nothing without a GUI module.
void BeginBusyCursor();
void EndBusyCursor();
