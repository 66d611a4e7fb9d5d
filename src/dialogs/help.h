// The program's help instance: help table 1 of its own resources, the help
// window's title and the help library duv.hlp. Every Help button, help key
// and help menu item talks to it.
#pragma once

#include "host/host.h"

// The help instance's handle, or 0 when the help manager cannot make one.
HWND createHelpInstance();
