// Start-up, command line and shutdown. runProgram connects to the window
// layer, reads the settings, settles the two paths from the command line or
// the Open Files dialog, starts the comparison worker, opens the main window
// while the worker compares, and runs the message loop; shutdown takes
// things down in reverse order from whichever step was reached. Also here:
// the small heap for path-sized buffers and the "Problem" box through which
// every problem is shown.
#include "shell/main.h"

#include "commands/commands.h"
#include "dialogs/help.h"
#include "dialogs/opendlg.h"
#include "engine/fullpath.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "resources/resources.h"
#include "shell/profile.h"
#include "shell/usage.h"

#include <atomic>
#include <cstdio>
#include <cstring>

HAB anchorBlock;
HMQ messageQueue;
HWND helpInstance;
HWND frameWindow;
HWND clientWindow;
PVOID smallHeap;

namespace {

// The first comparison runs while the main window is being made, so its
// answer may come before there is a client window to post it to; it waits
// here (request number above the result + 1, 0 for none) until the window
// exists. Whichever thread comes second delivers it, exactly once.
std::atomic<uint64_t> heldAnswer;
std::atomic<bool> clientReady;

void deliverHeldAnswer()
{
    const uint64_t answer = heldAnswer.exchange(0);
    if (answer == 0)
        return;
    const uint16_t result = uint16_t((answer & 0xFFFF) - 1);
    WinPostMsg(clientWindow, result == JOB_DONE ? WM_COMPARE_DONE : WM_COMPARE_FAILED,
               MPFROMLONG(uint32_t(answer >> 16)), 0);
}

} // namespace

// The worker's answer, turned into a message for the client window.
void postComparisonResult(JobResult result, uint32_t request)
{
    heldAnswer.store((uint64_t(request) << 16) | (uint64_t(result) + 1));
    if (clientReady.load())
        deliverHeldAnswer();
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

// What the toolkit is given of the command line: the arguments before the
// first "--". It keeps a reference to the count until WinTerminate.
int toolkitArgc;
int exitStatus;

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

ShutdownStep runUntilShutdown(int argc, char** argv, int dashes)
{
    anchorBlock = WinInitialize(0);
    if (anchorBlock == NULLHANDLE)
        return TERMINATE;
    messageQueue = WinCreateMsgQueue(anchorBlock, 0);
    if (messageQueue == NULLHANDLE)
        return TERMINATE;
    // What the toolkit left of its part, then the rest, are ours.
    argc = joinAfterToolkit(toolkitArgc, dashes, argc, argv);
    if (takeOptions(&argc, argv) != 0) {
        exitStatus = unknownOptionStatus;
        return DESTROY_QUEUE;
    }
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

    // The worker starts on the first comparison at once, while the window is made.
    if (DosCreateEventSem(nullptr, &workEvent, 0, FALSE) != NO_ERROR)
        return UNSET_HEAP;
    postResult = postComparisonResult;
    TID worker;
    if (DosCreateThread(&worker, comparisonWorker, 0, 0, workerStackSize) != NO_ERROR)
        return UNSET_HEAP;
    if (!createMainWindow())
        return UNSET_HEAP;
    // Without a help library there is no instance to associate; the program
    // runs on without help rather than ending.
    if (helpInstance != NULLHANDLE && !WinAssociateHelpInstance(helpInstance, frameWindow))
        return DESTROY_WINDOW;

    // A signal to end comes as a close without questions; without the
    // notifier it still ends the process, only without writing the settings.
    hostCloseOnSignals();
    QMSG message;
    while (WinGetMsg(anchorBlock, &message, 0, 0, 0))
        WinDispatchMsg(anchorBlock, &message);
    // The post cancels a running job at its next cancellation test; the
    // layer goes only once the thread has ended, so no job posts into a
    // queue being freed and no thread runs while static data is destroyed.
    requestWork(QUIT);
    DosWaitThread(&worker, DCWW_WAIT);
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
    if (answerOptions(argc, argv))
        return 0;
    const int dashes = firstDashes(argc, argv);
    toolkitArgc = dashes;
    hostTakeArguments(&toolkitArgc, argv);
    hostRegisterResources(&programResources);
    exitStatus = 0;
    shutDown(runUntilShutdown(argc, argv, dashes));
    return exitStatus;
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
                          : takeArgument(inputName(argv[1]), pathA);
    if (status == PATH_ABORT)
        return status;
    if (argc < 3) {
        std::strcpy(pathB, pathA);
        return PATH_ASK;
    }
    // A directory as file A cannot be compared: the user chooses a file.
    if (endsWithSlash(pathA))
        status = PATH_ASK;
    return status | takeArgument(inputName(argv[2]), pathB);
}

BOOL createMainWindow()
{
    if (!WinRegisterClass(anchorBlock, "DUV", CLIENTWNDPROC, CS_SIZEREDRAW, 0))
        return FALSE;
    ULONG frameFlags = FCF_STANDARD;
    // Until the first results name both paths the title is the program's
    // name: an empty one would show the executable's file name instead.
    frameWindow = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &frameFlags, "DUV", "DUV", 0, 0,
                                     RES_MAIN, &clientWindow);
    if (frameWindow == NULLHANDLE)
        return FALSE;
    // Where the user left the window last time; the shell's place otherwise.
    WinRestoreWindowPos(profileApplication, geometryKey, frameWindow);
    clientReady.store(true);
    deliverHeldAnswer();
    return TRUE;
}

int resolvePath(char* path)
{
    APIRET failure = NO_ERROR;
    switch (fullPath(path, path, &failure)) {
    case FULL_PATH_FILE:
    case FULL_PATH_DIRECTORY:
        return PATH_OK;
    case FULL_PATH_MISSING:
        std::snprintf(messageBuffer, messageBufferSize, "Can't find %s", path);
        showProblem(messageBuffer);
        break;
    case FULL_PATH_TOO_LONG:
        // Also a current directory too deep for any full name below it.
        showPathTooLong();
        break;
    case FULL_PATH_FAILED:
        std::snprintf(messageBuffer, messageBufferSize, "Cannot query %s", path);
        showProblem(messageBuffer);
        return PATH_ASK;
    }
    return currentDirectoryPath(path) ? PATH_ASK : PATH_ABORT;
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
