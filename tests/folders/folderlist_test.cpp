// The folder list in the main window, driven as a user drives it: the rows
// and their colours, the counts in the title strip, identical rows hidden
// and shown, folders opened and closed, pairs of files opened from the list
// and left again, F7 across rows and across files, a tree that changes
// while it is listed, and an edited composite that is not given up unasked.
#include "../app/apptest.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "engine/colourslots.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "folders/foldercompare.h"
#include "folderview/folderlist.h"
#include "folderview/folderrows.h"
#include "host/window/testing/hosttest.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "shell/profile.h"
#include "shell/settings.h"
#include "viewer/layout.h"
#include "viewer/tints.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class FolderListTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        showIdenticalRows = false;
        startWorkerOnce = nullptr;
        // Wide enough that every column of a row shows.
        WinSetWindowPos(frameWindow, HWND_TOP, 0, 0, 1200, 480, SWP_SIZE | SWP_MOVE | SWP_SHOW);
        pumpEvents();
    }
    void TearDown() override
    {
        endFolderList();
        folderListShown = 0;
        MainWindowTest::TearDown();
    }

    // Entries below the test's folder: "a/dir/", "a/file=bytes", "a/pipe|".
    void tree(const std::vector<std::string>& entries)
    {
        for (const std::string& entry : entries) {
            const size_t equals = entry.find('=');
            const std::filesystem::path path = folder + "/" + entry.substr(0, equals);
            std::filesystem::create_directories(path.parent_path());
            if (equals != std::string::npos)
                std::ofstream(path, std::ios::binary) << entry.substr(equals + 1);
            else if (entry.back() == '/')
                std::filesystem::create_directories(path);
            else
                ASSERT_EQ(mkfifo(path.string().substr(0, path.string().size() - 1).c_str(), 0600), 0);
        }
    }
    // Lists folder a against folder b to the end, as `duv a b` starts.
    void listFolders()
    {
        std::strcpy(pathA, (folder + "/a/").c_str());
        std::strcpy(pathB, (folder + "/b/").c_str());
        ASSERT_TRUE(startFolderList(clientWindow));
        ASSERT_EQ(waitFolderComparison(folderComparison), FOLDERS_DONE);
        pumpEvents();
    }
    static std::vector<std::string> shown()
    {
        std::vector<std::string> paths;
        for (uint32_t row : shownRows)
            paths.emplace_back(folderRow(folderComparison, row)->path);
        return paths;
    }
    // The colour of a text row (0 is the header) at its top left pixel,
    // where no character reaches.
    static uint32_t rowColour(LONG textRow)
    {
        pumpEvents();
        const ViewerLayout& v = viewerLayout;
        return hostTestPixel(clientWindow, 1, v.textTopY - textRow * v.lineHeight);
    }
    static LONG painted(int slot)
    {
        return paintedBackground(settings.colours[slot]);
    }
    static void press(USHORT vk, USHORT character, ULONG modifiers = 0)
    {
        hostTestKey(clientWindow, vk, character, modifiers);
        pumpEvents();
    }
    static USHORT itemAttributes(USHORT id)
    {
        USHORT attributes = 0;
        char text[64];
        EXPECT_TRUE(hostTestMenuItem(menuHandle, id, &attributes, text, sizeof text));
        return attributes;
    }
    std::string at(const std::string& path) const
    {
        return folder + "/" + path;
    }
};

TEST_F(FolderListTest, EachStateHasItsRowItsColourAndItsCount)
{
    tree({"a/same.txt=s", "b/same.txt=s", "a/changed.txt=1", "b/changed.txt=2", "a/onlya.txt=x",
          "b/onlyb.txt=y", "a/kind/", "b/kind=k", "a/pipe|", "b/pipe|"});
    listFolders();
    EXPECT_TRUE(folderListShown);
    EXPECT_EQ(shown(), (std::vector<std::string>{"kind", "changed.txt", "onlya.txt", "onlyb.txt", "pipe"}));
    EXPECT_EQ(windowText(titleStrip),
              "1 changed, 1 only in A, 1 only in B, 1 file/folder, 1 unreadable, 1 same");
    EXPECT_EQ(windowText(frameWindow), "DUV " + folder + "/a/ " + folder + "/b/");
    // Rows of one side only on that file's background; the cursor's row
    // (the first) in reverse, unlike any other.
    EXPECT_EQ(rowColour(3), uint32_t(painted(slotFileABackground)));
    EXPECT_EQ(rowColour(4), uint32_t(painted(slotFileBBackground)));
    for (LONG row : {2, 3, 4, 5})
        EXPECT_NE(rowColour(1), rowColour(row)) << row;
    // An unreadable side tells why where its size and time would stand.
    const FolderRow* pipe = folderRow(folderComparison, shownRows[4]);
    char text[512];
    const std::string line(text, rowText(pipe, STATE_UNREADABLE, false, narrowestName, text, sizeof text));
    EXPECT_NE(line.find("unreadable"), std::string::npos) << line;
    EXPECT_NE(line.find("not a regular file"), std::string::npos) << line;
    // What means nothing in the list is disabled while it shows.
    const USHORT pairItems[] = {IDM_EDIT, IDM_SAVE, IDM_FILE_A, IDM_FILE_B, IDM_COMPOSITE};
    for (USHORT id : pairItems)
        EXPECT_TRUE(itemAttributes(id) & MIA_DISABLED) << id;
    EXPECT_FALSE(itemAttributes(IDM_FOLDER_LIST) & MIA_DISABLED);
}

TEST_F(FolderListTest, IdenticalRowsAreHiddenUntilTheOptionShowsThemAndTheProfileKeepsIt)
{
    tree({"a/same.txt=s", "b/same.txt=s", "a/z.txt=1", "b/z.txt=2"});
    listFolders();
    EXPECT_EQ(shown(), (std::vector<std::string>{"z.txt"}));
    EXPECT_FALSE(itemAttributes(IDM_SHOW_IDENTICAL) & MIA_CHECKED);
    ASSERT_TRUE(hostTestChooseMenuItem(menuHandle, IDM_SHOW_IDENTICAL));
    pumpEvents();
    EXPECT_EQ(shown(), (std::vector<std::string>{"same.txt", "z.txt"}));
    EXPECT_TRUE(itemAttributes(IDM_SHOW_IDENTICAL) & MIA_CHECKED);
    // The cursor stayed on its row, which is now the second.
    EXPECT_NE(rowColour(2), rowColour(1));
    EXPECT_EQ(rowColour(1), uint32_t(painted(slotMatchedBackground)));

    writeSettings();
    showIdenticalRows = false;
    readSettings();
    EXPECT_TRUE(showIdenticalRows);
    ASSERT_TRUE(hostTestChooseMenuItem(menuHandle, IDM_SHOW_IDENTICAL));
    pumpEvents();
    EXPECT_EQ(shown(), (std::vector<std::string>{"z.txt"}));
}

TEST_F(FolderListTest, AFolderThatAgreesIsOneRowThatOpens)
{
    tree({"a/sub/x=1", "b/sub/x=1", "a/sub/y=2", "b/sub/y=2", "a/c=1", "b/c=2"});
    listFolders();
    // Hidden whole while identical rows are.
    EXPECT_EQ(shown(), (std::vector<std::string>{"c"}));
    ASSERT_TRUE(hostTestChooseMenuItem(menuHandle, IDM_SHOW_IDENTICAL));
    pumpEvents();
    EXPECT_EQ(shown(), (std::vector<std::string>{"sub", "c"}));
    press(VK_HOME, 0);
    press(VK_NEWLINE, '\r');
    EXPECT_EQ(shown(), (std::vector<std::string>{"sub", "sub/x", "sub/y", "c"}));
    press(0, '-');
    EXPECT_EQ(shown(), (std::vector<std::string>{"sub", "c"}));
    press(0, '+');
    EXPECT_EQ(shown(), (std::vector<std::string>{"sub", "sub/x", "sub/y", "c"}));
    // A double-click on the folder's row closes it again.
    const ViewerLayout& v = viewerLayout;
    const LONG y = v.textTopY - v.lineHeight - v.lineHeight / 2;
    WinSendMsg(clientWindow, WM_BUTTON1DBLCLK, MPFROM2SHORT(10, USHORT(y)), 0);
    pumpEvents();
    EXPECT_EQ(shown(), (std::vector<std::string>{"sub", "c"}));
}

TEST_F(FolderListTest, EnterOpensThePairAndTheKeyComesBackToItsRow)
{
    tree({"a/p.txt=one\n", "b/p.txt=two\n", "a/q.txt=left\ncommon\n", "b/q.txt=right\ncommon\n", "a/r.txt=gone\n"});
    listFolders();
    ASSERT_EQ(shown(), (std::vector<std::string>{"p.txt", "q.txt", "r.txt"}));
    const uint32_t plainChanged = rowColour(2);
    press(VK_DOWN, 0);
    press(VK_NEWLINE, '\r');
    EXPECT_FALSE(folderListShown);
    EXPECT_EQ(std::string(pathA), at("a/q.txt"));
    EXPECT_EQ(std::string(pathB), at("b/q.txt"));
    EXPECT_FALSE(itemAttributes(IDM_SAVE) & MIA_DISABLED);
    finishComparison(RELOAD);
    ASSERT_TRUE(resultsAvailable);
    EXPECT_EQ(lineCount[VIEW_FILE_A], 2);
    EXPECT_EQ(windowText(frameWindow), "DUV " + at("a/q.txt") + " " + at("b/q.txt"));

    press(0, 'k', HOSTTEST_ALT);
    EXPECT_TRUE(folderListShown);
    EXPECT_TRUE(itemAttributes(IDM_SAVE) & MIA_DISABLED);
    EXPECT_NE(rowColour(2), plainChanged); // the cursor's row: q.txt
    EXPECT_EQ(rowColour(1), plainChanged);
    // An option changed in the list compares the pair again behind it.
    const std::string counts = windowText(titleStrip);
    press(0, 'l', HOSTTEST_ALT);
    finishComparison(REMATCH);
    EXPECT_TRUE(folderListShown);
    EXPECT_EQ(windowText(titleStrip), counts);
    EXPECT_EQ(windowText(frameWindow), "DUV " + at("a/") + " " + at("b/"));
    // And from the list to the pair again, results and all.
    press(0, 'k', HOSTTEST_ALT);
    EXPECT_EQ(windowText(titleStrip), compositeTitle);
    EXPECT_FALSE(folderListShown);
    EXPECT_TRUE(resultsAvailable);

    // A file on one side only is compared with an empty text.
    press(0, 'k', HOSTTEST_ALT);
    press(VK_END, 0);
    press(VK_NEWLINE, '\r');
    EXPECT_EQ(std::string(pathA), at("a/r.txt"));
    EXPECT_EQ(std::string(pathB), "/dev/null");
    finishComparison(RELOAD);
    EXPECT_EQ(lineCount[VIEW_FILE_B], 0);
}

TEST_F(FolderListTest, F7GoesToChangedRowsAndOnToTheNextFileAfterTheBeep)
{
    tree({"a/p=x\n", "b/p=y\n", "a/q=s\n", "b/q=s\n", "a/r=1\n2\n", "b/r=1\n3\n", "a/s=s\n", "b/s=s\n"});
    showIdenticalRows = true;
    listFolders();
    ASSERT_EQ(shown(), (std::vector<std::string>{"p", "q", "r", "s"}));
    const uint32_t cursorColour = rowColour(1);
    press(VK_F7, 0);
    EXPECT_EQ(rowColour(3), cursorColour); // r, past the identical q
    const ULONG alarms = hostTestAlarms();
    press(VK_F7, 0);
    EXPECT_EQ(hostTestAlarms(), alarms + 1); // nothing differs below
    press(VK_F7, 0, HOSTTEST_SHIFT);
    EXPECT_EQ(rowColour(1), cursorColour);

    press(VK_NEWLINE, '\r');
    finishComparison(RELOAD);
    ASSERT_EQ(std::string(pathA), at("a/p"));
    // The pair's last difference: one beep, then the next file that differs.
    press(VK_END, 0, HOSTTEST_CTRL);
    press(VK_F7, 0);
    EXPECT_EQ(hostTestAlarms(), alarms + 2);
    EXPECT_EQ(std::string(pathA), at("a/p"));
    press(VK_F7, 0);
    EXPECT_EQ(std::string(pathA), at("a/r"));
    finishComparison(RELOAD);
    // Shift+F7 before its first difference goes back the same way.
    press(VK_HOME, 0, HOSTTEST_CTRL);
    press(VK_F7, 0, HOSTTEST_SHIFT);
    press(VK_F7, 0, HOSTTEST_SHIFT);
    EXPECT_EQ(std::string(pathA), at("a/p"));
    finishComparison(RELOAD);
    // No file that differs before the first: a beep, and the pair stays.
    press(VK_HOME, 0, HOSTTEST_CTRL);
    press(VK_F7, 0, HOSTTEST_SHIFT);
    const ULONG before = hostTestAlarms();
    press(VK_F7, 0, HOSTTEST_SHIFT);
    EXPECT_EQ(hostTestAlarms(), before + 1);
    EXPECT_EQ(std::string(pathA), at("a/p"));
    // Back in the list, the cursor is on the pair's row.
    press(0, 'k', HOSTTEST_ALT);
    EXPECT_EQ(rowColour(1), cursorColour);
}

TEST_F(FolderListTest, KeysTheWheelAndTheScrollBarMoveThroughALongList)
{
    std::vector<std::string> entries;
    for (int k = 0; k < 100; ++k) {
        const std::string name = "f" + std::to_string(100 + k);
        entries.push_back("a/" + name + "=a");
        entries.push_back("b/" + name + "=b");
    }
    tree(entries);
    listFolders();
    ASSERT_EQ(shownRows.size(), 100u);
    const auto barPosition = [] { return SHORT1FROMMR(WinSendMsg(verticalScrollBar, SBM_QUERYPOS, 0, 0)); };
    const uint32_t cursorColour = rowColour(1);
    EXPECT_EQ(barPosition(), 1);
    press(VK_END, 0);
    const USHORT lastTop = barPosition();
    EXPECT_GT(lastTop, 50); // the window shows the last rows, the cursor on the very last
    press(VK_HOME, 0);
    EXPECT_EQ(barPosition(), 1);
    EXPECT_EQ(rowColour(1), cursorColour);
    // Page Down keeps one row of the page before: the cursor stands on the
    // last row shown, then the window follows it.
    press(VK_PAGEDOWN, 0);
    EXPECT_EQ(barPosition(), 1);
    EXPECT_NE(rowColour(1), cursorColour);
    press(VK_PAGEDOWN, 0);
    EXPECT_GT(barPosition(), 1);
    // Three rows a notch, the cursor kept on the screen.
    press(VK_HOME, 0);
    hostTestWheel(clientWindow, 50, viewerLayout.textTopY - 50, 0, -120, 0);
    pumpEvents();
    EXPECT_EQ(barPosition(), 4);
    EXPECT_EQ(rowColour(1), cursorColour);
    hostTestScroll(verticalScrollBar, SB_SLIDERPOSITION, lastTop);
    pumpEvents();
    EXPECT_EQ(barPosition(), lastTop);
    hostTestScroll(verticalScrollBar, SB_LINEUP, 0);
    pumpEvents();
    EXPECT_EQ(barPosition(), lastTop - 1);
}

TEST_F(FolderListTest, AFolderOnOneSideOnlyClosesAndOpens)
{
    tree({"a/old/x=1", "a/old/y=2", "b/z=3"});
    listFolders();
    ASSERT_EQ(shown(), (std::vector<std::string>{"old", "old/x", "old/y", "z"}));
    press(VK_NEWLINE, '\r');
    EXPECT_EQ(shown(), (std::vector<std::string>{"old", "z"}));
    press(VK_NEWLINE, '\r');
    EXPECT_EQ(shown(), (std::vector<std::string>{"old", "old/x", "old/y", "z"}));
}

TEST_F(FolderListTest, AFolderThatCannotBeListedSaysWhy)
{
    tree({"a/x=1"});
    std::strcpy(pathA, at("a/").c_str());
    std::strcpy(pathB, at("gone/").c_str());
    ASSERT_TRUE(startFolderList(clientWindow));
    EXPECT_EQ(waitFolderComparison(folderComparison), FOLDERS_FAILED);
    pumpEvents();
    EXPECT_EQ(windowText(titleStrip), "Cannot list folder B " + at("gone/") +
                                          ": No such file or directory - 0 changed, 0 only in A, 0 only in B, "
                                          "0 file/folder, 0 unreadable, 0 same");
}

TEST_F(FolderListTest, OpenOnTwoFoldersReplacesTheListAndOnTwoFilesEndsIt)
{
    tree({"a/x=1", "b/x=2", "c/y=1", "d/y=1", "d/z=2", "e=1", "f=2"});
    listFolders();
    press(VK_NEWLINE, '\r');
    finishComparison(RELOAD);
    const auto choose = [this](const std::string& a, const std::string& b) {
        scriptDialogs({[a, b](HWND dialog) {
            std::strcpy(pathA, a.c_str());
            std::strcpy(pathB, b.c_str());
            WinDismissDlg(dialog, 1);
        }});
        press(0, 'o', HOSTTEST_ALT);
    };
    choose(at("c/"), at("d/"));
    ASSERT_NE(folderComparison, nullptr);
    EXPECT_EQ(std::string(folderComparison->root[1]), at("d/"));
    EXPECT_TRUE(folderListShown);
    ASSERT_EQ(waitFolderComparison(folderComparison), FOLDERS_DONE);
    pumpEvents();
    EXPECT_EQ(shown(), (std::vector<std::string>{"z"}));
    // Alt+K has no pair of this list to go to.
    const ULONG alarms = hostTestAlarms();
    press(0, 'k', HOSTTEST_ALT);
    EXPECT_EQ(hostTestAlarms(), alarms + 1);
    EXPECT_TRUE(folderListShown);

    const uint32_t requests = requestNumber;
    choose(at("e"), at("f"));
    EXPECT_EQ(folderComparison, nullptr);
    EXPECT_FALSE(folderListShown);
    EXPECT_EQ(requestNumber, requests + 1);
    EXPECT_TRUE(itemAttributes(IDM_FOLDER_LIST) & MIA_DISABLED);
    finishComparison(RELOAD);
    EXPECT_EQ(windowText(frameWindow), "DUV " + at("e") + " " + at("f"));
}

TEST_F(FolderListTest, APairThatCannotBeComparedLeavesTheListShown)
{
    tree({"a/x=1", "b/x=2"});
    listFolders();
    press(VK_NEWLINE, '\r');
    EXPECT_FALSE(folderListShown);
    std::strcpy(messageBuffer, "failed to open x");
    answerMessageBoxes({MBID_OK});
    WinPostMsg(clientWindow, WM_COMPARE_FAILED, MPFROMLONG(latestRequest), 0);
    pumpEvents();
    EXPECT_EQ(lastMessage(), "failed to open x");
    EXPECT_EQ(dialogsShown(), 0); // no Open Files dialog, and no end
    EXPECT_FALSE(quitPosted());
    EXPECT_TRUE(folderListShown);
    EXPECT_EQ(awaitingResults, 0);
}

TEST_F(FolderListTest, RefreshReadsBothFoldersAgain)
{
    tree({"a/x=1", "b/x=1", "a/y=1", "b/y=2"});
    listFolders();
    EXPECT_EQ(shown(), (std::vector<std::string>{"y"}));
    tree({"b/x=changed"});
    press(0, 'r', HOSTTEST_ALT);
    ASSERT_EQ(waitFolderComparison(folderComparison), FOLDERS_DONE);
    pumpEvents();
    EXPECT_EQ(shown(), (std::vector<std::string>{"x", "y"}));
}

TEST_F(FolderListTest, ATreeChangingWhileItIsListedShowsOnlyWholeRows)
{
    for (int d = 0; d < 20; ++d)
        for (int f = 0; f < 20; ++f) {
            const std::string name = "/d" + std::to_string(d) + "/f" + std::to_string(f);
            tree({"a" + name + "=" + std::string(size_t(100 + f), 'x'), "b" + name + "=" + std::string(size_t(100 + d), 'x')});
        }
    std::strcpy(pathA, at("a/").c_str());
    std::strcpy(pathB, at("b/").c_str());
    std::atomic<bool> stop{false};
    // Files and folders come and go under B while it is read.
    std::thread changer([&] {
        for (int round = 0; !stop.load(); ++round) {
            const std::string d = at("b/d" + std::to_string(round % 20));
            std::filesystem::remove_all(d);
            std::filesystem::create_directories(d);
            std::ofstream(d + "/new" + std::to_string(round)) << "n";
        }
    });
    ASSERT_TRUE(startFolderList(clientWindow));
    while (folderComparison->result.load() == FOLDERS_RUNNING)
        clientPixels(); // rows painted as they come
    stop = true;
    changer.join();
    pumpEvents();
    clientPixels();
    EXPECT_EQ(folderComparison->result.load(), FOLDERS_DONE);
    const uint32_t rows = folderComparison->rowCount.load();
    uint32_t previous = 0;
    for (size_t k = 0; k < shownRows.size(); ++k) {
        ASSERT_LT(shownRows[k], rows);
        if (k > 0) {
            EXPECT_GT(shownRows[k], previous);
        }
        previous = shownRows[k];
        const std::string path = folderRow(folderComparison, shownRows[k])->path;
        EXPECT_TRUE(!path.empty() && path.front() != '/' && path.back() != '/') << path;
        EXPECT_EQ(folderRow(folderComparison, shownRows[k])->state.load() == STATE_PENDING, false) << path;
    }
    EXPECT_FALSE(shownRows.empty());
}

TEST_F(FolderListTest, AnEditedCompositeIsGivenUpOnlyAfterTheQuestion)
{
    tree({"a/p=x\n", "b/p=y\n", "a/r=1\n", "b/r=2\n"});
    listFolders();
    press(VK_NEWLINE, '\r');
    finishComparison(RELOAD);
    // Mark the first line and delete it: the composite is edited.
    press(VK_SPACE, ' ');
    press(VK_DELETE, 0, HOSTTEST_ALT);
    ASSERT_EQ(compositeEdited, 1);

    press(0, 'k', HOSTTEST_ALT);
    press(VK_DOWN, 0);
    answerMessageBoxes({MBID_NO});
    press(VK_NEWLINE, '\r');
    EXPECT_EQ(lastMessage(), "Do you want to overwrite the changed composite in memory?");
    EXPECT_TRUE(folderListShown);
    EXPECT_EQ(compositeEdited, 1);
    EXPECT_EQ(std::string(pathA), at("a/p"));

    answerMessageBoxes({MBID_YES});
    press(VK_NEWLINE, '\r');
    EXPECT_FALSE(folderListShown);
    EXPECT_EQ(std::string(pathA), at("a/r"));
    finishComparison(RELOAD);
    EXPECT_EQ(compositeEdited, 0);
}

} // namespace
