// The window stays usable while a comparison runs on the real worker thread:
// with the job held in its middle, the user switches views, the window
// paints and the Edit menu opens; once the job goes on, its results arrive
// as a message and the window takes them over, and the pairing of changed
// lines that follows the results shows their changed characters.
#include "apptest.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/pairing.h"
#include "engine/worker.h"
#include "resources/resources.h"
#include "host/base/syscalls.h"
#include "host/window/testing/hosttest.h"
#include "shell/handles.h"
#include "shell/main.h"
#include "shell/settings.h"
#include "commands/editing.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "support/printing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

using support::PrintTo;

std::atomic<bool> holdJob;
std::atomic<bool> jobHeld;
HEV workerEnded;

// On the worker thread: stops the job after pairing until released.
void holdAfterPairing(CancelPoint point)
{
    if (point != AFTER_PAIRING)
        return;
    jobHeld = true;
    while (holdJob)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// On the worker thread: holds the pairing of changed lines after the
// answer at its first gap until released.
std::atomic<bool> holdPairing;
std::atomic<bool> pairingHeld;
void holdPairingAtFirstGap(CancelPoint point)
{
    if (point != PAIRING_A_GAP)
        return;
    pairingHeld = true;
    while (holdPairing && !quitRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void workerThenSignal(ULONG)
{
    comparisonWorker(0);
    DosPostEventSem(workerEnded);
}

// Pumps the window's messages until done() holds or ten seconds pass.
template <typename Done> bool pumpUntil(Done done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        pumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string titleOf(HWND window)
{
    char text[512] = {};
    WinQueryWindowText(window, sizeof text, text);
    return text;
}

class WorkerUiTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_EQ(DosCreateEventSem(nullptr, &workerEnded, 0, FALSE), NO_ERROR);
        postResult = postComparisonResult;
        postPairing = postComparisonPairing;
        cancellationHook = holdAfterPairing;
    }
    void TearDown() override
    {
        holdJob = false;
        requestQuit();
        EXPECT_EQ(DosWaitEventSem(workerEnded, 10000), NO_ERROR) << "the worker did not end";
        if (worker != 0) {
            EXPECT_EQ(DosWaitThread(&worker, DCWW_WAIT), NO_ERROR);
        }
        cancellationHook = nullptr;
        postResult = nullptr;
        postPairing = nullptr;
        MainWindowTest::TearDown();
    }
    TID worker = 0; // the worker thread a test starts, joined at the end
};

TEST_F(WorkerUiTest, WindowAnswersWhileTheWorkerCompares)
{
    std::string a, b;
    for (int i = 0; i < 2000; ++i) {
        a += "line " + std::to_string(i) + "\n";
        b += (i % 7 == 0 ? "changed " : "line ") + std::to_string(i) + "\n";
    }
    std::strcpy(pathA, writeFile("a.txt", a).c_str());
    std::strcpy(pathB, writeFile("b.txt", b).c_str());

    holdJob = true;
    jobHeld = false;
    startComparison(RELOAD);
    ASSERT_EQ(DosCreateThread(&worker, workerThenSignal, 0, 0, workerStackSize), NO_ERROR);
    ASSERT_TRUE(pumpUntil([] { return jobHeld.load(); }));

    // The job is in the middle: the window switches views, paints and opens
    // the Edit menu without waiting for it, and keeps off the LineTable.
    WinSendMsg(clientWindow, WM_COMMAND, MPFROMSHORT(IDM_FILE_A), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    pumpEvents();
    EXPECT_EQ(currentView, 0);
    EXPECT_EQ(titleOf(titleStrip), std::string(pathA));
    WinInvalidateRect(clientWindow, nullptr, TRUE);
    WinUpdateWindow(clientWindow);
    WinSendMsg(clientWindow, WM_INITMENU, MPFROMSHORT(IDM_EDIT), 0);
    pumpEvents();
    EXPECT_EQ(resultsAvailable, 0);
    EXPECT_TRUE(jobHeld);

    holdJob = false;
    ASSERT_TRUE(pumpUntil([] { return resultsAvailable == 1; })) << "the results never arrived";
    EXPECT_EQ(lineCount[0], 2000);
    EXPECT_EQ(lineCount[1], 2000);
    EXPECT_EQ(currentView, 0);
    EXPECT_EQ(livePosition.topLine, 1);
    EXPECT_EQ(titleOf(frameWindow), "DUV " + std::string(pathA) + " " + std::string(pathB));
}

// The window shows the comparison while the worker still pairs its
// changed lines; once the pairing arrives the changed character of both
// lines of the pair stands on another shade, and nothing else changes.
TEST_F(WorkerUiTest, ChangedCharactersAppearOnceTheLinesArePaired)
{
    std::strcpy(pathA, writeFile("a.txt", "begin\nint total = count + 1;\nend\n").c_str());
    std::strcpy(pathB, writeFile("b.txt", "begin\nint total = count + 2;\nend\n").c_str());
    holdPairing = true;
    pairingHeld = false;
    cancellationHook = holdPairingAtFirstGap;
    startComparison(RELOAD);
    ASSERT_EQ(DosCreateThread(&worker, workerThenSignal, 0, 0, workerStackSize), NO_ERROR);
    ASSERT_TRUE(pumpUntil([] { return resultsAvailable == 1 && pairingHeld; }));
    ASSERT_EQ(currentView, VIEW_COMPOSITE);
    std::vector<uint32_t> before, after;
    LONG width = 0, height = 0;
    pumpEvents();
    ASSERT_TRUE(hostTestGrab(clientWindow, &before, &width, &height));
    EXPECT_EQ(linePartner, nullptr);

    holdPairing = false;
    ASSERT_TRUE(pumpUntil([] { return linePartner != nullptr; })) << "the pairing never arrived";
    pumpEvents();
    ASSERT_TRUE(hostTestGrab(clientWindow, &after, &width, &height));
    ASSERT_EQ(after.size(), before.size());
    // The changed character is byte 20 of both lines, rows 2 and 3 of the Composite.
    const LONG cellLeft = (markColumn() + 2 + 20) * viewerLayout.charWidth;
    LONG top = height, bottom = -1, left = width, right = -1;
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            if (after[size_t(y * width + x)] != before[size_t(y * width + x)]) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0) << "no changed character was marked";
    EXPECT_GE(left, cellLeft);
    EXPECT_LT(right, cellLeft + viewerLayout.charWidth);
    EXPECT_EQ(bottom - top + 1, 2 * viewerLayout.lineHeight);
}

void command(USHORT id)
{
    WinSendMsg(clientWindow, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    pumpEvents();
}

// Pixels of matched foreground #1 (blue): shown results have some.
int bluePixels(const std::vector<uint32_t>& pixels)
{
    int count = 0;
    for (uint32_t pixel : pixels)
        count += pixel == 0x0000FF;
    return count;
}

std::vector<int32_t> compositeChain()
{
    std::vector<int32_t> lines;
    for (int32_t line = nextLine[0]; line != 0 && lines.size() <= size_t(maxLines); line = nextLine[line])
        lines.push_back(line);
    return lines;
}

// Root opens every file whatever its mode: the refusal comes from the
// syscall table, as the kernel gives it to anyone else.
int openRefusingLocked(const char* path, int flags, mode_t mode)
{
    if (std::string(path).ends_with("/locked.txt")) {
        errno = EACCES;
        return -1;
    }
    return ::open(path, flags, mode);
}

class SessionFailureTest : public WorkerUiTest {
protected:
    // The first comparison, on the real worker, of a.txt and b.txt.
    void startSession()
    {
        std::strcpy(pathA, writeFile("a.txt", "alpha\nbeta\ngamma\n").c_str());
        std::strcpy(pathB, writeFile("b.txt", "alpha\nnew\ngamma\n").c_str());
        startComparison(RELOAD);
        ASSERT_EQ(DosCreateThread(&worker, workerThenSignal, 0, 0, workerStackSize), NO_ERROR);
        ASSERT_TRUE(pumpUntil([] { return resultsAvailable == 1; }));
    }
    void TearDown() override
    {
        hostResetSyscalls();
        WorkerUiTest::TearDown();
    }
};

// An Open whose file cannot be opened, answered by Cancel in the Open Files
// dialog that follows: the program goes on with the files, the results and
// the edited composite it had, and Exit still asks about the edits.
TEST_F(SessionFailureTest, FailedOpenThenCancelKeepsTheEditedComposite)
{
    const struct {
        const char* name;
        const char* fileA;
        bool locked;
        const char* reason;
    } cases[] = {
        {"missing", "missing.txt", false, "No such file or directory"},
        {"no permission", "locked.txt", true, "Permission denied"},
    };
    startSession();
    const std::string oldA = pathA, oldB = pathB;
    putClipboardText("pasted\n");
    command(IDM_PASTE);
    ASSERT_EQ(compositeEdited, 1);
    const std::vector<int32_t> chain = compositeChain();
    const std::vector<uint32_t> shown = clientPixels();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.locked) {
            writeFile(c.fileA, "x\n");
            ASSERT_TRUE(hostSetSyscall("open", &openRefusingLocked));
        }
        std::string offered;
        const int dialogsBefore = dialogsShown();
        scriptDialogs({[&](HWND dialog) {
                           WinSetDlgItemText(dialog, DID_NAME_A, c.fileA);
                           WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_OPEN), 0);
                       },
                       [&](HWND dialog) {
                           offered = itemText(dialog, DID_NAME_A);
                           WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL_BUTTON), 0);
                       }});
        answerMessageBoxes({MBID_OK});
        command(IDM_OPEN);
        ASSERT_TRUE(pumpUntil([&] { return dialogsShown() == dialogsBefore + 2; }));
        hostResetSyscalls();
        EXPECT_EQ(lastMessage(), "failed to open " + folder + "/" + c.fileA + ": " + c.reason);
        EXPECT_EQ(offered, c.fileA) << "the dialog offers the name to correct";
        EXPECT_FALSE(quitPosted());
        EXPECT_EQ(resultsAvailable, 1);
        EXPECT_EQ(compositeEdited, 1);
        EXPECT_EQ(titleOf(titleStrip), "Composite (EDITED)");
        EXPECT_EQ(std::string(pathA), oldA);
        EXPECT_EQ(std::string(pathB), oldB);
        EXPECT_EQ(compositeChain(), chain);
        EXPECT_EQ(clientPixels(), shown);
        EXPECT_EQ(hostTestPointer(), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    }
    answerMessageBoxes({MBID_NO});
    command(IDM_EXIT);
    EXPECT_EQ(lastMessage(), "Do you want to save the changed composite?");
    EXPECT_TRUE(quitPosted());
}

// A reload that fails makes the read fail.
ssize_t readRefused(int, void*, size_t)
{
    errno = EIO;
    return -1;
}

struct RefreshCase {
    const char* name;
    void (*breakFiles)(); // makes the next reload fail
    void (*mend)();       // lets the files be read again
    bool kept;            // the old results stay shown
    std::string (*message)(const std::string& pathA, const std::string& pathB);
};

const RefreshCase refreshCases[] = {
    // A name that cannot be opened leaves the old results whole.
    {"file B deleted", [] { ASSERT_EQ(std::remove(pathB), 0); },
     [] {
         FILE* file = std::fopen(pathB, "wb");
         ASSERT_NE(file, nullptr);
         std::fputs("alpha\nnew\ngamma\n", file);
         std::fclose(file);
     },
     true, [](const std::string&, const std::string& b) { return "failed to open " + b + ": No such file or directory"; }},
    // A failure after the files were opened leaves no results.
    {"reading fails", [] { ASSERT_TRUE(hostSetSyscall("read", &readRefused)); }, [] { hostResetSyscalls(); }, false,
     [](const std::string& a, const std::string&) { return "error in reading " + a + ": Input/output error"; }},
};

class RefreshFailureTest : public SessionFailureTest, public ::testing::WithParamInterface<RefreshCase> {};

// A failed Refresh: behind the problem box and after Cancel in the Open
// Files dialog the window shows the old results exactly as they were, or
// none, without a wait pointer; the program goes on, and Refresh compares
// the files it had once they can be read.
TEST_P(RefreshFailureTest, FailedRefreshShowsTheOldResultsOrNoneAndGoesOn)
{
    const RefreshCase& c = GetParam();
    startSession();
    const std::string oldA = pathA, oldB = pathB;
    const std::vector<uint32_t> shown = clientPixels();
    ASSERT_GT(bluePixels(shown), 0);
    c.breakFiles();
    std::vector<uint32_t> behindTheBox;
    scriptBoxes({[&] {
        behindTheBox = clientPixels();
        EXPECT_TRUE(hostTestClickModalButton("OK"));
    }});
    scriptDialogs({[](HWND dialog) { WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL_BUTTON), 0); }});
    command(IDM_REFRESH);
    ASSERT_TRUE(pumpUntil([] { return dialogsShown() == 1; }));
    c.mend();
    EXPECT_EQ(lastMessage(), c.message(oldA, oldB));
    if (c.kept) {
        EXPECT_EQ(behindTheBox, shown);
        EXPECT_EQ(clientPixels(), shown);
    } else {
        EXPECT_EQ(bluePixels(behindTheBox), 0);
        EXPECT_EQ(bluePixels(clientPixels()), 0);
    }
    EXPECT_EQ(resultsAvailable, c.kept ? 1 : 0);
    EXPECT_FALSE(quitPosted());
    EXPECT_EQ(hostTestPointer(), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    EXPECT_EQ(std::string(pathA), oldA);
    EXPECT_EQ(std::string(pathB), oldB);

    command(IDM_REFRESH);
    ASSERT_TRUE(pumpUntil([] { return resultsAvailable == 1 && awaitingResults == 0; }));
    EXPECT_EQ(clientPixels(), shown);
}

INSTANTIATE_TEST_SUITE_P(Failures, RefreshFailureTest, ::testing::ValuesIn(refreshCases));

// Files that change on disk while their comparison is shown, through the
// layer's watcher and the real worker.
class FileChangeTest : public SessionFailureTest {
protected:
    void SetUp() override
    {
        SessionFailureTest::SetUp();
        cancellationHook = nullptr;
    }
    // Requests made since the session's results came.
    uint32_t requestsSince(uint32_t before) const { return latestRequest - before; }
    // Pumps until the results of a new request are shown.
    bool newResultsAfter(uint32_t before)
    {
        return pumpUntil([&] { return latestRequest != before && resultsAvailable == 1 && awaitingResults == 0; });
    }
    // Lets the layer's watcher settle: longer than its latest report.
    void pumpFor(int ms)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            pumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

void writeText(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
    ::close(fd);
}

// Each way an editor or a tool changes a file, for each file: a new
// comparison comes by itself within half a second, and the Composite's
// cursor stays on the line it was on.
TEST_F(FileChangeTest, ChangeOnDiskComparesAgainOnTheSameLine)
{
    enum How { IN_PLACE, RENAME_OVER, DELETE_AND_MAKE };
    const char* const hows[] = {"written in place", "replaced by rename", "deleted and made again"};
    startSession();
    for (int file = 0; file < 2; ++file) {
        for (How how : {IN_PLACE, RENAME_OVER, DELETE_AND_MAKE}) {
            SCOPED_TRACE(std::string(file == 0 ? "file A " : "file B ") + hows[how]);
            // The cursor on "gamma", line 3 of file A.
            scrollVertically(clientWindow, -100);
            for (int step = 0; step < 10 && cursorLine() != 3; ++step)
                scrollVertically(clientWindow, 1);
            pumpEvents();
            ASSERT_EQ(cursorLine(), 3);
            const std::string path = file == 0 ? pathA : pathB;
            // As file B, it moves "gamma" up a row in the Composite.
            const std::string text = std::string("alpha\nbeta\ngamma\nlast ") + hows[how] + "\n";
            const uint32_t before = latestRequest;
            const auto changed = std::chrono::steady_clock::now();
            switch (how) {
            case IN_PLACE:
                writeText(path, text);
                break;
            case RENAME_OVER:
                writeFile("new.txt", text);
                ASSERT_EQ(std::rename((folder + "/new.txt").c_str(), path.c_str()), 0);
                break;
            case DELETE_AND_MAKE:
                ASSERT_EQ(std::remove(path.c_str()), 0);
                writeText(path, "");
                writeText(path, text);
                break;
            }
            ASSERT_TRUE(pumpUntil([&] { return latestRequest != before; })) << "no new comparison";
            EXPECT_LT(std::chrono::steady_clock::now() - changed, std::chrono::milliseconds(500));
            ASSERT_TRUE(newResultsAfter(before));
            EXPECT_EQ(lineCount[file], 4);
            EXPECT_EQ(std::string(lineText[file == 0 ? 4 : lineCount[0] + 4], 5), "last ");
            EXPECT_EQ(cursorLine(), 3) << "the cursor left its line";
            pumpFor(300);
            EXPECT_EQ(requestsSince(before), 1u) << "one change, one comparison";
        }
        writeText(file == 0 ? pathA : pathB, file == 0 ? "alpha\nbeta\ngamma\n" : "alpha\nnew\ngamma\n");
        pumpFor(600);
    }
}

// File B written while the window paints its first results, before the
// watch has been taken up: the change is still compared.
const char* writtenAtPaint;
void writeAtFirstResultsPaint(HWND hwnd)
{
    if (hwnd != clientWindow || resultsAvailable != 1 || writtenAtPaint == nullptr)
        return;
    writeText(writtenAtPaint, "alpha\nwritten while painted\ngamma\n");
    writtenAtPaint = nullptr;
}

TEST_F(FileChangeTest, ChangeWhileTheResultsArePaintedIsCompared)
{
    writtenAtPaint = pathB;
    hostTestOnPaint(writeAtFirstResultsPaint);
    startSession();
    const uint32_t before = latestRequest;
    const bool written = pumpUntil([] { return writtenAtPaint == nullptr; });
    hostTestOnPaint(nullptr);
    ASSERT_TRUE(written) << "the results were never painted";
    ASSERT_TRUE(newResultsAfter(before)) << "the change was not compared";
    EXPECT_EQ(std::string(lineText[lineCount[0] + 2], 8), "written ");
}

// File B written by another program after the job has read it and before
// the results reach the window: the window learns of it all the same.
std::atomic<const char*> writtenAfterRead;
void writeAfterTheRead(CancelPoint point)
{
    if (point != AFTER_READING_B || writtenAfterRead.load() == nullptr)
        return;
    writeText(writtenAfterRead.load(), "alpha\nwritten after the read\ngamma\n");
    writtenAfterRead = nullptr;
}

TEST_F(FileChangeTest, ChangeAfterTheReadIsCompared)
{
    writtenAfterRead = pathB;
    cancellationHook = writeAfterTheRead;
    startSession();
    const uint32_t before = latestRequest;
    EXPECT_EQ(writtenAfterRead.load(), nullptr) << "the job did not read file B";
    EXPECT_NE(std::string(lineText[lineCount[0] + 2], 8), "written ") << "the read came after the write";
    ASSERT_TRUE(newResultsAfter(before)) << "the change was not compared";
    cancellationHook = nullptr;
    EXPECT_EQ(std::string(lineText[lineCount[0] + 2], 8), "written ");
}

TEST_F(FileChangeTest, BurstOfWritesGivesAtMostTwoComparisons)
{
    startSession();
    const uint32_t before = latestRequest;
    // Another program writes while the window takes its messages, back to
    // back: a pause between writes would, on a loaded machine, stretch the
    // burst past the latest a change is reported and make it two bursts.
    std::atomic<bool> written{false};
    const std::string path = pathB;
    std::thread writer([&] {
        for (int i = 1; i <= 100; ++i)
            writeText(path, "alpha\n" + std::to_string(i) + "\ngamma\n");
        written = true;
    });
    while (!written)
        pumpEvents();
    writer.join();
    ASSERT_TRUE(newResultsAfter(before));
    pumpFor(800);
    ASSERT_EQ(resultsAvailable, 1);
    EXPECT_LE(requestsSince(before), 2u);
    EXPECT_EQ(std::string(lineText[lineCount[0] + 2], 4), "100\n");
}

// An edited composite is never given up unasked: the title strip tells of
// the change, and Refresh, after its question, compares again.
TEST_F(FileChangeTest, EditedCompositeIsKeptAndTheChangeShown)
{
    startSession();
    hostTestKey(clientWindow, VK_SPACE, ' ', 0);
    command(IDM_DELETE);
    ASSERT_EQ(compositeEdited, 1);
    const uint32_t before = latestRequest;
    writeText(pathB, "alpha\nnewer\ngamma\n");
    pumpFor(800);
    EXPECT_EQ(requestsSince(before), 0u);
    EXPECT_EQ(compositeEdited, 1);
    EXPECT_EQ(titleOf(titleStrip), "Composite (EDITED) - file B changed on disk");
    command(IDM_FILE_A);
    EXPECT_EQ(titleOf(titleStrip), std::string(pathA) + " - file B changed on disk");
    command(IDM_COMPOSITE);

    answerMessageBoxes({MBID_YES});
    command(IDM_REFRESH);
    ASSERT_TRUE(newResultsAfter(before));
    EXPECT_EQ(compositeEdited, 0);
    EXPECT_EQ(titleOf(titleStrip), "Composite");
    EXPECT_EQ(std::string(lineText[lineCount[0] + 2], 6), "newer\n");
}

// A file that is gone leaves the comparison as it was and says so; once it
// is back, it is compared again.
TEST_F(FileChangeTest, DeletedFileIsShownAndTheComparisonStays)
{
    startSession();
    const uint32_t before = latestRequest;
    ASSERT_EQ(std::remove(pathA), 0);
    pumpFor(800);
    EXPECT_EQ(requestsSince(before), 0u);
    EXPECT_EQ(resultsAvailable, 1);
    EXPECT_EQ(lineCount[0], 3);
    EXPECT_EQ(titleOf(titleStrip), "Composite - file A is gone from disk");
    EXPECT_EQ(lastMessage(), "") << "nothing to ask or to tell";

    writeText(pathA, "");
    writeText(pathA, "back\n");
    ASSERT_TRUE(newResultsAfter(before));
    EXPECT_EQ(lineCount[0], 1);
    EXPECT_EQ(titleOf(titleStrip), "Composite");
}

} // namespace
