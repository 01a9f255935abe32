#pragma once
// The editor's links to its maker: the documentation (the definition's
// "wwwhelp", else its "www") and a mail to support (the definition's
// "email", else the maker's support address, with the plug-in's name as the
// subject). Both open through the desktop's opener with the link as one
// argument; an empty address opens nothing and an opener that cannot start
// is not reported (KFile::ExecuteWWW, KFile::ExecuteMail).
#include "core/text/strings/KString.h"

class CustomPlugin;

KString GetHelpAddress(CustomPlugin& plugin);
KString GetSupportAddress(CustomPlugin& plugin);
void OpenHelpLink(CustomPlugin& plugin);
void OpenSupportMail(CustomPlugin& plugin);
