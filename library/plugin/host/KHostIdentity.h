#pragma once
// What the framework knows about the host it runs in. The window layer's
// keyboard handling asks whether the host is Bitwig (which must not get
// keyboard input from plug-in windows).
#include "core/text/strings/KString.h"

// True once a host-facing interface has seen a host name that starts with
// "Bitwig" (ignoring case). Never cleared while the process runs.
bool HostIsBitwig();
void SetHostIsBitwig();
// Forgets the detection (process unload, tests).
void ClearHostIsBitwig();

// Whether a host name names Bitwig: it starts with the whole name "Bitwig",
// ignoring case (so an empty or shorter name never matches).
bool HostNameIsBitwig(const KString& hostName);
