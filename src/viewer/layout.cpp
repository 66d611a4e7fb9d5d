// Creation and sizing of the client window: the three child windows (vertical
// scroll bar, horizontal scroll bar, title strip), the layout of the right-hand
// zones in units of the scroll bar width, the font metrics, the text cursor and
// the mouse pointer rule. Every other viewer unit reads viewerLayout.
#include "viewer/layout.h"

#include "commands/handover.h"
#include "engine/loading.h"
#include "shell/handles.h"
#include "shell/problem.h"
#include "shell/settings.h"
#include "viewer/fontlist.h"
#include "viewer/navigation.h"
#include "viewer/overview.h"
#include "viewer/tints.h"

#include <algorithm>

ViewerLayout viewerLayout;
HWND verticalScrollBar, horizontalScrollBar, titleStrip, menuHandle;
HPOINTER arrowPointer, waitPointer;
char compositeTitle[20], compositeEditedTitle[20];
const char* viewTitles[viewCount] = {nullptr, nullptr, compositeTitle};

namespace {

constexpr LONG unsetColour = -1;     // no 0xRRGGBB value
LONG titleStripColour = unsetColour; // the strip's background as last set

} // namespace

namespace {

constexpr ULONG stringComposite = 48;
constexpr ULONG stringCompositeEdited = 49;
constexpr ULONG placeFlags = SWP_SIZE | SWP_MOVE | SWP_SHOW;

// Child positions travel as signed 16-bit values, as the host packs them.
LONG asShort(LONG value)
{
    return SHORT(value);
}

// Geometry of the three children from the current layout: x, y, cx, cy.
void verticalBarPlace(LONG place[4])
{
    const ViewerLayout& v = viewerLayout;
    place[0] = v.textAreaWidth;
    place[1] = v.scrollBarHeight;
    place[2] = v.scrollBarWidth;
    place[3] = v.textAreaTop - v.scrollBarHeight;
}

void horizontalBarPlace(LONG place[4])
{
    const ViewerLayout& v = viewerLayout;
    place[0] = 0;
    place[1] = 0;
    place[2] = v.textAreaWidth;
    place[3] = v.scrollBarHeight;
}

void titleStripPlace(LONG place[4])
{
    const ViewerLayout& v = viewerLayout;
    place[0] = 0;
    place[1] = v.textAreaTop;
    place[2] = v.scrollBarWidth + v.textAreaWidth;
    place[3] = v.titleHeight;
}

HWND createChild(HWND client, PCSZ windowClass, PCSZ text, ULONG style, const LONG place[4], ULONG id)
{
    return WinCreateWindow(client, windowClass, text, style, asShort(place[0]), asShort(place[1]),
                           asShort(place[2]), asShort(place[3]), client, HWND_BOTTOM, id, nullptr,
                           nullptr);
}

void moveChild(HWND child, const LONG place[4])
{
    WinSetWindowPos(child, HWND_BOTTOM, asShort(place[0]), asShort(place[1]), asShort(place[2]),
                    asShort(place[3]), placeFlags);
}

} // namespace

int32_t markColumn()
{
    if (settings.showLineNumbers != 1)
        return 0;
    // Five digits, as long as the largest line number of a file has no more.
    int32_t digits = 1;
    for (LineNumber n = overviewScale; n >= 10; n /= 10)
        ++digits;
    return std::max(digits, 5);
}

void createViewer(HWND client)
{
    menuHandle = WinWindowFromID(WinQueryWindow(client, QW_PARENT), FID_MENU);
    waitPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
    arrowPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
    WinLoadString(anchorBlock, NULLHANDLE, stringComposite, sizeof compositeTitle, compositeTitle);
    WinLoadString(anchorBlock, NULLHANDLE, stringCompositeEdited, sizeof compositeEditedTitle,
                  compositeEditedTitle);
    // The file views are titled with the paths, which start-up has settled by now.
    viewTitles[VIEW_FILE_A] = pathA;
    viewTitles[VIEW_FILE_B] = pathB;

    ViewerLayout& v = viewerLayout;
    v.scrollBarWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    v.scrollBarHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
    v.titleHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    v.scrollRate = WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE);

    // Until the first WM_SIZE the layout is all 0 and the children degenerate.
    LONG place[4];
    verticalBarPlace(place);
    verticalScrollBar = createChild(client, WC_SCROLLBAR, nullptr, WS_VISIBLE | SBS_VERT, place,
                                    ID_VERTICAL_SCROLLBAR);
    horizontalBarPlace(place);
    horizontalScrollBar = createChild(client, WC_SCROLLBAR, nullptr, WS_VISIBLE | SBS_HORZ, place,
                                      ID_HORIZONTAL_SCROLLBAR);
    titleStripPlace(place);
    titleStrip = createChild(client, WC_STATIC, viewTitles[currentView],
                             WS_VISIBLE | SS_TEXT | DT_CENTER, place, ID_TITLE_STRIP);

    fontList = buildFontList(client);
    titleStripColour = unsetColour;
    colourTitleStrip();
}

void colourTitleStrip()
{
    LONG colour = paintedBackground(settings.colours[slotFileABackground + currentView]);
    if (colour == titleStripColour)
        return;
    titleStripColour = colour;
    WinSetPresParam(titleStrip, PP_BACKGROUNDCOLOR, sizeof colour, &colour);
}

void sizeViewer(HWND client, MPARAM mp2)
{
    ViewerLayout& v = viewerLayout;
    const LONG w = v.scrollBarWidth;
    v.clientWidth = SHORT1FROMMP(mp2);
    v.clientHeight = SHORT2FROMMP(mp2);
    v.textAreaWidth = v.clientWidth - 7 * w;
    v.barALeft = v.clientWidth - 5 * w;
    v.barARight = v.clientWidth - 4 * w;
    v.barBLeft = v.clientWidth - 2 * w;
    v.barBRight = v.clientWidth - w;
    v.textAreaTop = v.clientHeight - v.titleHeight;
    v.textTopY = v.textAreaTop - 1;

    LONG place[4];
    verticalBarPlace(place);
    moveChild(verticalScrollBar, place);
    horizontalBarPlace(place);
    moveChild(horizontalScrollBar, place);
    titleStripPlace(place);
    moveChild(titleStrip, place);

    HPS ps = WinGetPS(client);
    if (currentFont) {
        if (GpiCreateLogFont(ps, nullptr, LCID_TEXT, &currentFont->attrs) != FONT_MATCH)
            showApiError("GpiCreateLogFont");
        if (!GpiSetCharSet(ps, LCID_TEXT))
            showApiError("GpiSetCharSet");
    }
    FONTMETRICS metrics{};
    GpiQueryFontMetrics(ps, sizeof metrics, &metrics);
    WinReleasePS(ps);
    v.charWidth = metrics.lAveCharWidth;
    v.lineHeight = metrics.lMaxBaselineExt + metrics.lExternalLeading;
    v.ascentOffset = metrics.lMaxAscender - 1;
    // A font that reports no extent must not make every later division fault.
    if (v.charWidth < 1)
        v.charWidth = 1;
    if (v.lineHeight < 1)
        v.lineHeight = 1;
    v.visibleRows = (v.textAreaTop - v.scrollBarHeight) / v.lineHeight;
    v.visibleColumns = v.textAreaWidth / v.charWidth;

    // A window grown at the end of the view shows the lines above, not rows
    // of nothing; the whole client is painted anew after a change of size.
    fitViewToWindow();
    placeCursor(client, CURSOR_FLASH);
}

void placeCursor(HWND client, ULONG flags)
{
    const ViewerLayout& v = viewerLayout;
    const LONG x = markColumn() * v.charWidth;
    const LONG y = v.textTopY - (livePosition.cursorRow - livePosition.topRow + 1) * v.lineHeight;
    if (flags == CURSOR_SETPOS)
        WinCreateCursor(client, x, y, 0, 0, CURSOR_SETPOS, nullptr);
    else
        WinCreateCursor(client, x, y, v.charWidth, v.lineHeight, CURSOR_FLASH, nullptr);
}

void setPointerByResults()
{
    WinSetPointer(HWND_DESKTOP, resultsAvailable || !awaitingResults ? arrowPointer : waitPointer);
}
