// The shared fixture of the app tests. Modal boxes are scripted through the
// layer's test calls: message box answers are queued, and one modal hook
// stays installed for the whole test, running the next dialog script or
// closing whatever modal window came unasked.
#include "apptest.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "resources/resources.h"
#include "host/window/testing/hosttest.h"
#include "shell/handles.h"
#include "shell/main.h"
#include "shell/settings.h"
#include "shell/smallheap.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>

namespace {

// Shown by the fixture itself, so that "no box since" can be told.
constexpr char noMessage[] = "\x01(no message)";
// Sent by quitPosted to the probe window only; it lies above WM_USER, the range left to a
// program's own messages.
constexpr ULONG WM_PROBE = WM_USER + 0x100;

// Taken from the front, one for each modal window. What is still queued at the end of a test fails
// it in expectNoUnexpectedModals.
std::deque<std::function<void(HWND)>> dialogScripts;
std::deque<std::function<void()>> boxScripts;
int modalDialogs;
int unexpectedModals;
HWND probeWindow;
// True from the moment quitPosted posts its probe until probeProc sees it. Still true after the
// wait means that another WM_QUIT ended it.
bool probing;

void modalHook(HWND dialog);

void armModalHook()
{
    hostTestOnModal(modalHook);
}

// A null handle stands for a message box, whose script gets no argument; any other handle is a
// dialog's. With no script queued the window is closed and counted, so the test fails at its end
// instead of blocking.
void modalHook(HWND dialog)
{
    // Re-armed first: a script may open a further modal box itself.
    armModalHook();
    if (dialog == NULLHANDLE) {
        if (boxScripts.empty()) {
            ++unexpectedModals;
            hostTestKey(0, VK_ESC, 0, 0);
            return;
        }
        // Moved out and popped before it runs: a script that opens another modal box brings the
        // hook in again, which must find the next script at the front.
        std::function<void()> script = std::move(boxScripts.front());
        boxScripts.pop_front();
        script();
        return;
    }
    // Counted before the script is looked for, so dialogsShown includes the unexpected ones.
    ++modalDialogs;
    if (dialogScripts.empty()) {
        ++unexpectedModals;
        WinDismissDlg(dialog, 0);
        return;
    }
    std::function<void(HWND)> script = std::move(dialogScripts.front());
    dialogScripts.pop_front();
    script(dialog);
    // Reaches the dialog only if the script left it running.
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

// Ends the loop of the quit probe when no WM_QUIT came before it.
MRESULT probeProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2)
{
    // A probe overtaken by an earlier WM_QUIT stays in the queue after quitPosted has cleared
    // probing. When it is delivered later it must post nothing, or a stray WM_QUIT would reach the
    // next loop.
    if (message == WM_PROBE) {
        if (probing) {
            probing = false;
            WinPostMsg(window, WM_QUIT, 0, 0);
        }
        return 0;
    }
    return WinDefWindowProc(window, message, mp1, mp2);
}

} // namespace

void pumpEvents()
{
    hostTestProcessEvents();
}

void answerMessageBoxes(const std::vector<ULONG>& answers)
{
    for (ULONG answer : answers)
        hostTestScriptAnswer(answer);
}

std::string lastMessage()
{
    char text[8192] = {};
    hostTestLastMessageBox(text, sizeof text, nullptr, nullptr);
    // The marker left by forgetMessages reads as no message. Its leading control byte keeps it
    // apart from any text the program would show.
    return text == std::string(noMessage) ? std::string() : std::string(text);
}

// The answer is queued first, so the fixture's own box ends without reaching the modal hook. Call
// this before answerMessageBoxes: answers are used in order, and this box would take one queued
// earlier.
void forgetMessages()
{
    hostTestScriptAnswer(MBID_OK);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, noMessage, "", 0, MB_OK);
}

void scriptDialogs(std::vector<std::function<void(HWND)>> scripts)
{
    for (auto& script : scripts)
        dialogScripts.push_back(std::move(script));
}

void scriptBoxes(std::vector<std::function<void()>> scripts)
{
    for (auto& script : scripts)
        boxScripts.push_back(std::move(script));
}

int dialogsShown()
{
    return modalDialogs;
}

std::string itemText(HWND dialog, ULONG id)
{
    // Zeroed, so a control that gives no text reads as an empty string; longer text is cut to fit.
    char buffer[4096] = {};
    WinQueryDlgItemText(dialog, id, sizeof buffer, buffer);
    return buffer;
}

std::vector<std::string> listItems(HWND dialog, USHORT listId)
{
    std::vector<std::string> texts;
    const LONG count = LONG(WinSendDlgItemMsg(dialog, listId, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < count; ++i) {
        char buffer[512] = {};
        // Item index and buffer size share one message parameter, 16 bits each, hence the cast.
        WinSendDlgItemMsg(dialog, listId, LM_QUERYITEMTEXT, MPFROM2SHORT(USHORT(i), sizeof buffer), MPFROMP(buffer));
        texts.push_back(buffer);
    }
    return texts;
}

bool quitPosted()
{
    // WinGetMsg returns at once when WM_QUIT is waiting; otherwise the probe,
    // queued behind everything else, posts one to end its loop.
    pumpEvents();
    // Set before the probe is posted, since probeProc posts WM_QUIT only while it is set.
    probing = true;
    WinPostMsg(probeWindow, WM_PROBE, 0, 0);
    QMSG message;
    WinGetMsg(anchorBlock, &message, 0, 0, 0);
    // If a WM_QUIT was waiting, WinGetMsg returned before probeProc ran and probing is still true.
    // Otherwise probeProc cleared it and the WM_QUIT just taken was its own. Either way the
    // message is used up, so a second call returns false.
    const bool posted = probing;
    probing = false;
    return posted;
}

// A failed ASSERT in runJob leaves only runJob, so the completion message is posted all the same.
// The check at the end likewise does not stop the calling test.
void finishComparison(WorkLevel level)
{
    runJob(level);
    WinPostMsg(clientWindow, WM_COMPARE_DONE, MPFROMLONG(latestRequest), 0);
    pumpEvents();
    ASSERT_EQ(resultsAvailable, 1);
}

void putClipboardText(const char* text)
{
    PVOID block = nullptr;
    // The block holds 64 bytes, so text may have at most 63 before its terminator. It must be
    // giveable because the clipboard hands it to other processes.
    ASSERT_EQ(DosAllocSharedMem(&block, nullptr, 64, PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE),
              NO_ERROR);
    std::strcpy(static_cast<char*>(block), text);
    WinOpenClipbrd(anchorBlock);
    WinEmptyClipbrd(anchorBlock);
    // From here on the block belongs to the clipboard, so it is not freed here.
    ASSERT_TRUE(WinSetClipbrdData(anchorBlock, uintptr_t(block), CF_TEXT, CFI_POINTER));
    WinCloseClipbrd(anchorBlock);
}

std::vector<uint32_t> clientPixels()
{
    std::vector<uint32_t> pixels;
    LONG width = 0, height = 0;
    pumpEvents();
    // EXPECT and not ASSERT: a fatal assertion can only stand in a function that returns void.
    EXPECT_TRUE(hostTestGrab(clientWindow, &pixels, &width, &height));
    return pixels;
}

std::string windowText(HWND window)
{
    char text[512] = {};
    WinQueryWindowText(window, sizeof text, text);
    return text;
}

void startLayerOnce()
{
    // The anchor block doubles as the mark that the layer is up; later tests in the process share
    // everything made below.
    if (anchorBlock != NULLHANDLE)
        return;
    hostRegisterResources(&programResources);
    anchorBlock = WinInitialize(0);
    ASSERT_NE(anchorBlock, NULLHANDLE);
    messageQueue = WinCreateMsgQueue(anchorBlock, 0);
    ASSERT_NE(messageQueue, NULLHANDLE);
    // Needed before the path buffers, which are allocated at this length from the small heap
    // created next.
    DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &maxPathLength, sizeof maxPathLength);
    ASSERT_TRUE(createSmallHeap());
    pathA = static_cast<char*>(smallAlloc(maxPathLength));
    pathB = static_cast<char*>(smallAlloc(maxPathLength));
    ASSERT_TRUE(pathA != nullptr && pathB != nullptr);
    ASSERT_EQ(DosCreateEventSem(nullptr, &workEvent, 0, FALSE), NO_ERROR);
    ASSERT_TRUE(WinRegisterClass(anchorBlock, "AppTestProbe", probeProc, 0, 0));
    // A child of HWND_OBJECT is never shown and only takes messages, so it does not disturb what
    // the tests see on screen.
    probeWindow = WinCreateWindow(HWND_OBJECT, "AppTestProbe", "", 0, 0, 0, 0, 0, NULLHANDLE,
                                  HWND_BOTTOM, 0, nullptr, nullptr);
    ASSERT_NE(probeWindow, NULLHANDLE);
}

std::string freshTestState(const std::string& parent)
{
    const std::string config = parent + "/config";
    std::filesystem::create_directories(config);
    // Overwrites the value of the test before. The cache goes below the same folder, so one test's
    // profile cannot leak into another.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_CACHE_HOME", (config + "/cache").c_str(), 1);
    dialogScripts.clear();
    boxScripts.clear();
    modalDialogs = 0;
    unexpectedModals = 0;
    armModalHook();
    return config;
}

// All three are EXPECTs, so each is reported and the queues are still emptied after a failure.
void expectNoUnexpectedModals()
{
    EXPECT_EQ(unexpectedModals, 0) << "a dialog or message box came that no script expected";
    EXPECT_TRUE(dialogScripts.empty()) << "a scripted dialog never came";
    EXPECT_TRUE(boxScripts.empty()) << "a scripted message box never came";
    dialogScripts.clear();
    boxScripts.clear();
}

void AppTest::SetUp()
{
    // The environment is set before the layer first starts. The message is forgotten last, because
    // showing the marker box needs the running layer, and a box from an earlier test must not
    // count.
    configHome = freshTestState(folder);
    startLayerOnce();
    forgetMessages();
}

void AppTest::TearDown()
{
    expectNoUnexpectedModals();
}

std::string AppTest::writeFile(const std::string& name, const std::string& bytes)
{
    return scratch.file(name, bytes);
}

std::string AppTest::makeFolder(const std::string& name)
{
    return scratch.dir(name);
}

void MainWindowTest::SetUp()
{
    AppTest::SetUp();
    settings = defaultSettings;
    // Comes after the defaults are assigned, since the options are worked out from the settings;
    // runJob later takes them from the request.
    setRequestedOptions(comparisonOptions()); // as start-up does for the first job
    compositeEdited = 0;
    currentView = VIEW_COMPOSITE;
    resultsAvailable = 0; // as at start-up: the table is the worker's
    viewTitles[2] = compositeTitle;
    pendingWork = NO_WORK;
    ASSERT_TRUE(createMainWindow());
    // A fixed size, so that pixel and layout checks do not depend on a default window size.
    WinSetWindowPos(frameWindow, HWND_TOP, 0, 0, 640, 480, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    pumpEvents();
}

void MainWindowTest::compareTexts(const std::string& textA, const std::string& textB)
{
    // Both path buffers are filled in place before the job starts, as the job gets no paths from
    // its caller.
    std::strcpy(pathA, writeFile("a.txt", textA).c_str());
    std::strcpy(pathB, writeFile("b.txt", textB).c_str());
    finishComparison(RELOAD);
}

void runJob(WorkLevel level)
{
    // Earlier requests posted workEvent, which would cancel the job at once.
    ULONG posts;
    DosResetEventSem(workEvent, &posts);
    releaseByLevel(level);
    // Under the options of the latest request, as the worker takes them.
    ASSERT_EQ(runComparison(level, requestedOptions()), JOB_DONE);
}

void MainWindowTest::TearDown()
{
    // The window goes before the blocks of the table, so that no paint can run on released
    // results. Events still queued are run while the table is intact.
    WinDestroyWindow(frameWindow);
    frameWindow = clientWindow = NULLHANDLE;
    pumpEvents();
    resultsAvailable = 0;
    releaseByLevel(QUIT);
    AppTest::TearDown();
}

int runWithArguments(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "duv");
    std::vector<char*> argv;
    // The pointers lead into the strings, so they are taken only after the program's name is
    // inserted, which may move them. The vector is this function's own and outlives the run.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return runProgram(int(arguments.size()), argv.data());
}
