// The folder list: the client window shows the comparison of two folders,
// one row per path, while the comparison runs on threads of its own. Its
// rows open a pair of files in the comparison views (the File A, File B and
// Composite the window shows for any two files), and the Folder list item
// comes back to the list at the row the pair was opened from. While the
// list shows, the client window hands every message to folderListMessage
// first.
#pragma once

#include "folders/foldertable.h"
#include "host/host.h"

// Posted by the comparison's threads: mp1 the comparison's number, mp2 a FolderNotice.
constexpr ULONG WM_FOLDER_ROWS = WM_USER + 3;

// The comparison the list shows; null when the window compares two files only.
extern FolderComparison* folderComparison;
// 1 while the client window shows the list rather than a view of a pair.
extern int32_t folderListShown;
// What opens the comparison worker before the first pair is requested: a
// start with two folders has none running. Null when one runs already.
extern BOOL (*startWorkerOnce)();

// Starts comparing the folders pathA and pathB (both ending in '/') and
// shows the list; a comparison still running is cancelled and waited for
// first. FALSE when it could not be started (the problem is shown).
BOOL startFolderList(HWND client);
// Stops and frees the comparison (the window is closing).
void endFolderList();
// Shows the list again at the row last left, or, from the list, the pair
// opened from it.
void toggleFolderList(HWND client);
// A message for the client window: TRUE with *result when the list took it.
BOOL folderListMessage(HWND client, ULONG message, MPARAM mp1, MPARAM mp2, MRESULT* result);
// F7 (direction 1) or Shift+F7 (-1) found no difference that way in a pair
// opened from the list: the first time it beeps, a second time at the same
// place it opens the next (previous) file that differs.
void pastLastDifference(HWND client, int32_t direction);
// Whether pathA and pathB both name folders (as the Open Files dialog
// leaves them when both file names are left empty).
bool pathsAreFolders();
// The Open Files dialog chose pathA and pathB: two folders start a new
// list (TRUE); two files end the list, for the caller to compare them (FALSE).
BOOL openChosenPaths(HWND client);
// Whether option changes wait for a pair: the list shows and no pair was
// ever compared, so there is nothing to compare again.
bool noPairToCompare();
