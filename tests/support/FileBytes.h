#pragma once
// A whole file's bytes (empty when it cannot be read), read in large
// pieces: the libraries the tests look into are tens of megabytes in the
// sanitizer builds, and a character at a time through the stream's iterator
// took most of a test's time there.
#include <cstddef>
#include <fstream>
#include <string>

namespace testsupport {

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    char piece[1 << 16];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) bytes.append(piece, static_cast<std::size_t>(in.gcount()));
    return bytes;
}

}  // namespace testsupport
