// Start-up, command line and shutdown. runProgram connects to the window
// layer, reads the settings, settles the two paths from the command line or
// the Open Files dialog, starts the comparison worker, opens the main window
// while the worker compares, and runs the message loop; shutdown takes
// things down in reverse order from whichever step was reached.
#include "shell/main.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "dialogs/help.h"
#include "dialogs/opendlg.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "folderview/folderlist.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "shell/paths.h"
#include "shell/problem.h"
#include "shell/profile.h"
#include "shell/settings.h"
#include "shell/smallheap.h"
#include "shell/usage.h"

namespace {

// Where shutdown starts; each step also runs every step after it.
enum ShutdownStep { DESTROY_WINDOW, UNSET_HEAP, DESTROY_HELP, DESTROY_QUEUE, TERMINATE };

// What the toolkit is given of the command line: the arguments before the
// first "--". It keeps a reference to the count until WinTerminate.
int toolkitArgc;
int exitStatus;
// The comparison worker; a start with two folders opens it with the first pair.
TID worker;
bool workerRunning;

// The worker's first job runs unasked, on the paths as they are then.
BOOL startWorker()
{
    workerRunning = DosCreateThread(&worker, comparisonWorker, 0, 0, workerStackSize) == NO_ERROR;
    if (!workerRunning)
        showApiError("DosCreateThread");
    return workerRunning ? TRUE : FALSE;
}

// The post cancels a running job at its next cancellation test; the
// layer goes only once the thread has ended, so no job posts into a
// queue being freed and no thread runs while static data is destroyed.
void endWorker()
{
    if (!workerRunning)
        return;
    requestQuit();
    DosWaitThread(&worker, DCWW_WAIT);
    workerRunning = false;
}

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
    bool folders = status == PATH_FOLDERS;
    if (status == PATH_ASK) {
        if (WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, OPENDLGPROC, 0, DLG_OPEN, nullptr) != 1)
            return UNSET_HEAP;
        folders = pathsAreFolders();
    } else if (status != PATH_OK && !folders) {
        return UNSET_HEAP;
    }

    // The worker starts on the first comparison at once, while the window is made.
    if (DosCreateEventSem(nullptr, &workEvent, 0, FALSE) != NO_ERROR)
        return UNSET_HEAP;
    postResult = postComparisonResult;
    postPairing = postComparisonPairing;
    setRequestedOptions(comparisonOptions());
    workerRunning = false;
    startWorkerOnce = folders ? startWorker : nullptr;
    if (!folders && !startWorker())
        return UNSET_HEAP;
    if (!createMainWindow()) {
        endWorker();
        return UNSET_HEAP;
    }
    if (folders && !startFolderList(clientWindow))
        return DESTROY_WINDOW;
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
    // The folder comparison's threads post to the window, the worker
    // answers into it: both end before it goes.
    endFolderList();
    endWorker();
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
    clientWindowReady();
    return TRUE;
}
