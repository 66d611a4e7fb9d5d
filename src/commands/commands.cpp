// CLIENTWNDPROC and the commands. The viewer units paint, size, scroll and
// take keys; this file dispatches to them and owns the menu commands, the
// menu's check marks and disabled items and view switching. The LineTable
// changes hands in the hand-over unit: while resultsAvailable is 0 no command
// here reads or changes it.
#include "commands/commands.h"

#include "commands/drop.h"
#include "commands/editing.h"
#include "commands/handover.h"
#include "commands/jumps.h"
#include "commands/save.h"
#include "commands/watching.h"
#include "dialogs/about.h"
#include "dialogs/colours.h"
#include "dialogs/fonts.h"
#include "dialogs/opendlg.h"
#include "dialogs/tabdlg.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "folderview/folderlist.h"
#include "folderview/folderrows.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "shell/labels.h"
#include "shell/problem.h"
#include "shell/profile.h"
#include "shell/settings.h"
#include "shell/smallheap.h"
#include "viewer/fontlist.h"
#include "viewer/layout.h"
#include "viewer/linewidth.h"
#include "viewer/marking.h"
#include "viewer/navigation.h"
#include "viewer/overviewmap.h"
#include "viewer/render.h"
#include "viewer/tints.h"

int32_t compositeEdited;

namespace {

// An option of the settings record, the menu item that flips it and the
// work that follows; level NO_WORK means a repaint is enough.
struct OptionCommand {
    USHORT id;
    uint16_t Settings::*field;
    WorkLevel level;
};

// In the order the check marks are set at creation.
constexpr OptionCommand optionCommands[] = {
    {IDM_LEADING_BLANKS, &Settings::ignoreLeadingBlanks, REMATCH},
    {IDM_TRAILING_BLANKS, &Settings::ignoreTrailingBlanks, REMATCH},
    {IDM_ALL_BLANKS, &Settings::ignoreAllBlanks, REMATCH},
    {IDM_CASE_SENSITIVE, &Settings::caseSensitive, REMATCH},
    {IDM_INTERLEAVE, &Settings::interleaveUnmatched, REBUILD_COMPOSITE},
    {IDM_LINE_NUMBERS, &Settings::showLineNumbers, NO_WORK},
};

constexpr USHORT editItemsByMarks[] = {IDM_CUT, IDM_COPY, IDM_DELETE};
constexpr USHORT compositeOnlyItems[] = {IDM_EDIT, IDM_MARK_ALL, IDM_UNMARK_ALL};

constexpr char overwriteQuestion[] = "Do you want to overwrite the changed composite in memory?";
constexpr char saveQuestion[] = "Do you want to save the changed composite?";

// The View menu's items follow the views' order.
USHORT viewItem(View view)
{
    return USHORT(IDM_FILE_A + int32_t(view));
}

void setEditItemsDisabled(BOOL disabled)
{
    for (USHORT id : editItemsByMarks)
        setMenuItemAttr(id, MIA_DISABLED, disabled);
}

void setOptionCheckMarks()
{
    for (const OptionCommand& option : optionCommands)
        if (settings.*option.field != 0)
            setMenuItemAttr(option.id, MIA_CHECKED, TRUE);
    setMenuItemAttr(IDM_FULL_STRENGTH, MIA_CHECKED, fullStrengthBackgrounds);
    setMenuItemAttr(IDM_SHOW_IDENTICAL, MIA_CHECKED, showIdenticalRows);
}

ULONG runOpenDialog(HWND owner)
{
    return WinDlgBox(HWND_DESKTOP, owner, OPENDLGPROC, 0, DLG_OPEN, nullptr);
}

MRESULT optionCommand(HWND client, const OptionCommand& option)
{
    if (option.level != NO_WORK && !confirmDiscardEdits())
        return 0;
    uint16_t& value = settings.*option.field;
    value = value == 0 ? 1 : 0;
    setMenuItemAttr(option.id, MIA_CHECKED, value);
    // A folder list with no pair compared yet has nothing to compare again.
    if (option.level == NO_WORK || noPairToCompare())
        invalidateTextArea(client);
    else
        startComparison(option.level);
    return 0;
}

MRESULT commandMessage(HWND client, MPARAM mp1, MPARAM mp2)
{
    const USHORT id = SHORT1FROMMP(mp1);
    for (const OptionCommand& option : optionCommands)
        if (option.id == id)
            return optionCommand(client, option);
    switch (id) {
    case IDM_OPEN:
        if (runOpenDialog(frameWindow) != 1)
            return 0;
        // New files: the edited composite is given up without a question.
        giveUpEdits();
        if (!openChosenPaths(client))
            startComparison(RELOAD);
        return 0;
    case IDM_REFRESH:
        if (confirmDiscardEdits())
            startComparison(RELOAD);
        return 0;
    case IDM_EXIT:
        WinSendMsg(clientWindow, WM_CLOSE, 0, 0);
        return 0;
    case IDM_FILE_A:
    case IDM_FILE_B:
    case IDM_COMPOSITE:
        switchView(View(id - IDM_FILE_A));
        return 0;
    case IDM_NEXT_DIFFERENCE:
        if (!jumpToDifference(client, 1))
            pastLastDifference(client, 1);
        return 0;
    case IDM_PREVIOUS_DIFFERENCE:
        if (!jumpToDifference(client, -1))
            pastLastDifference(client, -1);
        return 0;
    case IDM_GO_TO_PARTNER:
        jumpToPartner(client);
        return 0;
    case IDM_COLOURS:
        if (WinDlgBox(HWND_DESKTOP, frameWindow, SETCOLOURSPROC, 0, DLG_COLOURS, nullptr) == 1)
            WinInvalidateRect(client, nullptr, TRUE);
        return 0;
    case IDM_FONT: {
        // Bold flips the entry itself, so a Cancel may leave the current
        // font changed too.
        const USHORT selection = currentFont ? currentFont->attrs.fsSelection : 0;
        if (WinDlgBox(HWND_DESKTOP, frameWindow, FONTSDLGPROC, 0, DLG_FONTS, nullptr) == 1 ||
            (currentFont && currentFont->attrs.fsSelection != selection)) {
            // The layout follows the new font's metrics, and every row is
            // drawn in it: rows painted piece by piece would mix the fonts.
            WinSendMsg(client, WM_SIZE, 0,
                       MPFROM2SHORT(USHORT(viewerLayout.clientWidth), USHORT(viewerLayout.clientHeight)));
            invalidateTextArea(client);
        }
        return 0;
    }
    case IDM_FULL_STRENGTH:
        // Not in the settings record, whose layout is fixed: the profile
        // keeps it beside the window's geometry.
        fullStrengthBackgrounds = !fullStrengthBackgrounds;
        setMenuItemAttr(IDM_FULL_STRENGTH, MIA_CHECKED, fullStrengthBackgrounds);
        invalidateTextArea(client);
        return 0;
    case IDM_TAB:
        // Every row at the new width at once, and the horizontal range with it.
        if (WinDlgBox(HWND_DESKTOP, frameWindow, TABDLGPROC, 0, DLG_TAB, nullptr) == 1) {
            if (resultsAvailable)
                measureLineWidth();
            invalidateTextArea(client);
        }
        return 0;
    case IDM_HELP_FOR_HELP:
        WinSendMsg(helpInstance, HM_DISPLAY_HELP, 0, 0);
        return 0;
    case IDM_ABOUT:
        WinDlgBox(HWND_DESKTOP, frameWindow, ABOUTDLGPROC, 0, DLG_ABOUT, nullptr);
        return 0;
    case IDM_SAVE:
        saveComposite();
        return 0;
    // Each editing procedure checks for itself that the composite is there
    // to edit: an accelerator may arrive whatever the menu shows.
    case IDM_CUT:
        // Lines that did not reach the clipboard stay in the composite.
        if (copyMarkedLines(client))
            deleteMarkedLines();
        return 0;
    case IDM_COPY:
        copyMarkedLines(client);
        return 0;
    case IDM_PASTE:
        if (compositeEditable())
            pasteLines(client, stepLines(livePosition.topLine, livePosition.cursorRow - livePosition.topRow));
        return 0;
    case IDM_DELETE:
        deleteMarkedLines();
        return 0;
    case IDM_MARK_ALL:
        setAllMarks(-1);
        return 0;
    case IDM_UNMARK_ALL:
        setAllMarks(0);
        return 0;
    default:
        return WinDefWindowProc(client, WM_COMMAND, mp1, mp2);
    }
}

// Cut, Copy and Delete follow the marks and Paste the clipboard; without
// results all four stay disabled, since each would use the LineTable.
void initEditMenu()
{
    setEditItemsDisabled(!resultsAvailable || markedCount == 0);
    WinOpenClipbrd(anchorBlock);
    const BOOL clipboardText = WinQueryClipbrdData(anchorBlock, CF_TEXT) != 0;
    WinCloseClipbrd(anchorBlock);
    setMenuItemAttr(IDM_PASTE, MIA_DISABLED, !resultsAvailable || !clipboardText);
}

// True when the window may close: the edited composite was saved, or the
// user agreed to lose it.
bool editsSettled()
{
    // Every request for work gives the edits up first (or asks to), so
    // there are none to save while a comparison runs.
    if (!compositeEdited)
        return true;
    switch (WinMessageBox(HWND_DESKTOP, frameWindow, saveQuestion, "Exit DUV", MSGBOX_EXIT,
                          MB_YESNOCANCEL | MB_ICONQUESTION | MB_HELP)) {
    case MBID_YES:
        // A cancelled or failed save keeps the window and the edits.
        return saveComposite();
    case MBID_NO:
        return true;
    default:
        return false;
    }
}

MRESULT closeMessage(HWND client, MPARAM mp1, MPARAM mp2)
{
    if (!editsSettled())
        return 0;
    writeSettings();
    return WinDefWindowProc(client, WM_CLOSE, mp1, mp2);
}

} // namespace

// The File A and File B titles are the paths, which a loading job may be
// completing while the title strip copies them.
void showViewTitle(View view)
{
    // The folder list keeps its counts in the strip.
    if (folderListShown)
        return;
    lockPaths();
    WinSetWindowText(titleStrip, titleWithNote(viewTitles[view]));
    unlockPaths();
}

void setMenuItemAttr(USHORT id, USHORT attribute, BOOL on)
{
    WinSendMsg(menuHandle, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
               MPFROM2SHORT(attribute, on ? attribute : 0));
}

BOOL confirmDiscardEdits()
{
    if (!compositeEdited)
        return TRUE;
    if (WinMessageBox(HWND_DESKTOP, frameWindow, overwriteQuestion, "Refresh Composite", MSGBOX_REFRESH,
                      MB_YESNO | MB_ICONEXCLAMATION | MB_HELP) != MBID_YES)
        return FALSE;
    giveUpEdits();
    return TRUE;
}

void switchView(View to)
{
    const View from = currentView;
    savedPositions[from] = livePosition;
    setMenuItemAttr(viewItem(from), MIA_CHECKED, FALSE);
    setMenuItemAttr(viewItem(from), MIA_DISABLED, FALSE);
    if (from == VIEW_COMPOSITE)
        for (USHORT item : compositeOnlyItems)
            setMenuItemAttr(item, MIA_DISABLED, TRUE);
    currentView = to;
    livePosition = savedPositions[to];
    // The window may have grown since the view was left.
    fitViewToWindow();
    setMenuItemAttr(viewItem(to), MIA_CHECKED, TRUE);
    setMenuItemAttr(viewItem(to), MIA_DISABLED, TRUE);
    if (to == VIEW_COMPOSITE)
        for (USHORT item : compositeOnlyItems)
            setMenuItemAttr(item, MIA_DISABLED, FALSE);
    showViewTitle(to);
    colourTitleStrip();
    invalidateTextArea(clientWindow);
}

void invalidateTextArea(HWND client)
{
    const RECTL area = {0, viewerLayout.scrollBarHeight, viewerLayout.textAreaWidth,
                        viewerLayout.textAreaTop};
    WinInvalidateRect(client, &area, TRUE);
}

MRESULT CLIENTWNDPROC(HWND client, ULONG message, MPARAM mp1, MPARAM mp2)
{
    MRESULT listResult = 0;
    if (folderComparison != nullptr && folderListMessage(client, message, mp1, mp2, &listResult))
        return listResult;
    switch (message) {
    case WM_CREATE:
        createViewer(client);
        setOptionCheckMarks();
        awaitFirstResults();
        return 0;
    case WM_SIZE:
        sizeViewer(client, mp2);
        return 0;
    case WM_DESTROY:
        freeFontList();
        return 0;
    case WM_PAINT: {
        const MRESULT painted = paintClient(client);
        resultsPainted();
        return painted;
    }
    case WM_VSCROLL:
        return verticalScrollMessage(client, mp2);
    case WM_HSCROLL:
        return horizontalScrollMessage(client, mp2);
    case WM_WHEEL:
        return wheelMessage(client, mp2);
    case WM_CHAR:
        return charMessage(client, mp1, mp2);
    // A press in an overview bar drags along the bars; one in the text
    // area marks lines. Only one of the two drags runs at a time.
    case WM_BUTTON1DOWN:
        return overviewButtonDown(client, mp1) ? TRUE : buttonDownMessage(client, mp1, mp2);
    case WM_MOUSEMOVE:
        if (overviewMouseMove(client, mp1)) {
            setPointerByResults();
            return FALSE;
        }
        return mouseMoveMessage(client, mp1, mp2);
    case WM_BUTTON1UP:
        return overviewButtonUp(client, mp1) ? TRUE : buttonUpMessage(client, mp1, mp2);
    case WM_TIMER:
        return timerMessage(client, mp1, mp2);
    case DM_DRAGOVER:
        return dragOverMessage(mp1);
    case DM_DROP:
        return dropMessage(mp1);
    case WM_COMMAND:
        return commandMessage(client, mp1, mp2);
    case WM_INITMENU:
        if (SHORT1FROMMP(mp1) == IDM_EDIT)
            initEditMenu();
        return 0;
    case WM_COMPARE_DONE:
        return LONGFROMMP(mp1) == latestRequest ? compareDone(client) : 0;
    case WM_COMPARE_FAILED:
        return LONGFROMMP(mp1) == latestRequest ? compareFailed(client) : 0;
    case WM_PAIRING_DONE:
        return LONGFROMMP(mp1) == latestRequest ? pairingDone(client) : 0;
    case WM_FILES_CHANGED:
        return filesChangedMessage(mp1, mp2);
    case WM_CLOSE:
        return closeMessage(client, mp1, mp2);
    case WM_SAVEAPPLICATION:
        writeSettings();
        return WinDefWindowProc(client, message, mp1, mp2);
    case HM_QUERY_KEYS_HELP:
        return PANEL_KEYS_HELP;
    case HM_INFORM:
        showDefaultColours();
        return 0;
    default:
        return WinDefWindowProc(client, message, mp1, mp2);
    }
}
