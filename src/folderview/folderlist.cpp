// The folder list's side of the client window. The comparison's threads
// only post WM_FOLDER_ROWS (at most one waits in the queue); the window
// then reads the table, which they go on growing, and never waits for them
// but when a new comparison replaces the one running. The list borrows the
// client's layout: the header takes the first text row, a progress line the
// last one while the comparison runs, the rows what is between; the cursor
// is the row drawn in reverse.
#include "folderview/folderlist.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "engine/colourslots.h"
#include "engine/fullpath.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "folders/foldercompare.h"
#include "folderview/folderrows.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "shell/problem.h"
#include "shell/settings.h"
#include "viewer/barscale.h"
#include "viewer/fontlist.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "viewer/render.h"
#include "viewer/tints.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

FolderComparison* folderComparison;
int32_t folderListShown;
BOOL (*startWorkerOnce)();

namespace {

// Numbers the comparisons, so that a notice of one replaced is ignored.
uint32_t comparisonNumber;
uint32_t listTop;               // index in shownRows of the first list row
uint32_t cursorIndex;           // index in shownRows of the cursor row
uint32_t cursorRow = noRow;     // the table row under the cursor, kept while rows come and go
uint32_t pairRow = noRow;       // the table row whose pair the views show
int32_t beepedDirection;        // F7 found nothing that way at beepedAt
LineNumber beepedAt;
View beepedView;
char rowBuffer[displayLimit];

// Items that mean nothing while the list shows.
constexpr USHORT pairItems[] = {IDM_EDIT, IDM_SAVE, IDM_FILE_A, IDM_FILE_B, IDM_COMPOSITE, IDM_GO_TO_PARTNER};

constexpr char emptyText[] = "/dev/null";

void notifyWindow(FolderComparison* comparison, FolderNotice notice)
{
    WinPostMsg(clientWindow, WM_FOLDER_ROWS, MPFROMLONG(ULONG(reinterpret_cast<uintptr_t>(comparison->context))),
               MPFROMLONG(notice));
}

bool running()
{
    return folderComparison != nullptr && folderComparison->result.load() == FOLDERS_RUNNING;
}

bool failed()
{
    return folderComparison != nullptr && folderComparison->result.load() == FOLDERS_FAILED;
}

// Rows of the text area the list's rows take: not the header, nor the
// progress line while there is one.
uint32_t listRows()
{
    const LONG rows = viewerLayout.visibleRows - 1 - (running() ? 1 : 0);
    return rows > 0 ? uint32_t(rows) : 0;
}

uint32_t nameWidth()
{
    const LONG columns = viewerLayout.visibleColumns - LONG(detailColumns);
    return std::max<uint32_t>(narrowestName, columns > 0 ? uint32_t(columns) : 0);
}

uint32_t lastTop()
{
    const uint32_t rows = listRows();
    return shownRows.size() > rows ? uint32_t(shownRows.size()) - rows : 0;
}

// Keeps the cursor on a shown row and in the window.
void clampCursor()
{
    if (shownRows.empty()) {
        cursorIndex = listTop = 0;
        return;
    }
    cursorIndex = std::min<uint32_t>(cursorIndex, uint32_t(shownRows.size()) - 1);
    cursorRow = shownRows[cursorIndex];
    const uint32_t rows = std::max<uint32_t>(listRows(), 1);
    if (cursorIndex < listTop)
        listTop = cursorIndex;
    else if (cursorIndex >= listTop + rows)
        listTop = cursorIndex + 1 - rows;
    listTop = std::min(listTop, lastTop());
}

void regather()
{
    gatherShownRows(folderComparison);
    cursorIndex = cursorRow == noRow ? 0 : shownIndexOf(cursorRow);
    clampCursor();
}

void invalidateList(HWND client)
{
    const RECTL area = {0, viewerLayout.scrollBarHeight, viewerLayout.clientWidth, viewerLayout.textAreaTop};
    WinInvalidateRect(client, &area, TRUE);
}

// The counts of each state in the title strip, after why the comparison
// could not go on when a top folder cannot be listed.
void showListTitle()
{
    const FolderComparison* c = folderComparison;
    char title[PATH_MAX + 300];
    int length = 0;
    if (failed()) {
        const char* which = c->failedSide == 0 ? "folder A " : c->failedSide == 1 ? "folder B " : "the folders";
        length = std::snprintf(title, sizeof title, "Cannot list %s%s: %s - ", which,
                               c->failedSide < 2 ? c->root[c->failedSide] : "", folderReasonText(c->failure));
        length = std::clamp<int>(length, 0, int(sizeof title) - 1);
    }
    std::snprintf(title + length, sizeof title - size_t(length),
                  "%" PRIu32 " changed, %" PRIu32 " only in A, %" PRIu32 " only in B, %" PRIu32
                  " file/folder, %" PRIu32 " unreadable, %" PRIu32 " same",
                  c->stateCount[STATE_CHANGED].load(), c->stateCount[STATE_ONLY_A].load(),
                  c->stateCount[STATE_ONLY_B].load(), c->stateCount[STATE_KIND_DIFFERS].load(),
                  c->stateCount[STATE_UNREADABLE].load(), c->stateCount[STATE_SAME].load());
    WinSetWindowText(titleStrip, title);
}

void setFrameTitle()
{
    char title[2 * PATH_MAX + 8];
    std::snprintf(title, sizeof title, "DUV %s %s", folderComparison->root[0], folderComparison->root[1]);
    WinSetWindowText(frameWindow, title);
}

void setPairItems(bool listShown)
{
    for (USHORT id : pairItems)
        setMenuItemAttr(id, MIA_DISABLED, listShown);
    setMenuItemAttr(IDM_FOLDER_LIST, MIA_CHECKED, listShown);
    if (listShown)
        return;
    // Back in the views: the current view's item is checked and disabled,
    // and the Edit menu is the Composite's.
    for (USHORT id : {IDM_FILE_A, IDM_FILE_B, IDM_COMPOSITE})
        setMenuItemAttr(id, MIA_DISABLED, id == int32_t(IDM_FILE_A) + int32_t(currentView));
    setMenuItemAttr(IDM_EDIT, MIA_DISABLED, currentView != VIEW_COMPOSITE);
}

void showList(HWND client)
{
    folderListShown = 1;
    WinShowCursor(client, FALSE);
    setPairItems(true);
    setFrameTitle();
    showListTitle();
    regather();
    WinInvalidateRect(client, nullptr, TRUE);
}

void leaveList(HWND client)
{
    folderListShown = 0;
    setPairItems(false);
    WinInvalidateRect(client, nullptr, TRUE);
}

// The pair of a row can be compared as two texts: files (or nothing) on both sides.
bool pairOpens(const FolderRow* row)
{
    const auto state = FolderState(row->state.load(std::memory_order_acquire));
    if (state == STATE_PENDING || state == STATE_UNREADABLE || state == STATE_KIND_DIFFERS)
        return false;
    for (const FolderSide& side : row->side)
        if (side.kind != KIND_FILE && side.kind != KIND_NONE)
            return false;
    return true;
}

// Compares a row's two files in the views, as the command line would; a
// file on one side only is compared with an empty text.
void openPair(HWND client, uint32_t row)
{
    const FolderRow* r = folderRow(folderComparison, row);
    if (!confirmDiscardEdits())
        return;
    char names[2][PATH_MAX];
    for (int side = 0; side < 2; ++side) {
        const char* root = folderComparison->root[side];
        const char* slash = root[0] != '\0' && root[std::strlen(root) - 1] == '/' ? "" : "/";
        const int length = r->side[side].kind == KIND_NONE
                               ? std::snprintf(names[side], sizeof names[side], "%s", emptyText)
                               : std::snprintf(names[side], sizeof names[side], "%s%s%s", root, slash, r->path);
        if (length < 0 || uint32_t(length) >= maxPathLength) {
            showPathTooLong();
            return;
        }
    }
    lockPaths();
    std::strcpy(pathA, names[0]);
    std::strcpy(pathB, names[1]);
    unlockPaths();
    // The worker's first job runs unasked, so it starts once the paths are the pair's.
    if (startWorkerOnce != nullptr) {
        if (!startWorkerOnce())
            return;
        startWorkerOnce = nullptr;
    }
    pairRow = row;
    cursorRow = row;
    beepedDirection = 0;
    leaveList(client);
    startComparison(RELOAD);
}

void activateRow(HWND client)
{
    if (shownRows.empty())
        return;
    const uint32_t row = shownRows[cursorIndex];
    const FolderRow* r = folderRow(folderComparison, row);
    if (isFolderRow(r)) {
        toggleFolder(folderComparison, row);
        regather();
        invalidateList(client);
    } else if (!isFolderRow(r) && pairOpens(r)) {
        openPair(client, row);
    } else {
        WinAlarm(HWND_DESKTOP, WA_NOTE);
    }
}

void moveCursor(HWND client, int64_t to)
{
    if (shownRows.empty())
        return;
    cursorIndex = uint32_t(std::clamp<int64_t>(to, 0, int64_t(shownRows.size()) - 1));
    clampCursor();
    invalidateList(client);
}

// Moves the window by d rows, the cursor with it where it would leave it.
void scrollList(HWND client, int64_t d)
{
    listTop = uint32_t(std::clamp<int64_t>(int64_t(listTop) + d, 0, lastTop()));
    const uint32_t rows = std::max<uint32_t>(listRows(), 1);
    if (!shownRows.empty()) {
        if (cursorIndex < listTop)
            cursorIndex = listTop;
        else if (cursorIndex >= listTop + rows)
            cursorIndex = listTop + rows - 1;
        cursorIndex = std::min<uint32_t>(cursorIndex, uint32_t(shownRows.size()) - 1);
        cursorRow = shownRows[cursorIndex];
    }
    invalidateList(client);
}

// The shown row after (direction 1) or before (-1) index that differs;
// -1 when there is none.
int64_t differingRow(int64_t index, int32_t direction)
{
    for (int64_t k = index + direction; k >= 0 && k < int64_t(shownRows.size()); k += direction)
        if (rowDiffers(folderRow(folderComparison, shownRows[size_t(k)])))
            return k;
    return -1;
}

void jumpToChangedRow(HWND client, int32_t direction)
{
    const int64_t found = differingRow(cursorIndex, direction);
    if (found < 0)
        WinAlarm(HWND_DESKTOP, WA_NOTE);
    else
        moveCursor(client, found);
}

MRESULT keyMessage(HWND client, MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    if (flags & KC_KEYUP)
        return WinDefWindowProc(client, WM_CHAR, mp1, mp2);
    const int64_t rows = std::max<int64_t>(listRows(), 2);
    if (flags & KC_VIRTUALKEY) {
        switch (SHORT2FROMMP(mp2)) {
        case VK_UP: moveCursor(client, int64_t(cursorIndex) - 1); return TRUE;
        case VK_DOWN: moveCursor(client, int64_t(cursorIndex) + 1); return TRUE;
        case VK_PAGEUP: moveCursor(client, int64_t(cursorIndex) - (rows - 1)); return TRUE;
        case VK_PAGEDOWN: moveCursor(client, int64_t(cursorIndex) + (rows - 1)); return TRUE;
        case VK_HOME: moveCursor(client, 0); return TRUE;
        case VK_END: moveCursor(client, int64_t(shownRows.size()) - 1); return TRUE;
        case VK_NEWLINE:
        case VK_ENTER: activateRow(client); return TRUE;
        default: break;
        }
    }
    if ((flags & KC_CHAR) && !shownRows.empty()) {
        const USHORT character = SHORT1FROMMP(mp2);
        const uint32_t row = shownRows[cursorIndex];
        if ((character == '+' || character == '-') && isFolderRow(folderRow(folderComparison, row))) {
            // + opens, - closes; the other way round it does nothing.
            if (folderOpen(folderComparison, row) == (character == '-')) {
                toggleFolder(folderComparison, row);
                regather();
                invalidateList(client);
            }
            return TRUE;
        }
    }
    return WinDefWindowProc(client, WM_CHAR, mp1, mp2);
}

// The shown row at a client point, -1 for none.
int64_t rowAt(MPARAM mp1)
{
    const ViewerLayout& v = viewerLayout;
    const LONG x = SHORT1FROMMP(mp1), y = SHORT2FROMMP(mp1);
    if (x >= v.textAreaWidth || y > v.textTopY || v.lineHeight < 1)
        return -1;
    const LONG textRow = (v.textTopY - y) / v.lineHeight;
    if (textRow < 1 || uint32_t(textRow) > listRows())
        return -1;
    const int64_t index = int64_t(listTop) + textRow - 1;
    return index < int64_t(shownRows.size()) ? index : -1;
}

MRESULT scrollMessage(HWND client, MPARAM mp2)
{
    const int64_t rows = std::max<int64_t>(listRows(), 2);
    switch (SHORT2FROMMP(mp2)) {
    case SB_LINEUP: scrollList(client, -1); break;
    case SB_LINEDOWN: scrollList(client, 1); break;
    case SB_PAGEUP: scrollList(client, 1 - rows); break;
    case SB_PAGEDOWN: scrollList(client, rows - 1); break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION:
        scrollList(client, int64_t(viewPosition(SHORT1FROMMP(mp2), LineNumber(lastTop()) + 1)) - 1 - listTop);
        break;
    default: break;
    }
    return 0;
}

void updateScrollBars()
{
    const uint32_t total = uint32_t(shownRows.size());
    const LineNumber last = LineNumber(lastTop()) + 1;
    WinSendMsg(verticalScrollBar, SBM_SETSCROLLBAR, MPFROMSHORT(barPosition(LineNumber(listTop) + 1, last)),
               MPFROM2SHORT(1, barValue(last)));
    WinSendMsg(verticalScrollBar, SBM_SETTHUMBSIZE,
               MPFROM2SHORT(barThumb(LineNumber(listRows()), LineNumber(total)), barValue(LineNumber(total))), MPVOID);
    WinSendMsg(horizontalScrollBar, SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, 0));
}

// The colour slot a row's background takes: a file on one side only
// shows as that file's lines do, the rest on the common lines' colour.
int backgroundSlot(FolderState state)
{
    switch (state) {
    case STATE_ONLY_A: return slotFileABackground;
    case STATE_ONLY_B: return slotFileBBackground;
    default: return slotMatchedBackground;
    }
}

// Draws one text row (0 at the top) of n bytes of text.
void drawTextRow(HPS ps, LONG textRow, const char* text, uint32_t n, LONG foreground, LONG background,
                 LONG shade)
{
    const ViewerLayout& v = viewerLayout;
    const LONG top = v.textAreaTop - textRow * v.lineHeight;
    const RECTL clip{0, std::max(top - v.lineHeight, v.scrollBarHeight), v.textAreaWidth, top};
    if (clip.yBottom >= clip.yTop)
        return;
    GpiSetColor(ps, foreground);
    GpiSetBackColor(ps, background);
    GpiSetBackShade(ps, shade);
    const POINTL start{0, top - 1 - v.ascentOffset};
    GpiCharStringPosAt(ps, &start, &clip, CHS_OPAQUE | CHS_CLIP, LONG(n), text, nullptr);
    GpiSetBackShade(ps, SHADE_PLAIN);
}

void drawListRow(HPS ps, LONG textRow, uint32_t index)
{
    const uint32_t row = shownRows[index];
    const FolderRow* r = folderRow(folderComparison, row);
    const auto state = FolderState(r->state.load(std::memory_order_acquire));
    const uint32_t n = rowText(r, state, isFolderRow(r) && folderOpen(folderComparison, row), nameWidth(),
                               rowBuffer, sizeof rowBuffer);
    const LONG background = paintedBackground(settings.colours[backgroundSlot(state)]);
    // Folders in the first block colour, files in the unmatched lines' one.
    const LONG foreground =
        paintedText(settings.colours[isFolderRow(r) ? slotMatched1 : slotUnmatched], background);
    // What differs on the common lines' colour is marked as changed characters are.
    const bool differs = state != STATE_SAME && state != STATE_PENDING && backgroundSlot(state) == slotMatchedBackground;
    if (index == cursorIndex)
        drawTextRow(ps, textRow, rowBuffer, n, background, foreground, SHADE_PLAIN);
    else
        drawTextRow(ps, textRow, rowBuffer, n, foreground, background, differs ? SHADE_CHANGED : SHADE_PLAIN);
}

// The progress line: files compared of those to compare, and bytes read.
uint32_t progressText(char* text, uint32_t limit)
{
    const FolderComparison* c = folderComparison;
    const int length = std::snprintf(text, limit, "Comparing: %" PRIu32 " of %" PRIu32 " files, %.1f MiB read",
                                     c->filesCompared.load(), c->filesToCompare.load(),
                                     double(c->bytesCompared.load()) / (1024.0 * 1024.0));
    return length < 0 ? 0 : std::min<uint32_t>(uint32_t(length), limit - 1);
}

MRESULT paintList(HWND client)
{
    const ViewerLayout& v = viewerLayout;
    RECTL update;
    HPS ps = WinBeginPaint(client, NULLHANDLE, &update);
    WinSetPointer(HWND_DESKTOP, arrowPointer);
    colourTitleStrip();
    GpiErase(ps);
    if (v.lineHeight < 1 || v.visibleRows < 1) {
        WinEndPaint(ps);
        return 0;
    }
    if (currentFont) {
        GpiCreateLogFont(ps, nullptr, LCID_TEXT, &currentFont->attrs);
        GpiSetCharSet(ps, LCID_TEXT);
    }
    GpiCreateLogColorTable(ps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
    const LONG plain = paintedBackground(settings.colours[slotMatchedBackground]);
    const LONG ink = paintedText(settings.colours[slotUnmatched], plain);
    drawTextRow(ps, 0, rowBuffer, headerText(nameWidth(), rowBuffer, sizeof rowBuffer), ink, plain, SHADE_CHANGED);
    const uint32_t rows = listRows();
    for (uint32_t k = 0; k < rows && listTop + k < shownRows.size(); ++k)
        drawListRow(ps, LONG(k) + 1, listTop + k);
    if (running())
        drawTextRow(ps, v.visibleRows - 1, rowBuffer, progressText(rowBuffer, sizeof rowBuffer), ink, plain,
                    SHADE_CHANGED);
    WinEndPaint(ps);
    updateScrollBars();
    return 0;
}

MRESULT rowsMessage(HWND client, MPARAM mp1, MPARAM mp2)
{
    if (folderComparison == nullptr || LONGFROMMP(mp1) != comparisonNumber)
        return 0;
    folderNoticeSeen(folderComparison);
    if (!folderListShown)
        return 0;
    regather();
    showListTitle();
    invalidateList(client);
    // The end may take the progress line away, and with it the list's last row.
    if (LONGFROMMP(mp2) == NOTICE_FINISHED)
        WinInvalidateRect(client, nullptr, TRUE);
    return 0;
}

// The pair's comparison failed: the problem is told and the list shown,
// rather than the Open Files dialog a start with two files offers.
MRESULT pairFailed(HWND client)
{
    awaitingResults = 0;
    resultsAvailable = 0;
    pairRow = noRow;
    showProblem(messageBuffer);
    showList(client);
    return 0;
}

void toggleIdenticalRows(HWND client)
{
    showIdenticalRows = !showIdenticalRows;
    setMenuItemAttr(IDM_SHOW_IDENTICAL, MIA_CHECKED, showIdenticalRows);
    if (folderListShown) {
        regather();
        invalidateList(client);
    }
}

BOOL commandMessage(HWND client, USHORT id)
{
    switch (id) {
    case IDM_NEXT_DIFFERENCE: jumpToChangedRow(client, 1); return TRUE;
    case IDM_PREVIOUS_DIFFERENCE: jumpToChangedRow(client, -1); return TRUE;
    case IDM_REFRESH:
        startFolderList(client);
        return TRUE;
    case IDM_SAVE:
    case IDM_FILE_A:
    case IDM_FILE_B:
    case IDM_COMPOSITE:
    case IDM_GO_TO_PARTNER:
    case IDM_CUT:
    case IDM_COPY:
    case IDM_PASTE:
    case IDM_DELETE:
    case IDM_MARK_ALL:
    case IDM_UNMARK_ALL:
        // An accelerator reaches here whatever the menu shows.
        return TRUE;
    default: return FALSE;
    }
}

} // namespace

BOOL startFolderList(HWND client)
{
    endFolderList();
    FolderComparison* comparison = nullptr;
    if (createFolderComparison(&comparison, pathA, pathB, 0, defaultComparers()) != NO_ERROR) {
        showPathTooLong();
        return FALSE;
    }
    comparison->notify = notifyWindow;
    comparison->context = reinterpret_cast<void*>(uintptr_t(++comparisonNumber));
    folderComparison = comparison;
    forgetFolderToggles();
    listTop = cursorIndex = 0;
    cursorRow = pairRow = noRow;
    awaitingResults = 0;
    setMenuItemAttr(IDM_FOLDER_LIST, MIA_DISABLED, FALSE);
    showList(client);
    if (startFolderComparison(comparison) != NO_ERROR) {
        freeFolderComparison(comparison);
        folderComparison = nullptr;
        showProblem("Cannot start the folder comparison");
        return FALSE;
    }
    return TRUE;
}

void endFolderList()
{
    if (folderComparison == nullptr)
        return;
    cancelFolderComparison(folderComparison);
    waitFolderComparison(folderComparison);
    freeFolderComparison(folderComparison);
    folderComparison = nullptr;
    shownRows.clear();
}

void toggleFolderList(HWND client)
{
    if (folderComparison == nullptr)
        return;
    if (!folderListShown) {
        showList(client);
        return;
    }
    // From the list back to the pair it opened, while its results are there.
    if (pairRow == noRow || (!resultsAvailable && !awaitingResults)) {
        WinAlarm(HWND_DESKTOP, WA_NOTE);
        return;
    }
    leaveList(client);
    showViewTitle(currentView);
    lockPaths();
    char title[2 * PATH_MAX + 8];
    std::snprintf(title, sizeof title, "DUV %s %s", viewTitles[VIEW_FILE_A], viewTitles[VIEW_FILE_B]);
    unlockPaths();
    WinSetWindowText(frameWindow, title);
    fitViewToWindow();
}

void pastLastDifference(HWND client, int32_t direction)
{
    if (folderComparison == nullptr || pairRow == noRow || folderListShown) {
        WinAlarm(HWND_DESKTOP, WA_NOTE);
        return;
    }
    const bool again = beepedDirection == direction && beepedAt == livePosition.cursorRow && beepedView == currentView;
    if (!again) {
        beepedDirection = direction;
        beepedAt = livePosition.cursorRow;
        beepedView = currentView;
        WinAlarm(HWND_DESKTOP, WA_NOTE);
        return;
    }
    regather();
    int64_t found = differingRow(int64_t(shownIndexOf(pairRow)), direction);
    // The pair's own row may be hidden now; its place in the order counts.
    if (found >= 0 && shownRows[size_t(found)] == pairRow)
        found = differingRow(found, direction);
    while (found >= 0 && !pairOpens(folderRow(folderComparison, shownRows[size_t(found)])))
        found = differingRow(found, direction);
    if (found < 0) {
        WinAlarm(HWND_DESKTOP, WA_NOTE);
        return;
    }
    cursorIndex = uint32_t(found);
    clampCursor();
    openPair(client, shownRows[size_t(found)]);
}

bool pathsAreFolders()
{
    char folders[2][PATH_MAX];
    APIRET failure = NO_ERROR;
    lockPaths();
    const bool both = std::strlen(pathA) < sizeof folders[0] && std::strlen(pathB) < sizeof folders[1] &&
                      fullPath(pathA, folders[0], &failure) == FULL_PATH_DIRECTORY &&
                      fullPath(pathB, folders[1], &failure) == FULL_PATH_DIRECTORY;
    unlockPaths();
    return both;
}

BOOL openChosenPaths(HWND client)
{
    if (pathsAreFolders()) {
        startFolderList(client);
        return TRUE;
    }
    // Two files: the list goes, and the worker comes if none runs yet.
    if (folderComparison != nullptr) {
        if (folderListShown)
            leaveList(client);
        endFolderList();
        setMenuItemAttr(IDM_FOLDER_LIST, MIA_DISABLED, TRUE);
    }
    if (startWorkerOnce != nullptr && startWorkerOnce())
        startWorkerOnce = nullptr;
    return FALSE;
}

bool noPairToCompare()
{
    return folderComparison != nullptr && pairRow == noRow;
}

BOOL folderListMessage(HWND client, ULONG message, MPARAM mp1, MPARAM mp2, MRESULT* result)
{
    *result = 0;
    // Whatever the window shows.
    switch (message) {
    case WM_FOLDER_ROWS:
        *result = rowsMessage(client, mp1, mp2);
        return TRUE;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == IDM_FOLDER_LIST) {
            toggleFolderList(client);
            return TRUE;
        }
        if (SHORT1FROMMP(mp1) == IDM_SHOW_IDENTICAL) {
            toggleIdenticalRows(client);
            return TRUE;
        }
        break;
    case WM_COMPARE_FAILED:
        if (folderComparison != nullptr && ULONG(LONGFROMMP(mp1)) == latestRequest) {
            *result = pairFailed(client);
            return TRUE;
        }
        return FALSE;
    default: break;
    }
    if (!folderListShown)
        return FALSE;
    switch (message) {
    case WM_PAINT: *result = paintList(client); return TRUE;
    case WM_CHAR: *result = keyMessage(client, mp1, mp2); return TRUE;
    case WM_VSCROLL: *result = scrollMessage(client, mp2); return TRUE;
    case WM_HSCROLL:
    case WM_TIMER:
        return TRUE;
    case WM_WHEEL:
        scrollList(client, SHORT(SHORT1FROMMP(mp2)));
        return TRUE;
    case WM_SIZE:
        sizeViewer(client, mp2);
        WinShowCursor(client, FALSE);
        clampCursor();
        return TRUE;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
        WinSetFocus(HWND_DESKTOP, client);
        const int64_t index = rowAt(mp1);
        if (index >= 0) {
            moveCursor(client, index);
            if (message == WM_BUTTON1DBLCLK)
                activateRow(client);
        }
        *result = MRESULT(TRUE);
        return TRUE;
    }
    case WM_MOUSEMOVE:
        WinSetPointer(HWND_DESKTOP, arrowPointer);
        *result = MRESULT(TRUE);
        return TRUE;
    case WM_BUTTON1UP: return TRUE;
    case DM_DRAGOVER: *result = MRFROMSHORT(DOR_NEVERDROP); return TRUE;
    case DM_DROP: return TRUE;
    case WM_COMPARE_DONE:
        // The pair's new results (an option changed in the list, say) wait
        // behind the list, which keeps its frame title.
        if (ULONG(LONGFROMMP(mp1)) != latestRequest)
            return TRUE;
        *result = compareDone(client);
        setFrameTitle();
        return TRUE;
    case WM_COMMAND: return commandMessage(client, SHORT1FROMMP(mp1));
    default: return FALSE;
    }
}
