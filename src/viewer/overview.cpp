// The overview bars, their connectors and position strips, and the scroll
// bar updates. Both files are mapped onto the client height on one scale
// (overviewScale lines); a run of lines first..last of one file is a band
// from yTop = H - n*H/scale (excluded) down to yBottom = H - m*H/scale - 1,
// n and m counted within the file. Matched runs are painted first, each with a
// connector between the middles of its two bands; unmatched runs come last so
// that a difference is never hidden under a matched band sharing its pixels.
// A pair of long files can have tens of thousands of runs on a few hundred
// pixel rows, so the connectors are gathered by colour and drawn as one set
// of lines per colour, and a connector on the same pixel rows as the one
// after it is left out: that one sets the same pixels. For the same reason
// a band on exactly the pixels of the next band of its bar is not filled.
#include "viewer/overview.h"

#include "engine/linetable.h"
#include "shell/settings.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"

#include <algorithm>
#include <vector>

int32_t overviewScale;

namespace {

// Connectors of the current paint by colour slot, two points each; the
// vectors keep their room from paint to paint.
std::vector<POINTL> connectors[slotUnmatched + 1];

// The band of each bar (0 = A, 1 = B) filled last, not yet drawn.
struct WaitingBand {
    RECTL rect;
    LONG colour;
    bool waiting;
};
WaitingBand waitingBands[2];

bool samePixels(const RECTL& a, const RECTL& b)
{
    return a.xLeft == b.xLeft && a.xRight == b.xRight && a.yBottom == b.yBottom && a.yTop == b.yTop;
}

void fillWaiting(HPS ps, WaitingBand& band)
{
    if (band.waiting)
        WinFillRect(ps, &band.rect, band.colour);
    band.waiting = false;
}

// Lines of each file noted by the row walk of the current paint.
int32_t firstShownA, lastShownA, firstShownB, lastShownB;

// Scroll bar values are unsigned 16-bit. A view shorter than the window
// would give a negative last position, which must reach the bar as a range
// that ends before it begins (0), not wrap into one of some 65,000 positions;
// a tiny window's negative row count is likewise no thumb at all.
USHORT barValue(int32_t value)
{
    return USHORT(std::clamp<int32_t>(value, 0, 0xFFFF));
}

// One pixel edge of the band rule. The product is formed before the
// truncating division; 64 bits keep it exact for the tallest window.
LONG bandEdge(LONG height, int32_t linesAbove)
{
    return height - LONG(int64_t(linesAbove) * height / overviewScale);
}

// The rectangle of lines first..last (1-based within their file), at x
// left..right. A scale of 0 means both files are empty: there is no band.
bool bandRect(LONG height, int32_t first, int32_t last, LONG left, LONG right, RECTL* band)
{
    if (overviewScale <= 0)
        return false;
    *band = RECTL{left, bandEdge(height, last) - 1, right, bandEdge(height, first - 1)};
    return true;
}

// The slot of the connector gathered last, -1 for none.
int32_t lastConnectorSlot = -1;

void addConnector(int32_t slot, const POINTL& fromA, const POINTL& toB)
{
    // A connector on the pixel rows of the one before it covers that one.
    if (lastConnectorSlot >= 0) {
        std::vector<POINTL>& last = connectors[lastConnectorSlot];
        const size_t n = last.size();
        if (last[n - 2].y == fromA.y && last[n - 1].y == toB.y)
            last.resize(n - 2);
    }
    connectors[slot].push_back(fromA);
    connectors[slot].push_back(toB);
    lastConnectorSlot = slot;
}

void drawConnectors(HPS ps)
{
    for (int32_t slot = 0; slot <= slotUnmatched; ++slot) {
        std::vector<POINTL>& pending = connectors[slot];
        if (pending.empty())
            continue;
        GpiSetColor(ps, settings.colours[slot]);
        GpiPolyLineDisjoint(ps, LONG(pending.size()), pending.data());
        pending.clear();
    }
    lastConnectorSlot = -1;
}

void noteLine(int32_t line, int32_t* first, int32_t* last)
{
    if (*first == 0)
        *first = line;
    *last = line;
}

// A strip over the full height; the lines shown (line numbers, 0 = none)
// in the neutral colour, counted within their file by subtracting offset.
void fillStrip(HPS ps, LONG left, LONG right, LONG height, int32_t first, int32_t last, int32_t offset)
{
    RECTL strip{left, 0, right, height};
    WinFillRect(ps, &strip, CLR_BACKGROUND);
    if (first != 0 && bandRect(height, first - offset, last - offset, left, right, &strip))
        WinFillRect(ps, &strip, CLR_NEUTRAL);
}

} // namespace

LONG fillOverviewBand(HPS ps, LONG height, int32_t first, int32_t last)
{
    const ViewerLayout& v = viewerLayout;
    const int32_t nA = lineCount[0];
    RECTL band;
    const bool inA = first <= nA;
    const int32_t offset = inA ? 0 : nA;
    if (!bandRect(height, first - offset, last - offset, inA ? v.barALeft : v.barBLeft,
                  inA ? v.barARight : v.barBRight, &band))
        return height / 2;
    const int32_t slot = lineColour[first] == slotUnmatched ? lineBackground[first] : lineColour[first];
    WaitingBand& waiting = waitingBands[inA ? 0 : 1];
    if (waiting.waiting && !samePixels(waiting.rect, band))
        fillWaiting(ps, waiting);
    waiting = WaitingBand{band, settings.colours[slot], true};
    return (band.yBottom + band.yTop) / 2;
}

void finishOverviewBands(HPS ps)
{
    fillWaiting(ps, waitingBands[0]);
    fillWaiting(ps, waitingBands[1]);
}

void paintOverviewBars(HPS ps, LONG height, LONG barWidth)
{
    const ViewerLayout& v = viewerLayout;
    const int32_t nA = lineCount[0];

    // Matched runs: File A lines whose partners are consecutive File B lines.
    // The step at nA + 1 closes the last run; lineLink ends at totalLines, so
    // past it there is no partner to read.
    int32_t runStartA = 0, runStartB = 0, previousPartner = 0;
    for (int32_t i = 1; i <= nA + 1; ++i) {
        const int32_t partner = i <= totalLines ? lineLink[i] : 0;
        if (previousPartner != 0 && partner == previousPartner + 1) {
            previousPartner = partner;
            continue;
        }
        if (previousPartner != 0) {
            const POINTL fromA{v.barARight, fillOverviewBand(ps, height, runStartA, i - 1)};
            const POINTL toB{v.barBLeft, fillOverviewBand(ps, height, runStartB, previousPartner)};
            addConnector(lineColour[runStartB], fromA, toB);
        }
        previousPartner = partner;
        runStartA = i;
        runStartB = partner;
    }

    finishOverviewBands(ps);
    drawConnectors(ps);

    // Unmatched runs of both files; no run spans the boundary between them.
    int32_t runStart = 0;
    for (int32_t i = 1; i <= totalLines; ++i) {
        if (i == nA + 1 && runStart != 0) {
            fillOverviewBand(ps, height, runStart, nA);
            runStart = 0;
        }
        if (lineLink[i] != 0) {
            if (runStart != 0)
                fillOverviewBand(ps, height, runStart, i - 1);
            runStart = 0;
        } else if (runStart == 0) {
            runStart = i;
        }
    }
    if (runStart != 0)
        fillOverviewBand(ps, height, runStart, totalLines);
    finishOverviewBands(ps);
}

void trackShownLine(int32_t line)
{
    const int32_t nA = lineCount[0];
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
    const int32_t viewLines = lineCount[currentView];
    WinSendMsg(verticalScrollBar, SBM_SETSCROLLBAR, MPFROMSHORT(barValue(livePosition.topRow)),
               MPFROM2SHORT(1, barValue(viewLines + 1 - v.visibleRows)));
    WinSendMsg(verticalScrollBar, SBM_SETTHUMBSIZE, MPFROM2SHORT(barValue(v.visibleRows), barValue(viewLines)),
               MPVOID);
    WinSendMsg(horizontalScrollBar, SBM_SETSCROLLBAR, MPFROMSHORT(barValue(livePosition.firstColumn)),
               MPFROM2SHORT(1, barValue(maxLineWidth + 1 - v.visibleColumns)));
    WinSendMsg(horizontalScrollBar, SBM_SETTHUMBSIZE,
               MPFROM2SHORT(barValue(v.visibleColumns), barValue(maxLineWidth)), MPVOID);

    // The strips are redrawn whole at every paint, whatever was invalid.
    const LONG w = v.scrollBarWidth, cx = v.clientWidth, height = v.clientHeight;
    const int32_t nA = lineCount[0];
    HPS ps = WinGetPS(client);
    fillStrip(ps, cx - 11 * w / 2, cx - 21 * w / 4, height, firstShownA, lastShownA, 0);
    fillStrip(ps, cx - 3 * w / 4, cx - w / 2, height, firstShownB, lastShownB, nA);
    WinReleasePS(ps);
}
