// Running comparisons: cancelled between files, between blocks and during
// the walk; a comparison on a thread of its own replaced by a new one while
// it runs; notices; and a tree that changes while it is listed.
#include "treefixture.h"

#include "folders/filecontents.h"
#include "folders/foldercompare.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

FolderComparison* cancelTarget;
int readsBeforeCancel;

ssize_t cancellingRead(int fd, void* buffer, size_t count)
{
    if (readsBeforeCancel-- == 0)
        cancelFolderComparison(cancelTarget);
    return ::read(fd, buffer, count);
}

std::vector<std::string> manyFiles(int folders, int files, const std::string& text)
{
    std::vector<std::string> entries;
    for (int folder = 0; folder < folders; ++folder)
        for (int file = 0; file < files; ++file)
            for (const char* side : {"a/", "b/"})
                entries.push_back(side + ("f" + std::to_string(folder)) + "/" + std::to_string(file) + "=" + text);
    return entries;
}

// The file being compared when the cancel comes is finished; no other is
// begun, and the rows not compared stay PENDING.
TEST_F(FoldersTest, CancelStopsAtTheNextFile)
{
    buildTree(scratch, manyFiles(1, 100, std::string(100, 'x')));
    FolderComparison* comparison = treeComparison(scratch, 0);
    cancelTarget = comparison;
    readsBeforeCancel = 0;
    ASSERT_TRUE(hostSetSyscall("read", &cancellingRead));
    EXPECT_EQ(runFolderComparison(comparison), FOLDERS_CANCELLED);
    ASSERT_EQ(comparison->rowCount.load(), 101u);
    EXPECT_EQ(comparison->filesCompared.load(), 1u);
    EXPECT_EQ(folderRow(comparison, 1)->state.load(), STATE_SAME);
    for (uint32_t index = 2; index < 101; ++index)
        EXPECT_EQ(folderRow(comparison, index)->state.load(), STATE_PENDING);
    // The folder cannot be settled with rows in it pending.
    EXPECT_EQ(folderRow(comparison, 0)->state.load(), STATE_PENDING);
    freeFolderComparison(comparison);
}

TEST_F(FoldersTest, CancelStopsAtTheNextBlock)
{
    const std::string large(8 * contentsBlockSize, 'y');
    buildTree(scratch, {"a/large=" + large, "b/large=" + large});
    FolderComparison* comparison = treeComparison(scratch, 0);
    cancelTarget = comparison;
    readsBeforeCancel = 0;
    ASSERT_TRUE(hostSetSyscall("read", &cancellingRead));
    EXPECT_EQ(runFolderComparison(comparison), FOLDERS_CANCELLED);
    EXPECT_EQ(comparison->bytesCompared.load(), 2u * contentsBlockSize);
    EXPECT_EQ(folderRow(comparison, 0)->state.load(), STATE_PENDING);
    freeFolderComparison(comparison);
}

struct NoticeLog {
    std::mutex lock;
    std::vector<FolderNotice> notices;
    bool markSeen;      // the receiver re-arms NOTICE_ROWS each time
    bool cancelOnRows;  // the receiver cancels at the first NOTICE_ROWS
};

void logNotice(FolderComparison* comparison, FolderNotice notice)
{
    auto* log = static_cast<NoticeLog*>(comparison->context);
    std::lock_guard<std::mutex> hold(log->lock);
    log->notices.push_back(notice);
    if (notice == NOTICE_ROWS && log->markSeen)
        folderNoticeSeen(comparison);
    if (notice == NOTICE_ROWS && log->cancelOnRows)
        cancelFolderComparison(comparison);
}

// A comparison of the scratch trees whose notices go to log.
FolderComparison* loggedComparison(const TempFolder& scratch, NoticeLog* log)
{
    FolderComparison* comparison = treeComparison(scratch, 1);
    comparison->notify = logNotice;
    comparison->context = log;
    return comparison;
}

int count(const std::vector<FolderNotice>& notices, FolderNotice notice)
{
    return int(std::count(notices.begin(), notices.end(), notice));
}

TEST_F(FoldersTest, NoticesComeOnceUntilSeen)
{
    buildTree(scratch, manyFiles(20, 3, "text"));
    for (const bool markSeen : {false, true}) {
        NoticeLog log;
        log.markSeen = markSeen;
        log.cancelOnRows = false;
        FolderComparison* comparison = loggedComparison(scratch, &log);
        EXPECT_EQ(runFolderComparison(comparison), FOLDERS_DONE);
        ASSERT_FALSE(log.notices.empty());
        EXPECT_EQ(log.notices.back(), NOTICE_FINISHED);
        EXPECT_EQ(count(log.notices, NOTICE_FINISHED), 1);
        if (markSeen) {
            EXPECT_GT(count(log.notices, NOTICE_ROWS), 1);
        } else {
            EXPECT_EQ(count(log.notices, NOTICE_ROWS), 1);
        }
        freeFolderComparison(comparison);
    }
}

// Cancelled while the walk runs: it stops at the next name, and what it
// published is a table in list order, every row settled or PENDING.
TEST_F(FoldersTest, CancelDuringTheWalk)
{
    buildTree(scratch, manyFiles(50, 2, "text"));
    NoticeLog log;
    log.markSeen = true;
    log.cancelOnRows = true;
    FolderComparison* comparison = loggedComparison(scratch, &log);
    EXPECT_EQ(runFolderComparison(comparison), FOLDERS_CANCELLED);
    const uint32_t rows = comparison->rowCount.load();
    EXPECT_LT(rows, 150u);
    EXPECT_EQ(log.notices.back(), NOTICE_FINISHED);
    for (uint32_t index = 0; index < rows; ++index) {
        const FolderRow* row = folderRow(comparison, index);
        EXPECT_TRUE(row->state.load() == STATE_PENDING || row->state.load() == STATE_SAME) << row->path;
        if (index > 0) {
            EXPECT_LT(std::string(folderRow(comparison, index - 1)->path), row->path);
        }
    }
    freeFolderComparison(comparison);
}

ssize_t slowRead(int fd, void* buffer, size_t count)
{
    usleep(1000);
    return ::read(fd, buffer, count);
}

// A new comparison starts while the old one is being cancelled: both run
// on threads of their own at once, the old one ends soon, the new one
// completes.
TEST_F(FoldersTest, NewComparisonReplacesARunningOne)
{
    buildTree(scratch, manyFiles(3, 100, "same text"));
    ASSERT_TRUE(hostSetSyscall("read", &slowRead));
    FolderComparison* old = treeComparison(scratch, 1);
    FolderComparison* next = treeComparison(scratch, 1);
    ASSERT_EQ(startFolderComparison(old), NO_ERROR);
    while (old->filesCompared.load() == 0)
        usleep(1000);
    cancelFolderComparison(old);
    ASSERT_EQ(startFolderComparison(next), NO_ERROR);
    EXPECT_EQ(waitFolderComparison(old), FOLDERS_CANCELLED);
    EXPECT_LT(old->filesCompared.load(), 300u);
    EXPECT_EQ(waitFolderComparison(next), FOLDERS_DONE);
    hostResetSyscalls();
    expectFinishedTable(next);
    EXPECT_EQ(next->filesCompared.load(), 300u);
    EXPECT_EQ(next->stateCount[STATE_SAME].load(), 300u);
    freeFolderComparison(old);
    freeFolderComparison(next);
}

// Files and folders come and go in tree B while it is compared over and
// over: every comparison completes with a table in list order whose states
// fit what each side was found to be.
TEST_F(FoldersTest, TreeChangingWhileListed)
{
    buildTree(scratch, manyFiles(20, 10, "contents"));
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        std::mt19937 random(7);
        std::error_code ignored;
        while (!stop.load()) {
            const std::string folder = scratch.at("b/f" + std::to_string(random() % 20));
            const std::string file = folder + "/" + std::to_string(random() % 10);
            switch (random() % 6) {
            case 0:
                std::filesystem::remove(file, ignored);
                break;
            case 1:
                std::filesystem::remove_all(folder, ignored);
                break;
            case 2:
                std::filesystem::create_directories(file + "/inner", ignored);
                break;
            case 3:
                std::filesystem::remove_all(file, ignored);
                std::ofstream(file) << "contents";
                break;
            case 4:
                std::ofstream(file) << "CONTENTS";
                break;
            default:
                std::filesystem::create_directories(folder, ignored);
                std::ofstream(file) << "changed size";
            }
        }
    });
    for (int round = 0; round < 30; ++round)
        compareTrees(scratch, 0, round % 3);
    stop = true;
    changer.join();
}

} // namespace
