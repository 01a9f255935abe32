#pragma once
// The colour editor's preset buttons: the preset bar (Presets, Previous,
// Next, Random) and the Copy and Paste buttons on the editor's own preset
// manager. The colour editor lives in the window layer below this one and
// reaches them through its hook; a program that makes preset buttons at
// all has it installed when it starts, and may call this itself as well.
void InstallColorEditorPresets();
