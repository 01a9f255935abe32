#pragma once
// The menu a control's help opens (right click or the help key over a
// control with help): the menus install it, so the control base needs no
// menu header. Without one installed nothing opens.
class KControl;

using KHelpMenuOpener = void (*)(KControl* control);
void SetHelpMenuOpener(KHelpMenuOpener opener);
KHelpMenuOpener GetHelpMenuOpener();
