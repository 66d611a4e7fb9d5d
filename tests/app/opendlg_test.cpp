// The Open Files dialog on a temporary directory tree: what each half shows,
// changing directory, choosing a file, the finishing rules (case-sensitive
// comparison, empty File B name, absolute names, overlong names), Enter in
// the name fields, and a comparison that loads or answers while the dialog
// lists a directory or shows a problem box. Each dialog runs modally and is
// driven by a script.
#include "apptest.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "dialogs/opendlg.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "host/base/syscalls.h"
#include "host/window/testing/hosttest.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "viewer/layout.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

class OpenDialogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        root = makeFolder("tree") + "/";
        for (const char* name : {"b.txt", "A.txt", "a.txt", ".hidden"})
            writeFile(std::string("tree/") + name, "x\n");
        for (const char* name : {"sub", "zdir", ".git"})
            makeFolder(std::string("tree/") + name);
        writeFile("tree/sub/inner.txt", "y\n");
    }

    // Runs the dialog from the given paths with the script; returns its result.
    ULONG run(const std::string& a, const std::string& b, std::function<void(HWND)> script)
    {
        std::strcpy(pathA, a.c_str());
        std::strcpy(pathB, b.c_str());
        scriptDialogs({std::move(script)});
        return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, OPENDLGPROC, 0, DLG_OPEN, nullptr);
    }

    std::string root;
};

// Selects the item by name and sends the notification the list would send.
void pick(HWND dialog, USHORT listId, const std::string& name, USHORT notification)
{
    const std::vector<std::string> names = listItems(dialog, listId);
    const auto found = std::find(names.begin(), names.end(), name);
    ASSERT_NE(found, names.end()) << name;
    WinSendDlgItemMsg(dialog, listId, LM_SELECTITEM, MPFROMSHORT(USHORT(found - names.begin())),
                      MPFROMSHORT(TRUE));
    WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(listId, notification),
               MPFROMHWND(WinWindowFromID(dialog, listId)));
    pumpEvents();
}

void press(HWND dialog, USHORT id)
{
    WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    pumpEvents();
}

const std::vector<std::string> rootFiles = {"A.txt", "a.txt", "b.txt"};
const std::vector<std::string> rootDirectories = {"..", "sub", "zdir"};

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(OpenDialogTest, BothHalvesShowTheStartingDirectory)
{
    run(root, root, [&](HWND dialog) {
        for (USHORT offset : {0, 1}) {
            EXPECT_EQ(itemText(dialog, DID_NAME_A + offset), "");
            EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A + offset), root);
            const std::vector<std::string> files = listItems(dialog, DID_FILES_A + offset);
            EXPECT_EQ(sorted(files), rootFiles);
            EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
            EXPECT_EQ(sorted(listItems(dialog, DID_DIRECTORIES_A + offset)), rootDirectories);
        }
    });
}

// A directory longer than its label shows its end, where the user is, after
// an ellipsis; the label still holds all of it.
TEST_F(OpenDialogTest, ALongDirectoryShowsItsEnd)
{
    std::string deep = "tree";
    for (const char* name : {"a-rather-long-directory-name", "and-another-quite-long-one", "the-last-directory"}) {
        deep += std::string("/") + name;
        makeFolder(deep);
    }
    const std::string directory = folder + "/" + deep + "/";
    const std::string end = "/the-last-directory/";
    run(directory, directory, [&](HWND dialog) {
        for (USHORT label : {DID_DIRECTORY_A, DID_DIRECTORY_B}) {
            EXPECT_EQ(itemText(dialog, label), directory);
            char shown[PATH_MAX] = {};
            hostTestShownText(WinWindowFromID(dialog, label), 0, shown, sizeof shown);
            const std::string text = shown;
            EXPECT_NE(text, directory) << "the test needs a directory longer than its label";
            EXPECT_EQ(text.substr(0, 3), "\u2026") << text;
            EXPECT_TRUE(text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
                << text;
            EXPECT_TRUE(hostTestShowsWhole(WinWindowFromID(dialog, label), 0)) << text;
        }
    });
}

TEST_F(OpenDialogTest, AFilePathSplitsIntoNameAndDirectory)
{
    run(root + "a.txt", root + "sub/inner.txt", [&](HWND dialog) {
        EXPECT_EQ(itemText(dialog, DID_NAME_A), "a.txt");
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), root);
        EXPECT_EQ(itemText(dialog, DID_NAME_B), "inner.txt");
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_B), root + "sub/");
        EXPECT_EQ(listItems(dialog, DID_FILES_B), std::vector<std::string>{"inner.txt"});
    });
}

TEST_F(OpenDialogTest, TheRootHasNoParentEntry)
{
    run("/", "/", [&](HWND dialog) {
        const std::vector<std::string> directories = listItems(dialog, DID_DIRECTORIES_A);
        EXPECT_EQ(std::count(directories.begin(), directories.end(), ".."), 0);
        EXPECT_NE(std::count(directories.begin(), directories.end(), "tmp"), 0);
    });
}

TEST_F(OpenDialogTest, ChangingDirectoryRefillsTheHalf)
{
    run(root + "a.txt", root + "b.txt", [&](HWND dialog) {
        pick(dialog, DID_DIRECTORIES_A, "sub", LN_ENTER);
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), root + "sub/");
        EXPECT_EQ(listItems(dialog, DID_FILES_A), std::vector<std::string>{"inner.txt"});
        EXPECT_EQ(listItems(dialog, DID_DIRECTORIES_A), std::vector<std::string>{".."});
        EXPECT_EQ(itemText(dialog, DID_NAME_A), ""); // A's field empties

        pick(dialog, DID_DIRECTORIES_A, "..", LN_ENTER);
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), root);
        EXPECT_EQ(sorted(listItems(dialog, DID_FILES_A)), rootFiles);

        WinSetDlgItemText(dialog, DID_NAME_A, "a.txt");
        pick(dialog, DID_DIRECTORIES_B, "zdir", LN_ENTER);
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_B), root + "zdir/");
        EXPECT_TRUE(listItems(dialog, DID_FILES_B).empty());
        EXPECT_EQ(itemText(dialog, DID_NAME_B), "a.txt"); // B proposes A's name
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), root); // A's half untouched
    });
}

// A directory that cannot be listed (removed, or not readable) shows ".."
// all the same, so the user can go back up instead of only cancelling.
TEST_F(OpenDialogTest, ADirectoryThatCannotBeListedStillLeadsUp)
{
    const struct {
        const char* name;
        bool removed; // else its permissions are taken away
    } cases[] = {{"gone", true}, {"locked", false}};
    for (const auto& c : cases) {
        const std::string folder = makeFolder(std::string("tree/") + c.name) + "/";
        if (c.removed) {
            ASSERT_EQ(rmdir(folder.c_str()), 0);
        } else {
            ASSERT_EQ(chmod(folder.c_str(), 0), 0);
            // The superuser reads it all the same; then there is no case to try.
            if (access(folder.c_str(), R_OK) == 0) {
                chmod(folder.c_str(), 0700);
                continue;
            }
        }
        run(folder + "a.txt", root, [&](HWND dialog) {
            EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), folder) << c.name;
            EXPECT_TRUE(listItems(dialog, DID_FILES_A).empty()) << c.name;
            EXPECT_EQ(listItems(dialog, DID_DIRECTORIES_A), std::vector<std::string>{".."}) << c.name;
            pick(dialog, DID_DIRECTORIES_A, "..", LN_ENTER);
            EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), root) << c.name;
            EXPECT_EQ(sorted(listItems(dialog, DID_FILES_A)), rootFiles) << c.name;
        });
        if (!c.removed)
            chmod(folder.c_str(), 0700);
    }
}

TEST_F(OpenDialogTest, ParentOfATopLevelDirectoryIsTheRoot)
{
    const std::string top = "/" + root.substr(1, root.find('/', 1));
    run(top, top, [&](HWND dialog) {
        pick(dialog, DID_DIRECTORIES_A, "..", LN_ENTER);
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), "/");
    });
}

TEST_F(OpenDialogTest, SelectingAFileFillsTheNameField)
{
    run(root, root, [&](HWND dialog) {
        pick(dialog, DID_FILES_B, "b.txt", LN_SELECT);
        EXPECT_EQ(itemText(dialog, DID_NAME_B), "b.txt");
        EXPECT_EQ(itemText(dialog, DID_NAME_A), "");
    });
}

TEST_F(OpenDialogTest, OpenStoresTwoDifferentPaths)
{
    const struct {
        std::string startB;
        const char* nameA;
        const char* nameB;
        std::string expectedA;
        std::string expectedB;
    } cases[] = {
        // Names differing only in case are two files.
        {root, "a.txt", "A.txt", root + "a.txt", root + "A.txt"},
        // An empty File B name is A's name in B's directory.
        {root + "sub/", "a.txt", "", root + "a.txt", root + "sub/a.txt"},
        // A name starting with '/' is used as it is.
        {root + "sub/", "/etc/hostname", "b.txt", "/etc/hostname", root + "sub/b.txt"},
    };
    for (const auto& c : cases) {
        const ULONG result = run(root, c.startB, [&](HWND dialog) {
            WinSetDlgItemText(dialog, DID_NAME_A, c.nameA);
            WinSetDlgItemText(dialog, DID_NAME_B, c.nameB);
            press(dialog, DID_OPEN);
        });
        EXPECT_EQ(result, 1u) << c.nameA << " " << c.nameB;
        EXPECT_EQ(std::string(pathA), c.expectedA);
        EXPECT_EQ(std::string(pathB), c.expectedB);
    }
}

TEST_F(OpenDialogTest, DoubleClickOnAFileComparesItWithItsNamesake)
{
    const ULONG result = run(root, root + "sub/", [&](HWND dialog) {
        pick(dialog, DID_FILES_A, "b.txt", LN_SELECT);
        pick(dialog, DID_FILES_A, "b.txt", LN_ENTER);
    });
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(std::string(pathA), root + "b.txt");
    EXPECT_EQ(std::string(pathB), root + "sub/b.txt");
}

TEST_F(OpenDialogTest, EqualPathsLeaveTheDialogOpenAndThePathsAlone)
{
    const ULONG result = run(root, root, [&](HWND dialog) {
        WinSetDlgItemText(dialog, DID_NAME_A, "a.txt");
        press(dialog, DID_OPEN);
        // The paths are written only when the dialog ends with Open.
        EXPECT_EQ(std::string(pathA), root);
        EXPECT_EQ(lastMessage(), "");
        press(dialog, DID_CANCEL_BUTTON);
    });
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(std::string(pathA), root);
    EXPECT_EQ(std::string(pathB), root);
}

TEST_F(OpenDialogTest, ANameTooLongForItsDirectoryIsRefused)
{
    const std::string longName(maxPathLength - root.size(), 'n');
    answerMessageBoxes({MBID_OK});
    const ULONG result = run(root, root + "sub/", [&](HWND dialog) {
        WinSetDlgItemText(dialog, DID_NAME_A, longName.c_str());
        press(dialog, DID_OPEN);
        EXPECT_NE(lastMessage().find("path too long"), std::string::npos);
        press(dialog, DID_CANCEL_BUTTON);
    });
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(std::string(pathA), root);
}

TEST_F(OpenDialogTest, ADirectoryTooDeepToEnterIsRefused)
{
    const std::string longName(255, 'd');
    makeFolder("tree/" + longName);
    // A label that leaves no room for the subdirectory's name and its '/'.
    std::string deep = root;
    while (deep.size() + longName.size() + 3 <= maxPathLength)
        deep += "./";
    answerMessageBoxes({MBID_OK});
    run(deep, deep, [&](HWND dialog) {
        pick(dialog, DID_DIRECTORIES_A, longName, LN_ENTER);
        EXPECT_NE(lastMessage().find("path too long"), std::string::npos);
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), deep);
    });
}

MPARAM keyFlags(USHORT flags)
{
    return MPFROM2SHORT(flags, 0);
}

// Enter reaches the field's window procedure as WM_CHAR; a key release
// does nothing, a key press opens. Each showing sets the fields up anew.
TEST_F(OpenDialogTest, EnterInANameFieldOpensOncePerPress)
{
    for (USHORT fieldId : {DID_NAME_A, DID_NAME_B}) {
        for (USHORT key : {VK_NEWLINE, VK_ENTER}) {
            std::string afterRelease;
            const ULONG result = run(root, root, [&](HWND dialog) {
                WinSetDlgItemText(dialog, DID_NAME_A, "a.txt");
                WinSetDlgItemText(dialog, DID_NAME_B, "b.txt");
                const HWND field = WinWindowFromID(dialog, fieldId);
                WinSetFocus(HWND_DESKTOP, field);
                pumpEvents();
                WinSendMsg(field, WM_CHAR, keyFlags(KC_VIRTUALKEY | KC_KEYUP | KC_PREVDOWN),
                           MPFROM2SHORT(0, key));
                pumpEvents();
                afterRelease = pathA;
                WinSendMsg(field, WM_CHAR, keyFlags(KC_VIRTUALKEY), MPFROM2SHORT(0, key));
                pumpEvents();
            });
            EXPECT_EQ(afterRelease, root) << fieldId;
            EXPECT_EQ(result, 1u) << fieldId << " key " << key;
            EXPECT_EQ(std::string(pathA), root + "a.txt");
            EXPECT_EQ(std::string(pathB), root + "b.txt");
        }
    }
}

// Work on a thread of its own, as the comparison worker runs. The thread is
// joined when the object goes, so a test whose work waits for the UI thread
// fails on finishedWithin instead of hanging.
class OtherThread {
public:
    explicit OtherThread(std::function<void()> work)
        : thread([this, work = std::move(work)] {
              work();
              std::lock_guard<std::mutex> hold(mutex);
              done = true;
              ended.notify_all();
          })
    {
    }
    ~OtherThread() { thread.join(); }

    // Far longer than the work takes; only work that is stuck runs out of it.
    bool finishedWithin(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> hold(mutex);
        return ended.wait_for(hold, limit, [this] { return done; });
    }

private:
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread thread; // last: it starts once the rest is made
};

constexpr std::chrono::seconds stuckAfter{5};

using OpenDialogWhileComparingTest = MainWindowTest;

// The loading job that starts with the dialog's first read of a directory
// entry, and whether it got through while the listing went on.
std::optional<OtherThread> loadingJob;
bool loadedDuringTheListing;

struct dirent* readdirStartingAJob(DIR* directory)
{
    if (!loadingJob) {
        loadingJob.emplace([] { runJob(RELOAD); });
        loadedDuringTheListing = loadingJob->finishedWithin(stuckAfter);
    }
    return readdir(directory);
}

// A job takes the paths under their lock; a dialog that held it while it
// lists a directory would keep the comparison waiting for the listing.
TEST_F(OpenDialogWhileComparingTest, AJobTakesThePathsWhileTheDialogListsADirectory)
{
    const std::string a = writeFile("a.txt", "same\nfrom A\n");
    const std::string b = writeFile("b.txt", "same\nfrom B\n");
    std::strcpy(pathA, a.c_str());
    std::strcpy(pathB, b.c_str());
    ASSERT_TRUE(hostSetSyscall("readdir", &readdirStartingAJob));
    scriptDialogs({[&](HWND dialog) {
        EXPECT_EQ(itemText(dialog, DID_NAME_A), "a.txt");
        EXPECT_EQ(itemText(dialog, DID_NAME_B), "b.txt");
    }});
    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, OPENDLGPROC, 0, DLG_OPEN, nullptr);
    ASSERT_TRUE(loadingJob.has_value()) << "the dialog listed no directory";
    loadingJob.reset();
    hostResetSyscalls();
    EXPECT_TRUE(loadedDuringTheListing) << "the job waited for the dialog's listing";

    WinPostMsg(clientWindow, WM_COMPARE_DONE, MPFROMLONG(latestRequest), 0);
    pumpEvents();
    EXPECT_EQ(resultsAvailable, 1);
    EXPECT_EQ(lineCount[2], 3) << "the composite of the files the job took";
}

// The answer of a comparison may come while the dialog shows a problem box:
// the box's own loop handles it, and the title it sets is made from the
// paths under their lock.
TEST_F(OpenDialogWhileComparingTest, AnAnswerHandledInsideTheDialogsProblemBoxSetsTheTitle)
{
    std::strcpy(pathA, writeFile("a.txt", "a\n").c_str());
    std::strcpy(pathB, writeFile("b.txt", "b\n").c_str());
    runJob(RELOAD);
    // A name without a folder is shown in the current folder, whose full
    // name with its two '/' does not fit a path buffer one byte longer
    // than its own name: the dialog says the path is too long.
    char current[PATH_MAX];
    ASSERT_NE(getcwd(current, sizeof current), nullptr);
    const uint32_t savedLength = maxPathLength;
    maxPathLength = uint32_t(std::strlen(current) + 1);
    std::strcpy(pathA, "a.txt");
    std::strcpy(pathB, "/");
    std::optional<OtherThread> otherLocker;
    std::string message;
    scriptBoxes({[&] {
        message = lastMessage();
        // The lock must be free for another thread, as a loading job takes
        // it; if it is not, the answer is not handed in, which would hang.
        otherLocker.emplace([] {
            lockPaths();
            unlockPaths();
        });
        if (!otherLocker->finishedWithin(stuckAfter)) {
            ADD_FAILURE() << "the dialog holds the paths' lock while it shows a box";
        } else {
            WinPostMsg(clientWindow, WM_COMPARE_DONE, MPFROMLONG(latestRequest), 0);
            pumpEvents();
            EXPECT_EQ(resultsAvailable, 1) << "the answer was not handled inside the box";
            EXPECT_EQ(windowText(frameWindow), "DUV a.txt /");
        }
        hostTestClickModalButton("OK");
    }});
    scriptDialogs({[](HWND dialog) { EXPECT_EQ(itemText(dialog, DID_NAME_A), "a.txt"); }});
    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, OPENDLGPROC, 0, DLG_OPEN, nullptr);
    maxPathLength = savedLength;
    otherLocker.reset();
    EXPECT_NE(message.find("path too long"), std::string::npos) << message;
}

TEST_F(OpenDialogTest, CancelLeavesThePathsUnchanged)
{
    const ULONG result = run(root + "a.txt", root + "b.txt", [&](HWND dialog) {
        WinSetDlgItemText(dialog, DID_NAME_A, "A.txt");
        press(dialog, DID_CANCEL_BUTTON);
    });
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(std::string(pathA), root + "a.txt");
}

} // namespace
