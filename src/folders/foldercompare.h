// Running a folder comparison: one thread walks both trees into the folder
// table while others compare the bytes of files whose sizes agree, taking
// rows in table order as they are published; when the walk is done the
// walking thread compares too. Nothing here touches a window: a receiver
// learns of new rows through the comparison's notify and reads the table.
//
//     FolderComparison* comparison;
//     createFolderComparison(&comparison, "old", "new", 0, defaultComparers());
//     if (runFolderComparison(comparison) == FOLDERS_DONE) ... read the rows
//     freeFolderComparison(comparison);
//
// A window starts one with startFolderComparison and, for a new one,
// cancels the old (it stops at its next file or block) and waits for it.
#pragma once

#include "folders/foldertable.h"

// Comparing threads beside the walker that make the most of this machine.
uint32_t defaultComparers();
// Runs the comparison on this thread (and its comparing threads) to its
// end. Returns, and leaves in result, FOLDERS_DONE, FOLDERS_CANCELLED or
// FOLDERS_FAILED; NOTICE_FINISHED is sent just before it returns.
FolderResult runFolderComparison(FolderComparison* comparison);
// Runs it on a thread of its own; returns at once.
APIRET startFolderComparison(FolderComparison* comparison);
// Asks a running comparison to stop at its next file or block; any thread.
void cancelFolderComparison(FolderComparison* comparison);
// Waits for a comparison started with startFolderComparison to end.
FolderResult waitFolderComparison(FolderComparison* comparison);
