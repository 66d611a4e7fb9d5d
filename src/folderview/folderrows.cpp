// The rows the folder list shows and how each one reads. A row's text is
// its name, indented two cells a level, with a folder's open (-) or closed
// (+) mark before it and a '/' after it, then its state word and each
// side's size and modification time; an unreadable side shows its reason
// in place of them. Names may hold any bytes: they are measured in display
// cells as the window layer counts them, so the columns stay aligned.
#include "folderview/folderrows.h"

#include "host/host.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>

bool showIdenticalRows;
std::vector<uint32_t> shownRows;

namespace {

// Per table row: 1 when the user flipped the folder from how it starts.
std::vector<uint8_t> folderToggled;

constexpr const char* stateWords[STATE_COUNT] = {"comparing", "same",        "changed",   "only in A",
                                                 "only in B", "file/folder", "unreadable"};
constexpr uint32_t indentCells = 2;
constexpr unsigned char firstMultiByte = 0x80;
constexpr LONG longestSequence = 4;

// A row under construction, cut at its limit.
struct Line {
    char* text;
    uint32_t limit;
    uint32_t length;
    uint32_t cells;
};

// Adds whole characters of bytes while they fit the limit and maxCells.
void addBytes(Line* line, const char* bytes, uint32_t count, uint32_t maxCells = UINT32_MAX)
{
    for (uint32_t k = 0; k < count;) {
        LONG cells = 1;
        LONG taken = 1;
        if (static_cast<unsigned char>(bytes[k]) >= firstMultiByte)
            taken = hostCharacterCells(bytes + k, LONG(std::min<uint32_t>(count - k, longestSequence)), &cells);
        if (taken < 1)
            taken = 1;
        if (line->length + uint32_t(taken) > line->limit || line->cells + uint32_t(cells) > maxCells)
            return;
        std::memcpy(line->text + line->length, bytes + k, size_t(taken));
        line->length += uint32_t(taken);
        line->cells += uint32_t(cells);
        k += uint32_t(taken);
    }
}

void addText(Line* line, const char* text, uint32_t maxCells = UINT32_MAX)
{
    addBytes(line, text, uint32_t(std::strlen(text)), maxCells);
}

void padTo(Line* line, uint32_t cells)
{
    while (line->cells < cells && line->length < line->limit) {
        line->text[line->length++] = ' ';
        ++line->cells;
    }
}

// Text in a column of width cells starting at the line's end, cut to fit;
// right-aligned numbers are padded first.
void addColumn(Line* line, const char* text, uint32_t width, bool right)
{
    const uint32_t start = line->cells;
    const auto length = uint32_t(std::strlen(text));
    if (right && length < width)
        padTo(line, start + width - length);
    addBytes(line, text, length, start + width);
    padTo(line, start + width);
}

void sideColumns(Line* line, const FolderRow* row, int side, FolderState state)
{
    const FolderSide& s = row->side[side];
    char size[24] = "";
    char time[24] = "";
    padTo(line, line->cells + 1);
    if (state == STATE_UNREADABLE && s.reason != 0) {
        addColumn(line, folderReasonText(s.reason), sizeColumns + 1 + timeColumns, false);
        return;
    }
    if (s.kind == KIND_FILE || s.kind == KIND_LINK)
        std::snprintf(size, sizeof size, "%" PRId64, s.size);
    if (s.kind != KIND_NONE && s.modified != 0) {
        const time_t seconds = time_t(s.modified / 1000000000);
        struct tm local {};
        if (localtime_r(&seconds, &local) != nullptr)
            std::strftime(time, sizeof time, "%Y-%m-%d %H:%M", &local);
    }
    addColumn(line, size, sizeColumns, true);
    padTo(line, line->cells + 1);
    addColumn(line, time, timeColumns, false);
}

} // namespace

const char* stateWord(FolderState state)
{
    return state < STATE_COUNT ? stateWords[state] : "";
}

bool isFolderRow(const FolderRow* row)
{
    return row->side[0].kind == KIND_FOLDER || row->side[1].kind == KIND_FOLDER;
}

bool rowDiffers(const FolderRow* row)
{
    const auto state = FolderState(row->state.load(std::memory_order_acquire));
    return state != STATE_SAME && state != STATE_PENDING && !isFolderRow(row);
}

void forgetFolderToggles()
{
    folderToggled.clear();
    shownRows.clear();
}

bool folderOpen(const FolderComparison* comparison, uint32_t row)
{
    const FolderRow* folder = folderRow(comparison, row);
    const bool agrees = folder->state.load(std::memory_order_acquire) == STATE_SAME;
    const bool toggled = row < folderToggled.size() && folderToggled[row] != 0;
    return agrees == toggled;
}

void toggleFolder(const FolderComparison* comparison, uint32_t row)
{
    if (row >= comparison->rowCount.load(std::memory_order_acquire))
        return;
    if (folderToggled.size() <= row)
        folderToggled.resize(row + 1, 0);
    folderToggled[row] ^= 1;
}

void gatherShownRows(const FolderComparison* comparison)
{
    shownRows.clear();
    const uint32_t count = comparison->rowCount.load(std::memory_order_acquire);
    for (uint32_t r = 0; r < count;) {
        const FolderRow* row = folderRow(comparison, r);
        const auto state = FolderState(row->state.load(std::memory_order_acquire));
        const bool folder = isFolderRow(row);
        // A folder still being listed holds every row published after it.
        const uint32_t end = folder ? std::min(row->end.load(std::memory_order_acquire), count) : r + 1;
        const uint32_t after = end == 0 ? count : end;
        if (state == STATE_SAME && !showIdenticalRows) {
            r = std::max(after, r + 1);
            continue;
        }
        shownRows.push_back(r);
        r = folder && !folderOpen(comparison, r) ? std::max(after, r + 1) : r + 1;
    }
}

uint32_t shownIndexOf(uint32_t row)
{
    if (shownRows.empty())
        return 0;
    const auto at = std::lower_bound(shownRows.begin(), shownRows.end(), row);
    if (at == shownRows.end())
        return uint32_t(shownRows.size() - 1);
    return uint32_t(at - shownRows.begin());
}

namespace {

// The name part of a row: indent, open or closed mark, name, '/' for a folder.
void addName(Line* line, const FolderRow* row, bool open, uint32_t maxCells)
{
    padTo(line, std::min<uint32_t>(row->depth * indentCells, maxCells));
    const bool folder = isFolderRow(row);
    addText(line, folder ? (open ? "- " : "+ ") : "  ", maxCells);
    addText(line, row->path + row->nameOffset, maxCells);
    if (folder)
        addText(line, "/", maxCells);
}

} // namespace

uint32_t rowText(const FolderRow* row, FolderState state, bool open, uint32_t nameWidth, char* text,
                 uint32_t limit)
{
    Line line{text, limit, 0, 0};
    addName(&line, row, open, UINT32_MAX);
    // A name too long for its column ends in '>' at the column's end.
    if (line.cells > nameWidth) {
        line = {text, limit, 0, 0};
        addName(&line, row, open, nameWidth - 1);
        padTo(&line, nameWidth - 1);
        addText(&line, ">");
    }
    padTo(&line, nameWidth + 1);
    addColumn(&line, stateWord(state), stateColumns, false);
    sideColumns(&line, row, 0, state);
    padTo(&line, line.cells + 1);
    sideColumns(&line, row, 1, state);
    return line.length;
}

uint32_t headerText(uint32_t nameWidth, char* text, uint32_t limit)
{
    Line line{text, limit, 0, 0};
    addColumn(&line, "Name", nameWidth, false);
    padTo(&line, nameWidth + 1);
    addColumn(&line, "State", stateColumns, false);
    for (const char* side : {"A", "B"}) {
        char size[16], time[24];
        std::snprintf(size, sizeof size, "Size %s", side);
        std::snprintf(time, sizeof time, "Modified %s", side);
        padTo(&line, line.cells + (side[0] == 'A' ? 1 : 2));
        addColumn(&line, size, sizeColumns, true);
        padTo(&line, line.cells + 1);
        addColumn(&line, time, timeColumns, false);
    }
    return line.length;
}
