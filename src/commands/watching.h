// Files that change on disk while the window shows their comparison. The
// window layer watches both files and tells the client when one changed or
// disappeared; an unedited comparison is made again at once, keeping every
// view on the line it showed, while an edited composite is kept and the
// title strip says what changed until the user asks for Refresh.
#pragma once

#include "engine/worker.h"
#include "host/host.h"

// Posted by the layer: mp1 the files that changed (bit 0 file A, bit 1 file
// B), mp2 those of them that no longer exist.
constexpr ULONG WM_FILES_CHANGED = WM_USER + 2;

// New results of pathA and pathB are shown: the files are watched from now
// on (not an input read from a pipe, which cannot change), and a comparison
// that a change started returns every view to its line.
void watchComparedFiles(HWND client);
// A comparison of this level is requested: a reload takes the notes of
// changes away, as it reads the files as they are.
void comparisonRequested(WorkLevel level);
// WM_FILES_CHANGED.
MRESULT filesChangedMessage(MPARAM mp1, MPARAM mp2);
// What a view's title strip shows: the title, then a note of the files that
// changed or disappeared since the comparison shown was made.
const char* titleWithNote(const char* title);
