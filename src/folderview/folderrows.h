// Which rows of the folder table the list shows, and the text of each.
// The table grows while its comparison runs; shownRows is built anew from
// it whenever the window learns of new or settled rows. A folder whose
// contents all agree starts closed, any other folder open; the user flips a
// folder with Enter, a double-click, + or -. Identical rows (a closed
// identical folder with them) are left out unless showIdenticalRows is set.
#pragma once

#include "folders/foldertable.h"

#include <cstdint>
#include <vector>

// Set: rows whose sides agree are listed too. Kept in the profile.
extern bool showIdenticalRows;
// Table rows in the order the list shows them.
extern std::vector<uint32_t> shownRows;

// Forgets every folder the user opened or closed (a new comparison).
void forgetFolderToggles();
// Builds shownRows from the rows the comparison has published.
void gatherShownRows(const FolderComparison* comparison);
// Whether a row is a folder on at least one side, and whether the list
// shows what it holds.
bool isFolderRow(const FolderRow* row);
bool folderOpen(const FolderComparison* comparison, uint32_t row);
// Opens a closed folder or closes an open one.
void toggleFolder(const FolderComparison* comparison, uint32_t row);
// The index in shownRows of the row, or of the first shown row after it
// when it is not shown (the last one when none follows); 0 when none is shown.
uint32_t shownIndexOf(uint32_t row);
// Whether the row differs (or could not be read): what F7 stops at.
bool rowDiffers(const FolderRow* row);

// Column widths of a row's text: its name (indented by depth), state,
// and per side the size and modification time.
constexpr uint32_t stateColumns = 11;
constexpr uint32_t sizeColumns = 10;
constexpr uint32_t timeColumns = 16;
// Everything right of the name.
constexpr uint32_t detailColumns = 2 + stateColumns + 2 * (1 + sizeColumns + 1 + timeColumns);
// The name column never gets narrower than this.
constexpr uint32_t narrowestName = 24;

// The text of a row, at most limit bytes, into text; returns its length.
// nameWidth is the name column's width in cells.
uint32_t rowText(const FolderRow* row, FolderState state, bool open, uint32_t nameWidth, char* text,
                 uint32_t limit);
// The header over the columns, in the same layout.
uint32_t headerText(uint32_t nameWidth, char* text, uint32_t limit);
// The word a state shows in the list.
const char* stateWord(FolderState state);
