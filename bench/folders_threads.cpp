// duv-bench-folders DIR_A DIR_B COMPARERS: one folder comparison in this
// process with the given number of comparing threads beside the walker,
// as bench/folders uses it to weigh the threads against each other. Prints
// the milliseconds the comparison took, its rows and its differences, and
// the milliseconds until the walk was done (to within one).
#include "folders/foldercompare.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: duv-bench-folders DIR_A DIR_B COMPARERS\n", stderr);
        return 2;
    }
    FolderComparison* comparison = nullptr;
    if (createFolderComparison(&comparison, argv[1], argv[2], 0, uint32_t(std::atoi(argv[3]))) != NO_ERROR)
        return 2;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double, std::milli> walked{};
    std::thread watcher([&] {
        while (!comparison->walkDone.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        walked = std::chrono::steady_clock::now() - start;
    });
    const FolderResult result = runFolderComparison(comparison);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    watcher.join();
    std::printf("%.1f %u %u %.1f\n", took.count(), comparison->rowCount.load(), folderDifferences(comparison),
                walked.count());
    freeFolderComparison(comparison);
    return result == FOLDERS_DONE ? 0 : 2;
}
