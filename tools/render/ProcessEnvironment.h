#pragma once
// What the render host's command line asks of its process: an environment
// variable the plug-in reads when it loads, whether the output is a terminal
// (for the progress bar), and the processor time spent (for what an open
// editor costs).
namespace render {

void SetProcessVariable(const char* name, const char* value);
bool OutputIsTerminal();
// Processor time, user and system, in milliseconds: of every thread of the
// process, and of the calling thread.
double ProcessCpuMs();
double ThreadCpuMs();

}  // namespace render
