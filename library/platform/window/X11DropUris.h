#pragma once
// The paths in a "text/uri-list" that an X drag source hands over: one URI a
// line, CR LF between them, "#" lines are comments. Only file URIs of this
// machine (no host, "localhost" or our host name) become paths; their
// percent-escapes are decoded and the UTF-8 bytes read as UTF-16. A URI that
// does not decode (a broken escape, a NUL, bytes that are not UTF-8) is
// skipped like one of another scheme.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::u16string> FilePathsOfUriList(std::string_view list);

}  // namespace platform
