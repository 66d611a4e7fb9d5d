// Writing a finished comparison to an open file, in the two forms of
// duv-compose: the composite as the viewer saves it, or one descriptive line
// per composite line. Both read the LineTable of the last completed job.
#pragma once

#include "host/base/base.h"

// Every composite line in list order with its own bytes, as the viewer
// saves them: a line without a line end that another follows gets one.
// Returns 0, or the errno of the write that failed.
int writeComposite(HFILE file);
// Per composite line: "A" or "B", its number in its file, lineColour,
// lineBackground and its partner's number in the other file (0 for none),
// then a TAB, its bytes without the LF, and an LF. With changes, two more
// fields before the TAB: the number of the line a changed line is paired
// with in the other file (0 for none) and its changed characters as column
// ranges "FIRST-LAST,..." counted in characters from 1 ("-" for none).
// Returns 0 or an errno.
int writeAnnotated(HFILE file, bool changes);
