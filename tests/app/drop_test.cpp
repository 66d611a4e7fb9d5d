// Files dropped on the main window: two are compared as file A and file B,
// one replaces file B; more, unusable names and a directory as file A are
// refused with both paths left as they were; an edited composite is given
// up only when the user agrees.
#include "apptest.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "host/window/testing/hosttest.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "shell/main.h"
#include "viewer/layout.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class DropTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        compareTexts("one\ntwo\n", "one\nthree\n");
        oldA = pathA;
        oldB = pathB;
        forgetMessages();
    }
    // Drops the files and runs what follows; false when the window refused them.
    static bool drop(const std::vector<std::string>& names)
    {
        std::vector<const char*> pointers;
        for (const std::string& name : names)
            pointers.push_back(name.c_str());
        const bool taken = hostTestDropFiles(clientWindow, pointers);
        pumpEvents();
        return taken;
    }
    void expectPathsUnchanged()
    {
        EXPECT_EQ(std::string(pathA), oldA);
        EXPECT_EQ(std::string(pathB), oldB);
        EXPECT_EQ(resultsAvailable, 1) << "no comparison may start";
    }
    std::string oldA, oldB;
};

TEST_F(DropTest, TwoFilesAreComparedTheFirstAsFileA)
{
    const std::string first = writeFile("first.txt", "x\ny\nz\n");
    const std::string second = writeFile("second.txt", "x\nz\n");
    ASSERT_TRUE(drop({first, second}));
    EXPECT_EQ(std::string(pathA), first);
    EXPECT_EQ(std::string(pathB), second);
    EXPECT_EQ(resultsAvailable, 0);
    runJob(RELOAD);
    WinPostMsg(clientWindow, WM_COMPARE_DONE, MPFROMLONG(latestRequest), 0);
    pumpEvents();
    EXPECT_EQ(resultsAvailable, 1);
    EXPECT_EQ(lineCount[0], 3);
    EXPECT_EQ(lineCount[1], 2);
}

TEST_F(DropTest, OneFileReplacesFileB)
{
    const std::string newer = writeFile("newer.txt", "one\ntwo\nfour\n");
    ASSERT_TRUE(drop({newer}));
    EXPECT_EQ(std::string(pathA), oldA);
    EXPECT_EQ(std::string(pathB), newer);
    EXPECT_EQ(resultsAvailable, 0);
}

TEST_F(DropTest, ADirectoryStandsForFileBOnly)
{
    const std::string folder = makeFolder("other");
    const std::string file = writeFile("other/a.txt", "one\n");
    ASSERT_TRUE(drop({folder}));
    EXPECT_EQ(std::string(pathB), folder + "/");

    compareTexts("one\ntwo\n", "one\nthree\n");
    oldA = pathA;
    oldB = pathB;
    const ULONG alarms = hostTestAlarms();
    ASSERT_TRUE(drop({folder, file}));
    EXPECT_EQ(hostTestAlarms(), alarms + 1);
    expectPathsUnchanged();
}

TEST_F(DropTest, ThreeFilesAreRefusedWhileDragged)
{
    const std::string a = writeFile("1.txt", "1\n"), b = writeFile("2.txt", "2\n"), c = writeFile("3.txt", "3\n");
    EXPECT_FALSE(drop({a, b, c}));
    expectPathsUnchanged();
}

TEST_F(DropTest, AMissingFileIsToldAndChangesNothing)
{
    const std::string there = writeFile("there.txt", "1\n");
    answerMessageBoxes({MBID_OK});
    ASSERT_TRUE(drop({there, folder + "/gone.txt"}));
    EXPECT_EQ(lastMessage(), "Can't find " + folder + "/gone.txt");
    expectPathsUnchanged();
}

// A comparison failed and its answer is on the way when a dropped name
// cannot be found: the box for the name leaves the job's failure text to
// the box that answers the comparison.
TEST_F(DropTest, AMissingFileLeavesTheFailureTextOfAJob)
{
    startComparison(RELOAD);
    std::strcpy(messageBuffer, "failed to open /nowhere/a.txt");
    answerMessageBoxes({MBID_OK, MBID_OK});
    ASSERT_TRUE(drop({folder + "/gone.txt"}));
    EXPECT_EQ(lastMessage(), "Can't find " + folder + "/gone.txt");
    scriptDialogs({[](HWND dialog) { WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL_BUTTON), 0); }});
    WinPostMsg(clientWindow, WM_COMPARE_FAILED, MPFROMLONG(latestRequest), 0);
    pumpEvents();
    EXPECT_EQ(lastMessage(), "failed to open /nowhere/a.txt");
}

TEST_F(DropTest, AnEditedCompositeIsGivenUpOnlyWhenTheUserAgrees)
{
    const std::string newer = writeFile("newer.txt", "one\n");
    compositeEdited = 1;
    answerMessageBoxes({MBID_NO});
    ASSERT_TRUE(drop({newer}));
    EXPECT_EQ(lastMessage(), "Do you want to overwrite the changed composite in memory?");
    expectPathsUnchanged();
    EXPECT_EQ(compositeEdited, 1);

    answerMessageBoxes({MBID_YES});
    ASSERT_TRUE(drop({newer}));
    EXPECT_EQ(std::string(pathB), newer);
    EXPECT_EQ(compositeEdited, 0);
    EXPECT_EQ(resultsAvailable, 0);
}

} // namespace
