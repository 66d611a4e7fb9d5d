// The Open Files dialog. Each half's state is its directory label (the only
// record of its current directory, always ending in '/'), its two lists and
// its name field. Every handler takes the path-sized buffers it needs from
// the small heap and gives them back before it returns. Paths are compared
// as the file system does, case-sensitively: A.txt and a.txt are two files.
#include "dialogs/opendlg.h"

#include "dialogs/colours.h"
#include "engine/loading.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "shell/paths.h"
#include "shell/problem.h"
#include "shell/smallheap.h"

#include <cstring>

namespace {

// Per showing: whether each name field has its text limit and subclass yet.
BOOL entryFieldSetUp[2];
PFNWP previousEntryFieldProc;

constexpr char parentDirectory[] = "..";

char* takeBuffer()
{
    return static_cast<char*>(smallAlloc(maxPathLength));
}

void giveBuffer(char* buffer)
{
    smallFree(buffer, maxPathLength);
}

// Splits path into its file name (after the last '/') for the name field
// and its directory (up to and including it) for the label and the lists.
// A path without a directory part is taken as a name in the current
// directory.
void showPath(HWND dialog, const char* path, char* buffer, USHORT nameId)
{
    const char* slash = std::strrchr(path, '/');
    const USHORT labelId = USHORT(nameId + DID_DIRECTORY_A - DID_NAME_A);
    const USHORT filesId = USHORT(nameId + DID_FILES_A - DID_NAME_A);
    const USHORT directoriesId = USHORT(nameId + DID_DIRECTORIES_A - DID_NAME_A);
    if (slash == nullptr) {
        WinSetDlgItemText(dialog, nameId, path);
        if (!currentDirectoryPath(buffer))
            return;
    } else {
        WinSetDlgItemText(dialog, nameId, slash + 1);
        const size_t length = size_t(slash - path) + 1;
        std::memcpy(buffer, path, length);
        buffer[length] = '\0';
    }
    WinSetDlgItemText(dialog, labelId, buffer);
    fillFileLists(buffer, WinWindowFromID(dialog, filesId), WinWindowFromID(dialog, directoriesId));
}

// Starts from pathA and pathB, or from the two paths the creation data
// points to (the names a failed comparison could not use).
MRESULT initDialog(HWND dialog, const char* const* startPaths)
{
    WinAssociateHelpInstance(helpInstance, dialog);
    entryFieldSetUp[0] = entryFieldSetUp[1] = FALSE;
    char* path = takeBuffer();
    char* buffer = path != nullptr ? takeBuffer() : nullptr;
    if (buffer == nullptr) {
        if (path != nullptr)
            giveBuffer(path);
        WinSendMsg(dialog, WM_CLOSE, 0, 0);
        return 0;
    }
    // A job that is still loading may be completing pathB, so each path is
    // copied under the lock. Showing it lists a directory and may show a
    // problem box, whose loop may handle a compare result that takes the
    // lock in turn: it is not held then.
    const char* const paths[2] = {startPaths != nullptr ? startPaths[0] : pathA,
                                  startPaths != nullptr ? startPaths[1] : pathB};
    const USHORT nameIds[2] = {DID_NAME_A, DID_NAME_B};
    for (int half = 0; half < 2; ++half) {
        lockPaths();
        std::strcpy(path, paths[half]);
        unlockPaths();
        showPath(dialog, path, buffer, nameIds[half]);
    }
    giveBuffer(buffer);
    giveBuffer(path);
    return 0;
}

// The selected item of a list into buffer; 0 when nothing is selected.
int selectedItem(HWND dialog, USHORT listId, char* buffer)
{
    const SHORT index = SHORT(SHORT1FROMMR(
        WinSendDlgItemMsg(dialog, listId, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), 0)));
    if (index == LIT_NONE)
        return 0;
    WinSendDlgItemMsg(dialog, listId, LM_QUERYITEMTEXT,
                      MPFROM2SHORT(USHORT(index), USHORT(maxPathLength < 0xFFFF ? maxPathLength : 0xFFFF)),
                      MPFROMP(buffer));
    return 1;
}

// Both paths from the name fields and labels; ends the dialog with 1 when
// they name two different files. Equal paths leave it open without a word.
void finish(HWND dialog)
{
    char* text = takeBuffer();
    char* a = text != nullptr ? takeBuffer() : nullptr;
    char* b = a != nullptr ? takeBuffer() : nullptr;
    if (b == nullptr) {
        if (a != nullptr)
            giveBuffer(a);
        if (text != nullptr)
            giveBuffer(text);
        WinDismissDlg(dialog, 0);
        return;
    }
    WinQueryDlgItemText(dialog, DID_NAME_A, LONG(maxPathLength), text);
    int composed = composePath(dialog, text, DID_DIRECTORY_A, a);
    // An empty File B name means File A's name in B's directory.
    if (WinQueryDlgItemText(dialog, DID_NAME_B, LONG(maxPathLength), text) == 0)
        WinQueryDlgItemText(dialog, DID_NAME_A, LONG(maxPathLength), text);
    composed = composed && composePath(dialog, text, DID_DIRECTORY_B, b);
    if (!composed) {
        showPathTooLong();
    } else if (std::strcmp(a, b) != 0) {
        lockPaths();
        std::strcpy(pathA, a);
        std::strcpy(pathB, b);
        unlockPaths();
        WinDismissDlg(dialog, 1);
    }
    giveBuffer(b);
    giveBuffer(a);
    giveBuffer(text);
}

// The new directory of a half from the chosen subdirectory or "..".
// Returns 0, leaving the label alone, when it would not fit a path buffer
// with the search pattern's '*'.
int enterDirectory(char* label, const char* item)
{
    size_t length = std::strlen(label);
    if (std::strcmp(item, parentDirectory) == 0) {
        // Drop the last directory: back from before its closing '/' to the
        // one that opens it, keeping that one.
        size_t cut = length >= 3 ? length - 2 : 0;
        while (cut > 0 && label[cut] != '/')
            --cut;
        label[cut + 1] = '\0';
        return 1;
    }
    const size_t itemLength = std::strlen(item);
    if (length + itemLength + 3 > maxPathLength)
        return 0;
    std::memcpy(label + length, item, itemLength);
    label[length + itemLength] = '/';
    label[length + itemLength + 1] = '\0';
    return 1;
}

void changeDirectory(HWND dialog, USHORT listId)
{
    char* item = takeBuffer();
    char* directory = item != nullptr ? takeBuffer() : nullptr;
    if (directory == nullptr) {
        if (item != nullptr)
            giveBuffer(item);
        WinDismissDlg(dialog, 0);
        return;
    }
    const USHORT labelId = USHORT(listId - 4);
    if (selectedItem(dialog, listId, item)) {
        WinQueryDlgItemText(dialog, labelId, LONG(maxPathLength), directory);
        if (!enterDirectory(directory, item)) {
            showPathTooLong();
        } else {
            WinSetDlgItemText(dialog, labelId, directory);
            WinSendDlgItemMsg(dialog, listId - 2, LM_DELETEALL, 0, 0);
            WinSendDlgItemMsg(dialog, listId, LM_DELETEALL, 0, 0);
            fillFileLists(directory, WinWindowFromID(dialog, listId - 2),
                          WinWindowFromID(dialog, listId));
            // A's name field empties; B's proposes A's name.
            if (listId == DID_DIRECTORIES_A) {
                WinSetDlgItemText(dialog, DID_NAME_A, "");
            } else {
                WinQueryDlgItemText(dialog, DID_NAME_A, LONG(maxPathLength), item);
                WinSetDlgItemText(dialog, DID_NAME_B, item);
            }
        }
    }
    giveBuffer(directory);
    giveBuffer(item);
}

void chooseFile(HWND dialog, USHORT listId)
{
    char* item = takeBuffer();
    if (item == nullptr) {
        WinDismissDlg(dialog, 0);
        return;
    }
    if (selectedItem(dialog, listId, item))
        WinSetDlgItemText(dialog, listId - 4, item);
    giveBuffer(item);
}

// Each name field gets its text limit and the Enter behaviour the first
// time it has the focus in a showing.
void setUpEntryField(HWND dialog, USHORT fieldId)
{
    BOOL& done = entryFieldSetUp[fieldId - DID_NAME_A];
    if (done)
        return;
    const HWND field = WinWindowFromID(dialog, fieldId);
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(USHORT(maxPathLength - 1)), 0);
    const PFNWP previous = WinSubclassWindow(field, MYENTRYFIELDPROC);
    // Both fields are of one class, so either one's procedure serves both.
    if (previous != nullptr && previous != MYENTRYFIELDPROC)
        previousEntryFieldProc = previous;
    done = TRUE;
}

MRESULT controlMessage(HWND dialog, MPARAM mp1)
{
    const USHORT id = SHORT1FROMMP(mp1);
    const USHORT notification = SHORT2FROMMP(mp1);
    switch (id) {
    case DID_NAME_A:
    case DID_NAME_B:
        if (notification == EN_SETFOCUS)
            setUpEntryField(dialog, id);
        break;
    case DID_FILES_A:
    case DID_FILES_B:
        if (notification == LN_SELECT)
            chooseFile(dialog, id);
        else if (notification == LN_ENTER)
            finish(dialog);
        break;
    case DID_DIRECTORIES_A:
    case DID_DIRECTORIES_B:
        if (notification == LN_ENTER)
            changeDirectory(dialog, id);
        break;
    }
    return 0;
}

MRESULT commandMessage(HWND dialog, MPARAM mp1)
{
    switch (SHORT1FROMMP(mp1)) {
    case DID_OPEN:
        finish(dialog);
        break;
    case DID_CANCEL_BUTTON:
        WinDismissDlg(dialog, 0);
        break;
    case DID_HELP_BUTTON:
        WinSendMsg(helpInstance, HM_EXT_HELP, 0, 0);
        break;
    }
    return 0;
}

} // namespace

void fillFileLists(char* directory, HWND filesList, HWND directoriesList)
{
    const size_t length = std::strlen(directory);
    if (length + 2 > maxPathLength)
        return;
    directory[length] = '*';
    directory[length + 1] = '\0';
    // Only the root's pattern is "/*": everywhere else ".." leads up.
    const BOOL atRoot = length == 1;
    BOOL parentListed = FALSE;
    HDIR search = HDIR_CREATE;
    FILEFINDBUF3 found;
    ULONG count = 1;
    APIRET rc = DosFindFirst(directory, &search, FILE_DIRECTORY, &found, sizeof found, &count,
                             FIL_STANDARD);
    while (rc == NO_ERROR) {
        HWND list = filesList;
        if (found.attrFile & FILE_DIRECTORY) {
            const BOOL parent = std::strcmp(found.achName, parentDirectory) == 0;
            list = std::strcmp(found.achName, ".") == 0 || (parent && atRoot) ? NULLHANDLE
                                                                               : directoriesList;
            parentListed = parentListed || (parent && list != NULLHANDLE);
        }
        if (list != NULLHANDLE)
            WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_SORTASCENDING)),
                       MPFROMP(found.achName));
        count = 1;
        rc = DosFindNext(search, &found, sizeof found, &count);
    }
    DosFindClose(search);
    // A directory that cannot be listed (removed, or not readable) still
    // needs a way up, or only Cancel would leave it.
    if (!atRoot && !parentListed)
        WinSendMsg(directoriesList, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_SORTASCENDING)),
                   MPFROMP(parentDirectory));
}

int composePath(HWND dialog, const char* entryText, ULONG labelId, char* result)
{
    const size_t entryLength = std::strlen(entryText);
    if (entryText[0] == '/') {
        if (entryLength >= maxPathLength)
            return 0;
        std::memcpy(result, entryText, entryLength + 1);
        return 1;
    }
    const LONG labelLength = WinQueryDlgItemText(dialog, labelId, LONG(maxPathLength), result);
    if (size_t(labelLength) + entryLength >= maxPathLength)
        return 0;
    std::memcpy(result + labelLength, entryText, entryLength + 1);
    return 1;
}

MRESULT OPENDLGPROC(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2)
{
    switch (message) {
    case WM_INITDLG:
        return initDialog(dialog, static_cast<const char* const*>(PVOIDFROMMP(mp2)));
    case WM_COMMAND:
        return commandMessage(dialog, mp1);
    case WM_CONTROL:
        return controlMessage(dialog, mp1);
    case HM_INFORM:
        showDefaultColours();
        return 0;
    default:
        return WinDefDlgProc(dialog, message, mp1, mp2);
    }
}

MRESULT MYENTRYFIELDPROC(HWND field, ULONG message, MPARAM mp1, MPARAM mp2)
{
    if (message == WM_CHAR) {
        const USHORT flags = SHORT1FROMMP(mp1);
        const USHORT key = SHORT2FROMMP(mp2);
        if ((flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && (key == VK_ENTER || key == VK_NEWLINE))
            WinPostMsg(WinQueryWindow(field, QW_PARENT), WM_COMMAND, MPFROMSHORT(DID_OPEN),
                       MPFROMSHORT(CMDSRC_PUSHBUTTON));
    }
    return previousEntryFieldProc(field, message, mp1, mp2);
}
