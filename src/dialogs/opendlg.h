// The Open Files dialog (template 100): the user chooses file A and file B,
// each half with a name field, its current directory, the directory's files
// and its subdirectories. Ending with 1 it has written both paths; ending
// with 0 it has changed nothing. Run as
// WinDlgBox(HWND_DESKTOP, owner, OPENDLGPROC, 0, DLG_OPEN, nullptr), or with
// a pointer to two paths to start from in place of pathA and pathB.
#pragma once

#include "host/host.h"

MRESULT OPENDLGPROC(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
// The subclass procedure of both name fields: Enter acts as Open.
MRESULT MYENTRYFIELDPROC(HWND field, ULONG message, MPARAM mp1, MPARAM mp2);
// Appends '*' to directory (a path ending in '/', in a buffer of
// maxPathLength bytes) and adds its files and subdirectories, sorted, to the
// two lists; hidden entries are left out and ".." is listed except at "/".
void fillFileLists(char* directory, HWND filesList, HWND directoriesList);
// Writes into result (maxPathLength bytes) entryText itself when it starts
// with '/', else the text of label labelId followed by entryText. Returns 0,
// writing nothing, when the path would not fit.
int composePath(HWND dialog, const char* entryText, ULONG labelId, char* result);
