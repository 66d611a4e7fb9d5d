// Editing the composite list. Delete unlinks marked lines and keeps the
// window's top line and cursor row on the lines that stay. Paste copies the
// clipboard text once, whole and with its NUL, into a block of its own and
// points the new lines into it: each line keeps its bytes, a 0x1A among
// them, up to and including its LF, and a last line without LF ends at the
// NUL, which is where every reader of a pasted line stops (lineLength). The
// blocks are chained through a small header, so that they can all be given
// back once a new comparison leaves their lines unreachable.
#include "commands/editing.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "engine/lineend.h"
#include "engine/linetable.h"
#include "shell/handles.h"
#include "shell/problem.h"
#include "viewer/layout.h"
#include "viewer/linewidth.h"
#include "viewer/marking.h"
#include "viewer/navigation.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint16_t pastedColour = 4;     // the unmatched foreground
constexpr uint16_t pastedBackground = 7; // the matched background

// Each paste's block starts with this header; the text follows it.
struct PasteBlock {
    PasteBlock* previous; // the paste before this one, null for the first
    uint32_t textSize;    // bytes of text, its NUL included
};

PasteBlock* lastPaste;

// The composite changed: the flag and the title say so.
void setEdited()
{
    compositeEdited = 1;
    viewTitles[VIEW_COMPOSITE] = compositeEditedTitle;
    showViewTitle(currentView);
}

// The number of lines the text makes: one per LF, and one more for a last
// line without LF.
LineNumber linesIn(const char* text)
{
    LineNumber lines = 0;
    const char* p = text;
    for (; *p != '\0'; ++p)
        lines += *p == lineFeed;
    return lines + (p != text && p[-1] != lineFeed);
}

void showPasteTooLong(LineNumber lines)
{
    char text[128];
    std::snprintf(text, sizeof text, "can't paste %d lines - only %d more lines fit in the composite", lines,
                  maxLines - nextFreeLine);
    showProblem(text);
}

// Copies the clipboard text into a new paste block and links its lines in
// after line after; the text holds lines lines. False, with nothing changed,
// when the block or the room for the lines cannot be had.
bool insertText(const char* text, LineNumber lines, LineNumber after)
{
    const uint32_t size = uint32_t(std::strlen(text)) + 1;
    void* memory = nullptr;
    if (DosAllocMem(&memory, sizeof(PasteBlock) + size, PAG_COMMIT | PAG_WRITE) != NO_ERROR)
        return false;
    // Entry nextFreeLine stays writable after the paste, as after a job.
    if (!roomForLines(nextFreeLine + lines + 1)) {
        DosFreeMem(memory);
        return false;
    }
    auto* block = static_cast<PasteBlock*>(memory);
    *block = PasteBlock{lastPaste, size};
    lastPaste = block;
    char* line = reinterpret_cast<char*>(block + 1);
    std::memcpy(line, text, size);

    const LineNumber oldNext = nextLine[after];
    LineNumber prev = after;
    while (*line != '\0') {
        const LineNumber n = nextFreeLine;
        lineText[n] = line;
        lineBackground[n] = pastedBackground;
        lineColour[n] = pastedColour;
        lineMark[n] = 0;
        nextLine[n] = oldNext;
        nextLine[prev] = n;
        prevLine[n] = prev;
        prevLine[oldNext] = n;
        line += pastedLineLength(line);
        prev = n;
        ++nextFreeLine;
        ++lineCount[VIEW_COMPOSITE];
    }
    compositeBytes += size;
    return true;
}

// Copies count bytes to block at offset at, unless only the length is asked
// for (a null block); returns count.
uint32_t putBytes(char* block, uint32_t at, const char* bytes, uint32_t count)
{
    if (block != nullptr && count > 0)
        std::memcpy(block + at, bytes, count);
    return count;
}

} // namespace

BOOL compositeEditable()
{
    return resultsAvailable && currentView == VIEW_COMPOSITE;
}

uint32_t compositeText(char* block, BOOL markedOnly)
{
    uint32_t used = 0;
    LineNumber written = 0; // the line written last
    for (LineNumber line = nextLine[0]; line != 0; line = nextLine[line]) {
        if (markedOnly && lineMark[line] == 0)
            continue;
        if (written != 0) {
            const char* end = nullptr;
            const uint32_t endLength = lineEndToAdd(written, &end);
            used += putBytes(block, used, end, endLength);
        }
        used += putBytes(block, used, lineText[line], lineLength(line));
        written = line;
    }
    return used;
}

BOOL copyMarkedLines(HWND client)
{
    if (!compositeEditable() || markedCount == 0)
        return FALSE;
    void* memory = nullptr;
    if (DosAllocSharedMem(&memory, nullptr, compositeText(nullptr, TRUE) + 1, OBJ_GIVEABLE | PAG_COMMIT | PAG_WRITE) !=
        NO_ERROR) {
        showProblem("can't allocate memory to write to clipboard");
        return FALSE;
    }
    char* block = static_cast<char*>(memory);
    block[compositeText(block, TRUE)] = '\0';
    if (!WinOpenClipbrd(anchorBlock)) {
        DosFreeMem(block);
        return FALSE;
    }
    const BOOL placed = WinSetClipbrdData(anchorBlock, reinterpret_cast<uintptr_t>(block), CF_TEXT, CFI_POINTER);
    if (!placed)
        DosFreeMem(block);
    WinCloseClipbrd(anchorBlock);
    return placed;
}

void deleteMarkedLines()
{
    if (!compositeEditable() || markedCount == 0)
        return;
    endDrag(clientWindow);
    ViewPosition& p = livePosition;
    const LineNumber offset = p.cursorRow - p.topRow;
    LineNumber count = 0;
    for (LineNumber line = nextLine[0]; line != 0;) {
        const LineNumber next = nextLine[line];
        if (lineMark[line] != 0) {
            nextLine[prevLine[line]] = next;
            prevLine[next] = prevLine[line];
            lineMark[line] = 0;
            if (p.topLine == line)
                p.topLine = next;
        } else {
            ++count;
        }
        // A deleted top line hands the top to the next line that stays.
        if (p.topLine == line)
            p.topRow = count;
        line = next;
    }
    if (p.topLine == 0) {
        p.topLine = prevLine[0];
        p.topRow = count;
    }
    p.cursorRow = p.topRow + offset < count ? p.topRow + offset : count;
    markedCount = 0;
    lineCount[VIEW_COMPOSITE] = count;
    setEdited();
    WinInvalidateRect(clientWindow, nullptr, TRUE);
}

void pasteLines(HWND client, LineNumber after)
{
    if (!compositeEditable() || !WinOpenClipbrd(anchorBlock))
        return;
    const char* text = reinterpret_cast<const char*>(WinQueryClipbrdData(anchorBlock, CF_TEXT));
    if (text == nullptr) {
        WinCloseClipbrd(anchorBlock);
        return;
    }
    // Line numbers end at maxLines - 1: a paste that needs more is refused whole.
    const LineNumber lines = linesIn(text);
    if (lines > maxLines - nextFreeLine) {
        WinCloseClipbrd(anchorBlock);
        showPasteTooLong(lines);
        return;
    }
    endDrag(client);
    const LineNumber first = nextFreeLine;
    const bool inserted = insertText(text, lines, after);
    WinCloseClipbrd(anchorBlock);
    if (!inserted) {
        showProblem("not enough memory to paste the clipboard text");
        return;
    }
    widenForLines(first, nextFreeLine - 1);
    setEdited();
    ViewPosition& p = livePosition;
    if (p.topLine == 0) {
        p.topLine = nextLine[0];
        p.topRow = 1;
        p.cursorRow = 1;
    }
    WinInvalidateRect(client, nullptr, TRUE);
}

void setAllMarks(int16_t mark)
{
    if (!compositeEditable())
        return;
    markedCount = mark != 0 ? lineCount[VIEW_COMPOSITE] : 0;
    for (LineNumber line = nextLine[0]; line != 0; line = nextLine[line])
        lineMark[line] = mark;
    invalidateTextArea(clientWindow);
}

void dropPastedLines()
{
    if (!resultsAvailable)
        return;
    for (LineNumber line = totalLines + 1; line < nextFreeLine; ++line)
        if (lineMark[line] != 0) {
            lineMark[line] = 0;
            --markedCount;
        }
    for (const PasteBlock* block = lastPaste; block != nullptr; block = block->previous)
        compositeBytes -= block->textSize;
    releasePastedText();
    nextFreeLine = totalLines + 1;
}

void releasePastedText()
{
    while (lastPaste != nullptr) {
        PasteBlock* block = lastPaste;
        lastPaste = block->previous;
        DosFreeMem(block);
    }
}
