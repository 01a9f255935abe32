#pragma once
// The storage of the framework's per-thread variables. A plug-in library is
// loaded into a running host, and a per-thread variable of the usual model
// for such libraries gets its block from the loader on a thread's first
// touch, through malloc: on a host's worker thread that has not run the
// plug-in before, that is inside its first audio block. The initial-exec
// model places them in the static block every thread is made with; the
// loader keeps room there for libraries loaded later, and these take a few
// dozen bytes of it.
// Windows keeps every module's per-thread block in the thread's own table,
// made by the loader with the thread, and has no such model to choose.
#if defined(_WIN32)
#define VEXHOLT_THREAD_LOCAL thread_local
#else
#define VEXHOLT_THREAD_LOCAL thread_local __attribute__((tls_model("initial-exec")))
#endif
