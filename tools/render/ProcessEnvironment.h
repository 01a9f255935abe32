#pragma once
// The two things the render host's command line asks of its process: an
// environment variable the plug-in reads when it loads, and whether the
// output is a terminal (for the progress bar).
namespace render {

void SetProcessVariable(const char* name, const char* value);
bool OutputIsTerminal();

}  // namespace render
