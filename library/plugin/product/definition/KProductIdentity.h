#pragma once
// The product's fixed identity texts: its version (what the VST 3 factory
// reports and the settings menu shows), the maker's web site and support
// address (the editor's links, the version check).
inline constexpr const char* kVexholtVersion = "2.9";
inline constexpr const char* kTarnwickUrl = "https://www.tarnwick.com";
inline constexpr const char* kTarnwickEmail = "support@tarnwick.com";
