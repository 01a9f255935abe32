#pragma once
// The two XML configuration files that outlive a plug-in instance:
// "KPluginConfiguration.xml" in the vendor's per-user data folder (shared by
// every plug-in of the vendor; its root's attributes are the process-wide
// options) and "GlobalConfiguration.xml" in the product's per-user data folder
// (the vendor folder joined with the plug-in's creation-context name; "GUI" is
// the editor layout in use). Reading never fails: a missing or damaged file
// gives an empty tree named "Configuration", so every reader takes its
// defaults. Both are read while a plug-in is created, where a host (or its
// plug-in scan) waits: only a regular file is opened, without blocking, of at
// most kConfigurationFileLimit bytes inflating to at most
// kConfigurationInflateLimit; anything else reads as missing. Every stored
// form KXmlNode::Load knows is read; nothing is copied from the shared data
// folder.
#include "core/text/strings/KString.h"

#include <cstdint>

class KXmlNode;

// A real configuration holds a few options and an editor layout: a few KiB.
inline constexpr std::int64_t kConfigurationFileLimit = std::int64_t{1} << 20;
inline constexpr std::int64_t kConfigurationInflateLimit = std::int64_t{1} << 20;

// Fills the caller's empty tree from "KPluginConfiguration.xml".
void LoadPluginConfiguration(KXmlNode& tree);
// Fills the caller's empty tree from the product's "GlobalConfiguration.xml";
// productName is the name of the plug-in tree's creation context (empty: the
// vendor folder itself).
void LoadGlobalConfiguration(const KString& productName, KXmlNode& tree);
// Writes the tree as the product's "GlobalConfiguration.xml" (compressed
// KBX, through a temporary file): the root is named "Configuration" and every
// "BandPluginDefaultSettings" child is dropped first. Errors go to the caller.
void SaveGlobalConfiguration(const KString& productName, KXmlNode& tree);
