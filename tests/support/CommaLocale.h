#pragma once
// Switches the process's C locale to one with a comma decimal separator for
// the lifetime of the object, creating it with localedef in a temporary
// folder when the system has none installed. Active() is false when no such
// locale can be had; tests then skip.
#include <unistd.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

class CommaLocale {
public:
    CommaLocale() {
        const char* old = std::setlocale(LC_ALL, nullptr);
        saved_ = old ? old : "C";
        if (TrySet()) return;
        // A locale made once is kept in a fixed folder and reused by later runs.
        const char* tmp = std::getenv("TMPDIR");
        std::string base =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/vexholt-locale-" + std::to_string(static_cast<long>(getuid()));
        setenv("LOCPATH", base.c_str(), 1);
        if (TrySet()) return;
        std::string dir = base + "-XXXXXX";
        if (!mkdtemp(dir.data())) return;
        std::string cmd = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
        // localedef may warn with a non-zero status and still write the
        // locale; trying it tells.
        (void)std::system(cmd.c_str());
        if (std::rename(dir.c_str(), base.c_str()) != 0) setenv("LOCPATH", dir.c_str(), 1);
        TrySet();
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return active_; }

private:
    bool TrySet() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name)) {
                const std::lconv* lc = std::localeconv();
                if (lc && lc->decimal_point && lc->decimal_point[0] == ',') {
                    active_ = true;
                    return true;
                }
            }
        }
        std::setlocale(LC_ALL, saved_.c_str());
        return false;
    }

    std::string saved_;
    bool active_ = false;
};

}  // namespace testsupport
