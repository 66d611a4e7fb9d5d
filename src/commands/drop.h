// Files dropped on the main window: two are compared as Open would compare
// them (the first as file A), one takes the place of file B.
#pragma once

#include "host/host.h"

// DM_DRAGOVER: one or two files are taken, anything else is not.
MRESULT dragOverMessage(MPARAM mp1);
// DM_DROP: checks the names, asks before an edited composite is given up,
// then sets the paths and compares anew.
MRESULT dropMessage(MPARAM mp1);
