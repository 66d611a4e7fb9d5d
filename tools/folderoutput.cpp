// The folder list of duv-compose. Each row becomes one line: its state
// word, a TAB and its path (a folder's with '/' after it), and for a row
// that could not be read a TAB and the reason of each side that failed.
// Bytes of a path that would break the line are escaped, so that every
// line is one path whatever its name holds.
#include "folderoutput.h"

#include "folders/foldercompare.h"

#include <cerrno>
#include <cstdio>

namespace {

constexpr int exitSame = 0;
constexpr int exitDiffer = 1;
constexpr int exitTrouble = 2;

constexpr const char* stateWords[STATE_COUNT] = {"pending", "same", "changed", "only-a", "only-b", "kind",
                                                 "unreadable"};

// The bytes of a name that would break the line, and how each is written.
constexpr struct {
    char byte;
    const char* escaped;
} escapes[] = {{'\\', "\\\\"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\r', "\\r"}};

void writePath(const char* path)
{
    for (const char* at = path; *at; ++at) {
        const char* escaped = nullptr;
        for (const auto& escape : escapes)
            if (*at == escape.byte)
                escaped = escape.escaped;
        if (escaped)
            std::fputs(escaped, stdout);
        else
            std::putc(*at, stdout);
    }
}

bool isFolder(const FolderRow* row)
{
    return row->side[0].kind == KIND_FOLDER || row->side[1].kind == KIND_FOLDER;
}

void writeRow(const FolderRow* row, FolderState state)
{
    std::fputs(stateWords[state], stdout);
    std::putc('\t', stdout);
    writePath(row->path);
    if (isFolder(row))
        std::putc('/', stdout);
    if (state == STATE_UNREADABLE) {
        const char* separator = "\t";
        for (int side = 0; side < 2; ++side) {
            if (row->side[side].reason == 0)
                continue;
            std::printf("%s%c: %s", separator, side == 0 ? 'A' : 'B', folderReasonText(row->side[side].reason));
            separator = "; ";
        }
    }
    std::putc('\n', stdout);
}

} // namespace

int compareFolderTrees(const Arguments& arguments, int* writeError)
{
    *writeError = 0;
    FolderComparison* comparison = nullptr;
    if (createFolderComparison(&comparison, arguments.fileA, arguments.fileB,
                               arguments.allEntries ? FOLDERS_ALL : 0, defaultComparers()) != NO_ERROR) {
        std::fputs("duv-compose: a folder name is too long\n", stderr);
        return exitTrouble;
    }
    if (runFolderComparison(comparison) != FOLDERS_DONE) {
        if (comparison->failedSide < 2)
            std::fprintf(stderr, "duv-compose: can't read %s: %s\n", comparison->root[comparison->failedSide],
                         folderReasonText(comparison->failure));
        else
            std::fprintf(stderr, "duv-compose: %s\n", folderReasonText(comparison->failure));
        freeFolderComparison(comparison);
        return exitTrouble;
    }
    const uint32_t rows = comparison->rowCount.load();
    for (uint32_t index = 0; index < rows; ++index) {
        const FolderRow* row = folderRow(comparison, index);
        const auto state = FolderState(row->state.load());
        if (state != STATE_SAME || arguments.allRows)
            writeRow(row, state);
    }
    const int status = comparison->stateCount[STATE_UNREADABLE].load() > 0 ? exitTrouble
                       : folderDifferences(comparison) > 0                 ? exitDiffer
                                                                           : exitSame;
    freeFolderComparison(comparison);
    if (std::fflush(stdout) != 0)
        *writeError = errno;
    return status;
}
