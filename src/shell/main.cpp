// Start-up, command line and shutdown. runProgram connects to the window
// layer, reads the settings, settles the two paths from the command line or
// the Open Files dialog, opens the main window, starts the comparison worker
// and runs the message loop; shutdown takes things down in reverse order
// from whichever step was reached. Also here: the small heap for path-sized
// buffers and the "Problem" box through which every problem is shown.
#include "shell/main.h"

#include "commands/commands.h"
#include "dialogs/opendlg.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "resources/resources.h"
#include "shell/profile.h"
#include "shell/usage.h"

#include <cstdio>
#include <cstring>

HAB anchorBlock;
HMQ messageQueue;
HWND helpInstance;
HWND frameWindow;
HWND clientWindow;
PVOID smallHeap;

// The worker's answer, turned into a message for the client window.
void postComparisonResult(uint16_t result, uint32_t request)
{
    WinPostMsg(clientWindow, result == JOB_DONE ? WM_COMPARE_DONE : WM_COMPARE_FAILED,
               MPFROMLONG(request), 0);
}

namespace {

// Room for eight path buffers of PATH_MAX at once (the two paths, a
// temporary one and the Open Files dialog's three, with room to spare) and
// a page for the sub-allocator's own bookkeeping.
constexpr ULONG smallHeapSize = 9 * 4096;

constexpr char problemTitle[] = "Problem";
constexpr char pathTooLongText[] = "path too long - must be less than %u bytes";

// Where shutdown starts; each step also runs every step after it.
enum ShutdownStep { DESTROY_WINDOW, UNSET_HEAP, DESTROY_HELP, DESTROY_QUEUE, TERMINATE };

HWND createHelpInstance()
{
    HELPINIT init = {};
    init.cb = sizeof init;
    // A help table in resources is named by 0xFFFF in the high half.
    init.phtHelpTable = reinterpret_cast<const void*>(uintptr_t(0xFFFF0001));
    init.idHelpTable = 1;
    init.pszHelpWindowTitle = "DUV Help Window";
    init.pszHelpLibraryName = "duv.hlp";
    return WinCreateHelpInstance(anchorBlock, &init);
}

} // namespace

// Copies an argument into a path buffer whole. An argument that does not fit
// is refused: the user sees why and chooses in the Open Files dialog, which
// starts from the current directory.
int takeArgument(const char* argument, char* path)
{
    if (std::strlen(argument) >= maxPathLength) {
        showPathTooLong();
        return currentDirectoryPath(path) ? PATH_ASK : PATH_ABORT;
    }
    std::strcpy(path, argument);
    return resolvePath(path);
}

int endsWithSlash(const char* path)
{
    const size_t length = std::strlen(path);
    return length > 0 && path[length - 1] == '/';
}

namespace {

ShutdownStep runUntilShutdown(int argc, char** argv)
{
    anchorBlock = WinInitialize(0);
    if (anchorBlock == NULLHANDLE)
        return TERMINATE;
    messageQueue = WinCreateMsgQueue(anchorBlock, 0);
    if (messageQueue == NULLHANDLE)
        return TERMINATE;
    helpInstance = createHelpInstance();
    DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &maxPathLength, sizeof maxPathLength);
    readSettings();

    if (!createSmallHeap())
        return DESTROY_HELP;
    pathA = static_cast<char*>(smallAlloc(maxPathLength));
    if (pathA == nullptr)
        return UNSET_HEAP;
    pathB = static_cast<char*>(smallAlloc(maxPathLength));
    if (pathB == nullptr)
        return UNSET_HEAP;

    const int status = pathsFromCommandLine(argc, argv);
    if (status == PATH_ASK) {
        if (WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, OPENDLGPROC, 0, DLG_OPEN, nullptr) != 1)
            return UNSET_HEAP;
    } else if (status != PATH_OK) {
        return UNSET_HEAP;
    }

    if (!createMainWindow())
        return UNSET_HEAP;
    // Without a help library there is no instance to associate; the program
    // runs on without help rather than ending.
    if (helpInstance != NULLHANDLE && !WinAssociateHelpInstance(helpInstance, frameWindow))
        return DESTROY_WINDOW;
    if (DosCreateEventSem(nullptr, &workEvent, 0, FALSE) != NO_ERROR)
        return DESTROY_WINDOW;
    postResult = postComparisonResult;
    TID worker;
    if (DosCreateThread(&worker, comparisonWorker, 0, 0, workerStackSize) != NO_ERROR)
        return DESTROY_WINDOW;

    QMSG message;
    while (WinGetMsg(anchorBlock, &message, 0, 0, 0))
        WinDispatchMsg(anchorBlock, &message);
    // The worker is not waited for: a running job is cancelled by the post
    // and the end of the process ends the thread.
    requestWork(QUIT);
    return DESTROY_WINDOW;
}

void shutDown(ShutdownStep step)
{
    switch (step) {
    case DESTROY_WINDOW:
        WinDestroyWindow(frameWindow);
        [[fallthrough]];
    case UNSET_HEAP:
        DosSubUnsetMem(smallHeap);
        [[fallthrough]];
    case DESTROY_HELP:
        WinDestroyHelpInstance(helpInstance);
        [[fallthrough]];
    case DESTROY_QUEUE:
        WinDestroyMsgQueue(messageQueue);
        [[fallthrough]];
    case TERMINATE:
        WinTerminate(anchorBlock);
        break;
    }
}

} // namespace

int runProgram(int argc, char** argv)
{
    if (takeOptions(&argc, argv))
        return 0;
    hostRegisterResources(&programResources);
    shutDown(runUntilShutdown(argc, argv));
    return 0;
}

BOOL createSmallHeap()
{
    if (DosAllocMem(&smallHeap, smallHeapSize, PAG_WRITE) != NO_ERROR)
        return FALSE;
    DosSubSetMem(smallHeap, DOSSUB_INIT | DOSSUB_SPARSE_OBJ, smallHeapSize);
    return TRUE;
}

int pathsFromCommandLine(int argc, char** argv)
{
    int status = argc < 2 ? (currentDirectoryPath(pathA) ? PATH_ASK : PATH_ABORT)
                          : takeArgument(argv[1], pathA);
    if (status == PATH_ABORT)
        return status;
    if (argc < 3) {
        std::strcpy(pathB, pathA);
        return PATH_ASK;
    }
    // A directory as file A cannot be compared: the user chooses a file.
    if (endsWithSlash(pathA))
        status = PATH_ASK;
    return status | takeArgument(argv[2], pathB);
}

BOOL createMainWindow()
{
    if (!WinRegisterClass(anchorBlock, "DUV", CLIENTWNDPROC, CS_SIZEREDRAW, 0))
        return FALSE;
    ULONG frameFlags = FCF_STANDARD;
    // The title stays empty until the first results arrive.
    frameWindow = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &frameFlags, "DUV", nullptr, 0, 0,
                                     RES_MAIN, &clientWindow);
    if (frameWindow == NULLHANDLE)
        return FALSE;
    // Where the user left the window last time; the shell's place otherwise.
    WinRestoreWindowPos(profileApplication, geometryKey, frameWindow);
    return TRUE;
}

int resolvePath(char* path)
{
    const size_t length = std::strlen(path);
    // The root keeps its slash; any other trailing slash goes, so that the
    // directory is found and gets exactly one slash back below.
    if (length >= 2 && path[length - 1] == '/')
        path[length - 1] = '\0';
    char* fullName = static_cast<char*>(smallAlloc(maxPathLength));
    if (fullName == nullptr)
        return PATH_ABORT;
    if (DosQueryPathInfo(path, FIL_QUERYFULLNAME, fullName, maxPathLength) != NO_ERROR) {
        smallFree(fullName, maxPathLength);
        std::snprintf(messageBuffer, messageBufferSize, "Cannot query %s", path);
        showProblem(messageBuffer);
        return PATH_ASK;
    }
    std::strcpy(path, fullName);
    smallFree(fullName, maxPathLength);
    if (endsWithSlash(path))
        return PATH_OK;
    FILESTATUS3 status;
    if (DosQueryPathInfo(path, FIL_STANDARD, &status, sizeof status) != NO_ERROR) {
        std::snprintf(messageBuffer, messageBufferSize, "Can't find %s", path);
        showProblem(messageBuffer);
        return currentDirectoryPath(path) ? PATH_ASK : PATH_ABORT;
    }
    if (status.attrFile & FILE_DIRECTORY) {
        const size_t fullLength = std::strlen(path);
        if (fullLength + 2 > maxPathLength) {
            showPathTooLong();
            return currentDirectoryPath(path) ? PATH_ASK : PATH_ABORT;
        }
        path[fullLength] = '/';
        path[fullLength + 1] = '\0';
    }
    return PATH_OK;
}

int currentDirectoryPath(char* path)
{
    char* directory = static_cast<char*>(smallAlloc(maxPathLength));
    if (directory == nullptr)
        return 0;
    ULONG disk, drives;
    DosQueryCurrentDisk(&disk, &drives);
    ULONG size = maxPathLength;
    // A current directory that cannot be had (removed, say) leaves the root.
    if (DosQueryCurrentDir(disk, directory, &size) != NO_ERROR)
        directory[0] = '\0';
    const size_t length = std::strlen(directory);
    // '/', the directory and its '/' must fit with the NUL.
    const int fits = length + 3 <= maxPathLength;
    if (fits)
        std::snprintf(path, maxPathLength, length > 0 ? "/%s/" : "/", directory);
    smallFree(directory, maxPathLength);
    if (!fits)
        showPathTooLong();
    return fits;
}

void* smallAlloc(ULONG size)
{
    PVOID block = nullptr;
    const APIRET rc = DosSubAllocMem(smallHeap, &block, size);
    if (rc == NO_ERROR)
        return block;
    // Not messageBuffer: a comparison may own it while this runs.
    char text[64];
    std::snprintf(text, sizeof text, "can't allocate %u bytes rc=%u", unsigned(size), unsigned(rc));
    showProblem(text);
    return nullptr;
}

void smallFree(void* block, ULONG size)
{
    DosSubFreeMem(smallHeap, block, size);
}

ULONG showProblem(const char* text)
{
    return WinMessageBox(HWND_DESKTOP, frameWindow, text, problemTitle, MSGBOX_PROBLEM,
                         MB_OK | MB_ICONEXCLAMATION);
}

void showApiError(const char* callName)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s error number 0x%x", callName,
                  unsigned(WinGetLastError(anchorBlock)));
    showProblem(text);
}

void showPathTooLong()
{
    char text[64];
    std::snprintf(text, sizeof text, pathTooLongText, unsigned(maxPathLength));
    showProblem(text);
}
