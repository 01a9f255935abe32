#pragma once
// The two XML configuration files that outlive a plug-in instance:
// "KPluginConfiguration.xml" in the vendor's per-user data folder (shared by
// every plug-in of the vendor; its root's attributes are the process-wide
// options) and "GlobalConfiguration.xml" in the product's per-user data folder
// (the vendor folder joined with the plug-in's creation-context name; "GUI" is
// the editor layout in use). Reading never fails: a missing or damaged file
// gives an empty tree named "Configuration", so every reader takes its
// defaults. Loading goes through KXmlNode::LoadFile (every stored form, the
// decompression cap); nothing is copied from the shared data folder.
class KAudioPluginBase;
class KXmlNode;

// Fills the caller's empty tree from "KPluginConfiguration.xml".
void LoadPluginConfiguration(KXmlNode& tree);
// Fills the caller's empty tree from the plug-in's "GlobalConfiguration.xml".
void LoadGlobalConfiguration(const KAudioPluginBase& plugin, KXmlNode& tree);
// Writes the tree as the plug-in's "GlobalConfiguration.xml" (compressed
// KBX, through a temporary file): the root is named "Configuration" and every
// "BandPluginDefaultSettings" child is dropped first. Errors go to the caller.
void SaveGlobalConfiguration(const KAudioPluginBase& plugin, KXmlNode& tree);
