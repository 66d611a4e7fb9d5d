// Saving the composite: the user names a file in the save-as dialog, and
// every composite line is written in list order with its own bytes; a line
// without a line end that another follows gets one.
#pragma once

#include "host/host.h"

// TRUE when the composite was written in full; then compositeEdited is 0.
// FALSE when the user cancelled or the save failed (the problem box has
// said why), with compositeEdited as it was.
BOOL saveComposite();
