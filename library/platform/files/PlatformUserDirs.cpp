#include "platform/files/PlatformUserDirs.h"

namespace platform {

std::string ParseUserDirsValue(const std::string& text, const std::string& variable, const std::string& home) {
    std::string result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t p = start;
        start = end + 1;
        while (p < end && (text[p] == ' ' || text[p] == '\t')) ++p;
        if (variable.empty() || end - p < variable.size() + 2 || text.compare(p, variable.size(), variable) != 0)
            continue;
        p += variable.size();
        if (text[p] != '=' || text[p + 1] != '"') continue;
        p += 2;
        std::string value;
        while (p < end && text[p] != '"') {
            if (text[p] == '\\' && p + 1 < end) ++p;
            value += text[p++];
        }
        if (value.find('\0') != std::string::npos) continue;
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        if (!value.empty() && value[0] == '/') result = value;
    }
    return result;
}

}  // namespace platform
