#pragma once
// A one-line progress bar for a terminal: redrawn in place, only when the
// shown percentage changes.
#include <cstdio>

namespace render {

class ProgressBar {
public:
    explicit ProgressBar(std::FILE* out) : out_(out) {}
    void Show(double fraction);
    void Finish();

private:
    std::FILE* out_;
    int shown_ = -1;
};

}  // namespace render
