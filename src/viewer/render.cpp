// Rendering of one line as its display string and the client window's
// WM_PAINT. The display string is built in displayString: the line number
// ("%5d", only with line numbers on), the mark column, the separator byte and
// the text, TABs expanded to tabWidth blanks and columns (display cells, as
// the window layer counts them) before firstColumn dropped. Painting walks
// the visible rows from topLine and draws only those that meet the update
// rectangle, each filled with its background.
#include "viewer/render.h"

#include "commands/handover.h"
#include "engine/linechanges.h"
#include "engine/linetable.h"
#include "shell/settings.h"
#include "viewer/fontlist.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "viewer/overview.h"
#include "viewer/tints.h"

#include <algorithm>
#include <cstdio>

char displayString[displayLimit];
ChangedSpan shownChanges[displayLimit];
uint32_t shownChangeCount;

namespace {

constexpr int32_t noCharSet = -1;
constexpr unsigned char firstMultiByte = 0x80; // bytes below are one cell each
constexpr LONG longestSequence = 4;            // bytes of the longest UTF-8 sequence
constexpr char superscriptThree[2] = {char(0xC2), char(0xB3)}; // U+00B3 in UTF-8

// The number a line shows: its number within its own file; 0 for a pasted line.
LineNumber shownNumber(LineNumber line)
{
    if (line <= lineCount[0])
        return line;
    if (line <= totalLines)
        return line - lineCount[0];
    return 0;
}

bool shownMarked(LineNumber line)
{
    return currentView == VIEW_COMPOSITE && lineMark[line] != 0;
}

// The bytes of the character at p and the columns it covers: one for a byte
// below 0x80, else as the layer counts cells. A sequence never runs past the
// line's end byte, which cannot continue one.
LONG characterAt(const char* p, LONG* cells)
{
    *cells = 1;
    if (static_cast<unsigned char>(*p) < firstMultiByte)
        return 1;
    return hostCharacterCells(p, longestSequence, cells);
}

// Erases the update rectangle but for rows (which start at its left edge):
// the text rows fill them with their backgrounds, so that each pixel of a
// full repaint is written once.
void eraseAround(HPS ps, const RECTL& update, const RECTL& rows)
{
    if (rows.xLeft >= rows.xRight || rows.yBottom >= rows.yTop) {
        GpiErase(ps);
        return;
    }
    const RECTL parts[] = {
        {update.xLeft, rows.yTop, update.xRight, update.yTop},      // above the rows
        {update.xLeft, update.yBottom, update.xRight, rows.yBottom}, // below them
        {rows.xRight, rows.yBottom, update.xRight, rows.yTop},       // right of them
    };
    for (const RECTL& part : parts)
        if (part.xLeft < part.xRight && part.yBottom < part.yTop)
            WinFillRect(ps, &part, CLR_BACKGROUND);
}

// Adds a changed stretch, joined to the last when it follows it at once.
void addChange(uint32_t firstByte, uint32_t endByte, uint32_t firstCell, uint32_t endCell)
{
    if (firstByte == endByte)
        return;
    if (shownChangeCount > 0) {
        ChangedSpan& last = shownChanges[shownChangeCount - 1];
        if (last.endByte == firstByte && last.endCell == firstCell) {
            last.endByte = endByte;
            last.endCell = endCell;
            return;
        }
    }
    shownChanges[shownChangeCount++] = {firstByte, endByte, firstCell, endCell};
}

// Draws the display string of n bytes in the row clip, with its baseline
// at baseline: the changed stretches on their stronger shade, each pixel
// once. A stretch draws only its own characters, from its first cell.
void drawRow(HPS ps, const RECTL& clip, LONG baseline, uint32_t n)
{
    const LONG cellWidth = viewerLayout.charWidth;
    uint32_t byte = 0, cell = 0;
    for (uint32_t k = 0; k <= shownChangeCount; ++k) {
        const bool last = k == shownChangeCount;
        // The plain stretch before change k (or up to the row's end), then change k.
        const uint32_t plainEndByte = last ? n : shownChanges[k].firstByte;
        const uint32_t plainEndCell = last ? 0 : shownChanges[k].firstCell;
        const struct {
            uint32_t firstByte, endByte, firstCell;
            LONG right;
            LONG shade;
        } parts[2] = {
            {byte, plainEndByte, cell, last ? clip.xRight : LONG(plainEndCell) * cellWidth, SHADE_PLAIN},
            {plainEndByte, last ? n : shownChanges[k].endByte, plainEndCell,
             last ? 0 : LONG(shownChanges[k].endCell) * cellWidth, SHADE_CHANGED},
        };
        for (const auto& part : parts) {
            const RECTL partClip{std::max(clip.xLeft, LONG(part.firstCell) * cellWidth), clip.yBottom,
                                 std::min(clip.xRight, part.right), clip.yTop};
            if (partClip.xLeft >= partClip.xRight)
                continue;
            if (part.shade != SHADE_PLAIN)
                GpiSetBackShade(ps, part.shade);
            const POINTL start{LONG(part.firstCell) * cellWidth, baseline};
            GpiCharStringPosAt(ps, &start, &partClip, CHS_OPAQUE | CHS_CLIP, LONG(part.endByte - part.firstByte),
                               displayString + part.firstByte, nullptr);
            if (part.shade != SHADE_PLAIN)
                GpiSetBackShade(ps, SHADE_PLAIN);
        }
        if (last)
            break;
        byte = shownChanges[k].endByte;
        cell = shownChanges[k].endCell;
    }
}

} // namespace

uint32_t renderLine(LineNumber line, int32_t firstColumn, LONG* foreground, LONG* background)
{
    *foreground = settings.colours[lineColour[line]];
    *background = settings.colours[lineBackground[line]];

    uint32_t n = 0;
    if (markColumn() != 0) {
        // The number column is as wide as the largest file line number.
        const int32_t width = markColumn();
        char number[16];
        std::snprintf(number, sizeof number, "%*d", width, shownNumber(line));
        for (int32_t k = 0; k < width; ++k)
            displayString[n++] = number[k];
    }
    displayString[n++] = shownMarked(line) ? '*' : ' ';
    displayString[n++] = separatorByte;

    // Columns count display cells: a character of several bytes is one
    // cell, or two when it is wide; a mark takes none and is shown only
    // with the character it joins.
    int32_t column = 1;
    bool lastShown = false;
    // Every byte of the prefix is one cell; the text's cells follow.
    uint32_t cell = n;
    uint32_t lastByte = n, lastCell = n; // where the last character shown starts
    shownChangeCount = 0;
    uint32_t rangeCount = 0;
    const ChangedBytes* ranges = changedBytes(line, &rangeCount);
    uint32_t range = 0;
    // The line's length says where it ends: a pasted line keeps a 0x1A
    // byte, which shows as its glyph.
    const char* const start = lineText[line];
    const char* const end = start + lineLength(line);
    for (const char* p = start; p < end && n < displayLimit;) {
        const char c = *p;
        if (c == carriageReturn || c == lineFeed)
            break;
        const uint32_t offset = uint32_t(p - start);
        while (range < rangeCount && ranges[range].end <= offset)
            ++range;
        const bool changed = range < rangeCount && ranges[range].first <= offset;
        if (c == tabByte) {
            // A TAB is a fixed run of blanks, not a move to a tab stop.
            const uint32_t firstByte = n, firstCell = cell;
            for (int32_t k = 0; k < settings.tabWidth && n < displayLimit; ++k, ++column) {
                lastShown = column >= firstColumn;
                if (lastShown) {
                    displayString[n++] = ' ';
                    ++cell;
                }
            }
            if (changed)
                addChange(firstByte, n, firstCell, cell);
            lastByte = firstByte;
            lastCell = firstCell;
            ++p;
            continue;
        }
        LONG cells;
        const LONG taken = characterAt(p, &cells);
        const bool shown = cells == 0 ? lastShown : column >= firstColumn;
        // A lone separator byte in the text is the Windows-1252 superscript
        // three; it goes as its UTF-8 sequence, so that the separator stays
        // the only lone byte 179 of the string, which the layer draws as a line.
        const bool superscript = taken == 1 && c == separatorByte;
        const char* bytes = superscript ? superscriptThree : p;
        const LONG length = superscript ? LONG(sizeof superscriptThree) : taken;
        if (shown) {
            // A character is never cut: one that does not fit ends the string.
            if (n + uint32_t(length) > displayLimit)
                break;
            const uint32_t firstByte = n;
            for (LONG k = 0; k < length; ++k)
                displayString[n++] = bytes[k];
            if (cells == 0) {
                // A changed mark changes the character it joins.
                if (changed)
                    addChange(lastByte, n, lastCell, cell);
            } else {
                lastByte = firstByte;
                lastCell = cell;
                cell += uint32_t(cells);
                if (changed)
                    addChange(firstByte, n, lastCell, cell);
            }
        } else if (column + cells > firstColumn) {
            // A wide character cut by the left edge leaves a blank in its visible cell.
            lastByte = n;
            lastCell = cell;
            displayString[n++] = ' ';
            ++cell;
            if (changed)
                addChange(lastByte, n, lastCell, cell);
        }
        lastShown = shown;
        column += cells;
        p += taken;
    }
    return n;
}

int64_t lineColumns(LineNumber line)
{
    const char* p = lineText[line];
    const char* const end = p + lineLength(line);
    int64_t columns = 0;
    while (p < end && *p != carriageReturn && *p != lineFeed) {
        if (*p == tabByte) {
            columns += std::max(settings.tabWidth, 0);
            ++p;
            continue;
        }
        LONG cells;
        p += characterAt(p, &cells);
        columns += cells;
    }
    return columns + (end - p);
}

MRESULT paintClient(HWND client)
{
    const ViewerLayout& v = viewerLayout;
    RECTL update;
    HPS ps = WinBeginPaint(client, NULLHANDLE, &update);
    setPointerByResults();
    colourTitleStrip();
    // While the worker owns the LineTable only the background shows; before
    // the first size change there are no metrics to lay rows out by.
    const LineNumber viewLines = resultsAvailable ? lineCount[currentView] : 0;
    if (viewLines == 0 || v.lineHeight < 1) {
        GpiErase(ps);
        if (resultsAvailable && update.xRight > v.textAreaWidth)
            paintOverviewBars(ps, v.clientHeight, v.scrollBarWidth);
        WinEndPaint(ps);
        return 0;
    }

    const LONG clipLeft = update.xLeft;
    const LONG clipRight = std::min(update.xRight, v.textAreaWidth);
    const LONG updateTop = std::min(update.yTop, v.textAreaTop);
    const LONG updateBottom = std::max(update.yBottom, v.scrollBarHeight);
    const int32_t firstRow = (v.textAreaTop - updateTop) / v.lineHeight;
    const int32_t lastRow =
        std::min((v.textTopY - updateBottom) / v.lineHeight, viewLines - livePosition.topRow);
    const RECTL rows{clipLeft, std::max(v.textAreaTop - (lastRow + 1) * v.lineHeight, updateBottom), clipRight,
                     updateTop};
    eraseAround(ps, update, rows);
    if (update.xRight > v.textAreaWidth)
        paintOverviewBars(ps, v.clientHeight, v.scrollBarWidth);

    if (currentFont) {
        FATTRS& attrs = currentFont->attrs;
        GpiCreateLogFont(ps, nullptr, LCID_TEXT, &attrs);
        attrs.fsSelection |= FATTR_SEL_ITALIC;
        GpiCreateLogFont(ps, nullptr, LCID_MARKED, &attrs);
        attrs.fsSelection &= USHORT(~FATTR_SEL_ITALIC);
    }

    // The rows are drawn in the colours the slots are painted in.
    GpiCreateLogColorTable(ps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
    LONG y = v.textAreaTop - firstRow * v.lineHeight;
    LONG charSet = noCharSet;
    resetShownLines();
    LineNumber line = livePosition.topLine;
    for (int32_t row = 0; row <= v.visibleRows; ++row, line = stepLines(line, 1)) {
        if (livePosition.topRow + row <= viewLines)
            trackShownLine(line);
        if (row < firstRow || row > lastRow)
            continue;
        LONG foreground, background;
        const uint32_t n = renderLine(line, livePosition.firstColumn, &foreground, &background);
        const LONG wanted = shownMarked(line) ? LCID_MARKED : LCID_TEXT;
        if (wanted != charSet) {
            GpiSetCharSet(ps, wanted);
            charSet = wanted;
        }
        const LONG painted = paintedBackground(background);
        GpiSetColor(ps, paintedText(foreground, painted));
        GpiSetBackColor(ps, painted);
        // The row's pixels run from its top edge y (excluded) down to the next
        // row's top edge, never below the update rectangle.
        RECTL clip{clipLeft, 0, clipRight, y};
        y -= v.lineHeight;
        clip.yBottom = std::max(y, updateBottom);
        drawRow(ps, clip, clip.yTop - 1 - v.ascentOffset, n);
    }
    WinEndPaint(ps);

    updateScrollBarsAndStrips(client);
    placeCursor(client, CURSOR_FLASH);
    WinShowCursor(client, TRUE);
    return 0;
}
