// The overview bars, their connectors and position strips, and the scroll
// bar updates. Both files are mapped onto the client height on one scale
// (overviewScale lines); a run of lines first..last of one file is a band
// from yTop = H - n*H/scale (excluded) down to yBottom = H - m*H/scale - 1,
// n and m counted within the file. Matched runs are painted first, each with a
// connector between the middles of its two bands; unmatched runs come last so
// that a difference is never hidden under a matched band sharing its pixels.
// A pair of long files can have millions of runs on a few hundred pixel
// rows, so what they paint is gathered into fills of whole rows and sets of
// connector lines by colour once, and replayed by every paint.
#include "viewer/overview.h"

#include "engine/linetable.h"
#include "shell/settings.h"
#include "viewer/barscale.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"

#include <algorithm>
#include <vector>

LineNumber overviewScale;

namespace {

// What the bars paint depends only on the comparison's result and the bars'
// place, while gathering it walks every line of both files. So it is
// gathered once per result and place, as colour slots, and every paint
// replays it: a paint costs the bars' pixel rows, not the files' lines.
//
// A band fills whole pixel rows of its bar, so what the bands leave is one
// slot per row: the band gathered last on that row, matched bands before
// unmatched ones. Rows of one slot and phase become one fill. Connectors go
// as one set of lines per colour; of connectors on the same pixel rows only
// the last is kept, as it is the one that would show.
struct BarFill {
    RECTL rect;
    int32_t slot;
};
struct BarPicture {
    uint32_t result; // overviewResult when gathered
    LONG height, aLeft, aRight, bLeft, bRight;
    std::vector<BarFill> fills; // rows last filled by matched bands, then by unmatched ones
    size_t matchedFills;        // how many of the fills come before the connectors
    std::vector<POINTL> connectors[slotUnmatched + 1]; // two points each, by colour slot
};
BarPicture picture;
uint32_t overviewResult = 1; // the picture's result 0 is never current

// While gathering: per bar and pixel row the slot of the last band there,
// noRow for none; and whether that band was unmatched.
constexpr int32_t noRow = -1;
std::vector<int32_t> rowSlots[2];
std::vector<bool> rowUnmatched[2];
bool gatheringUnmatched;

// Matched runs are gathered in File A's order, so their connectors reach
// bar A's pixel rows one after another and never come back to a row: those
// on one pair of rows are always in the group of one row of bar A. A group
// is held until the next row starts; per row of bar B, lastOnRowB has the
// group's last connector there (its index, -1 for none).
struct Connector {
    LONG yA, yB;
    int32_t slot;
};
std::vector<Connector> rowGroup;
std::vector<int32_t> lastOnRowB; // by yB + 1: band middles lie from -1 to height

// Lines of each file noted by the row walk of the current paint.
LineNumber firstShownA, lastShownA, firstShownB, lastShownB;

// One pixel edge of the band rule. The product is formed before the
// truncating division; 64 bits keep it exact for the tallest window.
LONG bandEdge(LONG height, LineNumber linesAbove)
{
    return height - LONG(int64_t(linesAbove) * height / overviewScale);
}

// The rectangle of lines first..last (1-based within their file), at x
// left..right. A scale of 0 means both files are empty: there is no band.
bool bandRect(LONG height, LineNumber first, LineNumber last, LONG left, LONG right, RECTL* band)
{
    if (overviewScale <= 0)
        return false;
    *band = RECTL{left, bandEdge(height, last) - 1, right, bandEdge(height, first - 1)};
    return true;
}

// Gathers the band of lines first..last of one file; returns its middle y.
LONG addBand(LONG height, LineNumber first, LineNumber last)
{
    const ViewerLayout& v = viewerLayout;
    const LineNumber nA = lineCount[0];
    RECTL band;
    const bool inA = first <= nA;
    const LineNumber offset = inA ? 0 : nA;
    if (!bandRect(height, first - offset, last - offset, inA ? v.barALeft : v.barBLeft,
                  inA ? v.barARight : v.barBRight, &band))
        return height / 2;
    const int32_t slot = lineColour[first] == slotUnmatched ? lineBackground[first] : lineColour[first];
    const int bar = inA ? 0 : 1;
    for (LONG y = std::max<LONG>(band.yBottom, 0); y < std::min(band.yTop, height); ++y) {
        rowSlots[bar][size_t(y)] = slot;
        rowUnmatched[bar][size_t(y)] = gatheringUnmatched;
    }
    return (band.yBottom + band.yTop) / 2;
}

// Turns the rows of one phase into fills, a run of rows of one slot each.
void keepRows(bool unmatched)
{
    const ViewerLayout& v = viewerLayout;
    for (int bar = 0; bar < 2; ++bar) {
        const std::vector<int32_t>& slots = rowSlots[bar];
        const LONG left = bar == 0 ? v.barALeft : v.barBLeft, right = bar == 0 ? v.barARight : v.barBRight;
        for (size_t y = 0; y < slots.size();) {
            size_t end = y + 1;
            while (end < slots.size() && slots[end] == slots[y] && rowUnmatched[bar][end] == rowUnmatched[bar][y])
                ++end;
            if (slots[y] != noRow && rowUnmatched[bar][y] == unmatched)
                picture.fills.push_back({RECTL{left, LONG(y), right, LONG(end)}, slots[y]});
            y = end;
        }
    }
}

// Keeps the group's last connector of each row of bar B, in gathering order.
void keepRowGroup()
{
    const ViewerLayout& v = viewerLayout;
    for (size_t k = 0; k < rowGroup.size(); ++k) {
        const Connector& c = rowGroup[k];
        if (lastOnRowB[size_t(c.yB + 1)] == int32_t(k)) {
            picture.connectors[c.slot].push_back({v.barARight, c.yA});
            picture.connectors[c.slot].push_back({v.barBLeft, c.yB});
        }
    }
    for (const Connector& c : rowGroup)
        lastOnRowB[size_t(c.yB + 1)] = -1;
    rowGroup.clear();
}

void gatherConnector(LONG yA, LONG yB, int32_t slot)
{
    if (!rowGroup.empty() && rowGroup.back().yA != yA)
        keepRowGroup();
    lastOnRowB[size_t(yB + 1)] = int32_t(rowGroup.size());
    rowGroup.push_back({yA, yB, slot});
}

void gatherBars(LONG height)
{
    const ViewerLayout& v = viewerLayout;
    const LineNumber nA = lineCount[0];
    picture.fills.clear();
    for (std::vector<POINTL>& set : picture.connectors)
        set.clear();
    for (int bar = 0; bar < 2; ++bar) {
        rowSlots[bar].assign(size_t(std::max<LONG>(height, 0)), noRow);
        rowUnmatched[bar].assign(size_t(std::max<LONG>(height, 0)), false);
    }
    gatheringUnmatched = false;
    lastOnRowB.assign(size_t(std::max<LONG>(height, 0)) + 2, -1);

    // Matched runs: File A lines whose partners are consecutive File B lines.
    // The step at nA + 1 closes the last run; lineLink ends at totalLines, so
    // past it there is no partner to read.
    LineNumber runStartA = 0, runStartB = 0, previousPartner = 0;
    for (LineNumber i = 1; i <= nA + 1; ++i) {
        const LineNumber partner = i <= totalLines ? lineLink[i] : 0;
        if (previousPartner != 0 && partner == previousPartner + 1) {
            previousPartner = partner;
            continue;
        }
        if (previousPartner != 0) {
            const LONG yA = addBand(height, runStartA, i - 1);
            const LONG yB = addBand(height, runStartB, previousPartner);
            gatherConnector(yA, yB, lineColour[runStartB]);
        }
        previousPartner = partner;
        runStartA = i;
        runStartB = partner;
    }

    // Unmatched runs of both files; no run spans the boundary between them.
    // They come last, so that a difference is never hidden under a matched
    // band: a pixel row of thousands of lines shows any unmatched one.
    gatheringUnmatched = true;
    LineNumber runStart = 0;
    for (LineNumber i = 1; i <= totalLines; ++i) {
        if (i == nA + 1 && runStart != 0) {
            addBand(height, runStart, nA);
            runStart = 0;
        }
        if (lineLink[i] != 0) {
            if (runStart != 0)
                addBand(height, runStart, i - 1);
            runStart = 0;
        } else if (runStart == 0) {
            runStart = i;
        }
    }
    if (runStart != 0)
        addBand(height, runStart, totalLines);

    keepRows(false);
    picture.matchedFills = picture.fills.size();
    keepRows(true);
    keepRowGroup();
    // A window of few rows can make a group long; its room is not kept.
    std::vector<Connector>().swap(rowGroup);

    picture.result = overviewResult;
    picture.height = height;
    picture.aLeft = v.barALeft;
    picture.aRight = v.barARight;
    picture.bLeft = v.barBLeft;
    picture.bRight = v.barBRight;
}

bool pictureCurrent(LONG height)
{
    const ViewerLayout& v = viewerLayout;
    return picture.result == overviewResult && picture.height == height && picture.aLeft == v.barALeft &&
           picture.aRight == v.barARight && picture.bLeft == v.barBLeft && picture.bRight == v.barBRight;
}

void fillBands(HPS ps, size_t first, size_t end)
{
    for (size_t k = first; k < end; ++k)
        WinFillRect(ps, &picture.fills[k].rect, settings.colours[picture.fills[k].slot]);
}

void noteLine(LineNumber line, LineNumber* first, LineNumber* last)
{
    if (*first == 0)
        *first = line;
    *last = line;
}

// A strip over the full height; the lines shown (line numbers, 0 = none)
// in the neutral colour, counted within their file by subtracting offset.
void fillStrip(HPS ps, LONG left, LONG right, LONG height, LineNumber first, LineNumber last, LineNumber offset)
{
    RECTL strip{left, 0, right, height};
    WinFillRect(ps, &strip, CLR_BACKGROUND);
    if (first != 0 && bandRect(height, first - offset, last - offset, left, right, &strip))
        WinFillRect(ps, &strip, CLR_NEUTRAL);
}

} // namespace

void forgetOverviewBars()
{
    ++overviewResult;
}

void paintOverviewBars(HPS ps, LONG height, LONG)
{
    if (!pictureCurrent(height))
        gatherBars(height);
    fillBands(ps, 0, picture.matchedFills);
    for (int32_t slot = 0; slot <= slotUnmatched; ++slot) {
        std::vector<POINTL>& set = picture.connectors[slot];
        if (set.empty())
            continue;
        GpiSetColor(ps, settings.colours[slot]);
        GpiPolyLineDisjoint(ps, LONG(set.size()), set.data());
    }
    fillBands(ps, picture.matchedFills, picture.fills.size());
}

void trackShownLine(LineNumber line)
{
    const LineNumber nA = lineCount[0];
    if (line >= 1 && line <= nA) {
        // In the Composite a matched line stands for its partner as well.
        if (currentView == VIEW_COMPOSITE && lineBackground[line] == slotMatchedBackground &&
            lineLink[line] != 0)
            noteLine(lineLink[line], &firstShownB, &lastShownB);
        noteLine(line, &firstShownA, &lastShownA);
    } else if (line > nA && line <= totalLines) {
        noteLine(line, &firstShownB, &lastShownB);
    }
}

void resetShownLines()
{
    firstShownA = lastShownA = firstShownB = lastShownB = 0;
}

void updateScrollBarsAndStrips(HWND client)
{
    const ViewerLayout& v = viewerLayout;
    const LineNumber viewLines = lineCount[currentView];
    const LineNumber lastTop = viewLines + 1 - v.visibleRows;
    WinSendMsg(verticalScrollBar, SBM_SETSCROLLBAR, MPFROMSHORT(barPosition(livePosition.topRow, lastTop)),
               MPFROM2SHORT(1, barValue(lastTop)));
    WinSendMsg(verticalScrollBar, SBM_SETTHUMBSIZE,
               MPFROM2SHORT(barThumb(v.visibleRows, viewLines), barValue(viewLines)), MPVOID);
    WinSendMsg(horizontalScrollBar, SBM_SETSCROLLBAR, MPFROMSHORT(barValue(livePosition.firstColumn)),
               MPFROM2SHORT(1, barValue(maxLineWidth + 1 - v.visibleColumns)));
    WinSendMsg(horizontalScrollBar, SBM_SETTHUMBSIZE,
               MPFROM2SHORT(barValue(v.visibleColumns), barValue(maxLineWidth)), MPVOID);

    // The strips are redrawn whole at every paint, whatever was invalid.
    const LONG w = v.scrollBarWidth, cx = v.clientWidth, height = v.clientHeight;
    const LineNumber nA = lineCount[0];
    HPS ps = WinGetPS(client);
    fillStrip(ps, cx - 11 * w / 2, cx - 21 * w / 4, height, firstShownA, lastShownA, 0);
    fillStrip(ps, cx - 3 * w / 4, cx - w / 2, height, firstShownB, lastShownB, nA);
    WinReleasePS(ps);
}
