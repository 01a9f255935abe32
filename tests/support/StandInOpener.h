#pragma once
// A stand-in for the desktop's opener: an "xdg-open" script first on PATH
// that writes each argument it gets on a line of its own into a record file,
// so tests see what a link or folder opening hands to the desktop. PATH is
// restored afterwards.
#include "support/TempFolder.h"

#include <sys/stat.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

class StandInOpener {
public:
    StandInOpener() {
        folder_.WriteFile("xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                          folder_.Path("record.tmp") + "\"\nmv \"" + folder_.Path("record.tmp") +
                                          "\" \"" + folder_.Path("record") + "\"\nexit 0\n");
        chmod(folder_.Path("xdg-open").c_str(), 0755);
        const char* path = std::getenv("PATH");
        previous_ = path ? path : "";
        setenv("PATH", (folder_.Path() + ":" + previous_).c_str(), 1);
    }
    ~StandInOpener() { setenv("PATH", previous_.c_str(), 1); }

    // The arguments of the last start, waiting for a start that did not wait.
    std::string Record() {
        for (int i = 0; i < 500 && !folder_.Has("record"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string text = folder_.ReadFile("record");
        std::remove(folder_.Path("record").c_str());
        return text;
    }
    bool Started() const { return folder_.Has("record"); }

private:
    TempFolder folder_;
    std::string previous_;
};
