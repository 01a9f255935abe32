#include "ProgressBar.h"

#include <algorithm>
#include <string>

namespace render {

void ProgressBar::Show(double fraction) {
    const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100.0);
    if (percent == shown_) return;
    shown_ = percent;
    constexpr int kWidth = 40;
    const int filled = percent * kWidth / 100;
    const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '.');
    std::fprintf(out_, "\r  rendering [%s] %3d%%", bar.c_str(), percent);
    std::fflush(out_);
}

void ProgressBar::Finish() {
    if (shown_ >= 0) std::fprintf(out_, "\r%*s\r", 60, "");
    std::fflush(out_);
    shown_ = -1;
}

}  // namespace render
