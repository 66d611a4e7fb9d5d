// Whole runs of the program on two folders: `duv DIR_A DIR_B`, and two
// folders chosen in the Open Files dialog at start-up, both open the list
// with no comparison worker (its first job would have nothing to load) and
// end with status 0 when the window is closed. Each test is a process of
// its own under CTest, since a run takes the layer down.
#include "../app/apptest.h"

#include "engine/loading.h"
#include "engine/worker.h"
#include "folders/foldertable.h"
#include "folderview/folderlist.h"
#include "folderview/folderrows.h"
#include "shell/handles.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// What the list showed when the closing thread found it complete.
std::atomic<bool> listSeen;
std::atomic<uint32_t> rowsSeen;

// Closes the window once the list shows a finished comparison.
void closeWhenListed()
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < limit) {
        FolderComparison* comparison = reinterpret_cast<FolderComparison* volatile&>(folderComparison);
        if (reinterpret_cast<volatile const HWND&>(clientWindow) != NULLHANDLE && comparison != nullptr &&
            comparison->result.load() == FOLDERS_DONE) {
            listSeen = reinterpret_cast<volatile const int32_t&>(folderListShown) != 0;
            rowsSeen = comparison->rowCount.load();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    WinPostMsg(clientWindow, WM_CLOSE, 0, 0);
}

class FolderStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshTestState(folder);
        forgetMessages();
        scratch.file("a/x.txt", "1\n");
        scratch.file("b/x.txt", "2\n");
        scratch.file("b/y.txt", "2\n");
    }
    void TearDown() override
    {
        expectNoUnexpectedModals();
    }
    static int run(std::vector<std::string> arguments)
    {
        std::thread closer(closeWhenListed);
        const int status = runWithArguments(std::move(arguments));
        closer.join();
        return status;
    }

    TempFolder scratch{"duv-folderstart"};
    const std::string folder = scratch.path();
};

TEST_F(FolderStartTest, TwoFoldersOnTheCommandLineShowTheList)
{
    EXPECT_EQ(run({folder + "/a", folder + "/b"}), 0);
    EXPECT_TRUE(listSeen);
    EXPECT_EQ(rowsSeen, 2u);
    // No worker took the first job: there was no pair to compare.
    EXPECT_EQ(pendingWork.load(), RELOAD);
    EXPECT_EQ(lastMessage(), "");
    EXPECT_EQ(folderComparison, nullptr);
}

TEST_F(FolderStartTest, TwoFoldersChosenAtStartShowTheList)
{
    const std::string a = folder + "/a/", b = folder + "/b/";
    scriptDialogs({[a, b](HWND dialog) {
        std::strcpy(pathA, a.c_str());
        std::strcpy(pathB, b.c_str());
        WinDismissDlg(dialog, 1);
    }});
    EXPECT_EQ(run({}), 0);
    EXPECT_TRUE(listSeen);
    EXPECT_EQ(rowsSeen, 2u);
    EXPECT_EQ(pendingWork.load(), RELOAD);
    EXPECT_EQ(lastMessage(), "");
}

} // namespace
