#include "platform/files/PlatformMounts.h"

#include "platform/files/PlatformCheckedOpen.h"

#include <algorithm>
#include <sstream>

namespace platform {

namespace {

std::string DecodeEscapes(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            const char a = text[i + 1], b = text[i + 2], c = text[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

bool IsListedType(const std::string& device, const std::string& type) {
    if (device.rfind("/dev/", 0) == 0) return true;
    static const char* const kNetwork[] = {"nfs", "nfs4", "cifs", "smbfs", "sshfs", "9p", "virtiofs"};
    for (const char* name : kNetwork)
        if (type == name) return true;
    return type.rfind("fuse.", 0) == 0 && type != "fuse.portal" && type != "fuse.gvfsd-fuse";
}

}  // namespace

bool ParseMountLine(const std::string& line, std::string& mountPoint) {
    std::istringstream in(line);
    std::string device, point, type;
    if (!(in >> device >> point >> type)) return false;
    if (!IsListedType(device, type)) return false;
    mountPoint = DecodeEscapes(point);
    return !mountPoint.empty() && mountPoint[0] == '/' && mountPoint.find('\0') == std::string::npos;
}

std::vector<std::string> ListMountPoints(const char* table) {
    std::vector<std::string> points{"/"};
    // The kernel's table gives its size as 0: it is read to the cap, through
    // the checked open, so a FIFO or device given in its place is refused.
    std::string text;
    if (!ReadCheckedFile(table, kMountTableLimit, text)) return points;
    std::istringstream in(text);
    std::string line;
    // A table is a few hundred lines; a runaway one is cut off.
    for (int lines = 0; lines < 100000 && std::getline(in, line); ++lines) {
        std::string point;
        if (ParseMountLine(line, point) && std::find(points.begin(), points.end(), point) == points.end())
            points.push_back(point);
    }
    return points;
}

}  // namespace platform
