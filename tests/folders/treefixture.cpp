// The trees, the run and the checks of treefixture.h.
#include "treefixture.h"

#include "folders/foldercompare.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>

// Turns short text entries into two trees on disk, runs a comparison over them and reads its table
// back as plain rows. buildTree comes first; compareTrees then creates, runs, checks, copies and
// frees one comparison, handing it to expectFinishedTable only when it ended as FOLDERS_DONE. That
// check walks the rows once, rebuilding the nesting from the folder ends alone and holding the
// stored parents, depths, order, states and totals against it.
void buildTree(const TempFolder& scratch, const std::vector<std::string>& entries)
{
    for (const std::string& entry : entries) {
        const size_t arrow = entry.find("->");
        const size_t equals = entry.find('=');
        // npos is the largest size_t, so min picks the marker that is present, or the whole entry
        // when there is none: "a/file=bytes" gives 6 and the name "a/file".
        const std::string name = entry.substr(0, std::min(arrow, equals));
        std::filesystem::path path = scratch.at(name);
        std::filesystem::create_directories(path.parent_path());
        // Tested before the equals sign, so a link's text may itself hold one: "a/l->x=y" links to
        // "x=y".
        if (arrow != std::string::npos) {
            ASSERT_EQ(symlink(entry.substr(arrow + 2).c_str(), path.c_str()), 0) << entry;
        } else if (equals != std::string::npos) {
            std::ofstream out(path, std::ios::binary);
            out << entry.substr(equals + 1);
            ASSERT_TRUE(out.good()) << entry;
        } else if (name.back() == '/') {
            std::filesystem::create_directories(path);
        } else if (name.back() == '|') {
            ASSERT_EQ(mkfifo(scratch.at(name.substr(0, name.size() - 1)).c_str(), 0600), 0) << entry;
        } else {
            ADD_FAILURE() << "no kind in " << entry;
        }
    }
}

void PrintTo(const RowView& row, std::ostream* out)
{
    *out << "{" << row.path << " state " << int(row.state) << " reasons " << row.reason[0] << " "
         << row.reason[1] << "}";
}

FolderComparison* treeComparison(const TempFolder& scratch, uint32_t comparers, ULONG options)
{
    FolderComparison* comparison = nullptr;
    // EXPECT rather than ASSERT, because GoogleTest's fatal checks only compile in functions
    // returning void.
    EXPECT_EQ(createFolderComparison(&comparison, scratch.at("a").c_str(), scratch.at("b").c_str(), options,
                                     comparers),
              NO_ERROR);
    return comparison;
}

std::vector<RowView> compareTrees(const TempFolder& scratch, ULONG options, uint32_t comparers,
                                  FolderResult* result)
{
    FolderComparison* comparison = treeComparison(scratch, comparers, options);
    const FolderResult ended = runFolderComparison(comparison);
    // A caller that passes result takes over judging how the run ended; without it any other
    // ending fails the test here.
    if (result)
        *result = ended;
    else
        EXPECT_EQ(ended, FOLDERS_DONE);
    if (ended == FOLDERS_DONE)
        expectFinishedTable(comparison);
    std::vector<RowView> rows;
    for (uint32_t index = 0; index < comparison->rowCount.load(); ++index) {
        const FolderRow* row = folderRow(comparison, index);
        // The path is copied into a string, so the rows stay valid after the comparison is freed
        // below.
        rows.push_back({row->path, FolderState(row->state.load()), {row->side[0].reason, row->side[1].reason}});
    }
    freeFolderComparison(comparison);
    return rows;
}

namespace {

// One folder side is enough: a folder facing a file sorts among the folders and may have rows
// inside it.
bool isFolderRow(const FolderRow* row)
{
    return row->side[0].kind == KIND_FOLDER || row->side[1].kind == KIND_FOLDER;
}

bool listedOnBothSides(const FolderRow* row)
{
    return row->side[0].kind == KIND_FOLDER && row->side[1].kind == KIND_FOLDER && row->side[0].reason == 0 &&
           row->side[1].reason == 0;
}

void expectStateFitsSides(const FolderRow* row)
{
    const FolderSide* sides = row->side;
    switch (row->state.load()) {
    case STATE_ONLY_A:
        EXPECT_TRUE(sides[0].kind != KIND_NONE && sides[1].kind == KIND_NONE) << row->path;
        break;
    case STATE_ONLY_B:
        EXPECT_TRUE(sides[0].kind == KIND_NONE && sides[1].kind != KIND_NONE) << row->path;
        break;
    case STATE_KIND_DIFFERS:
        // Exactly one side is a folder. Two non-folders of different kinds fail here and under
        // STATE_SAME, but fit STATE_CHANGED.
        EXPECT_TRUE((sides[0].kind == KIND_FOLDER) != (sides[1].kind == KIND_FOLDER)) << row->path;
        break;
    case STATE_UNREADABLE:
        EXPECT_TRUE(sides[0].reason != 0 || sides[1].reason != 0) << row->path;
        break;
    case STATE_SAME:
        EXPECT_EQ(sides[0].kind, sides[1].kind) << row->path;
        EXPECT_EQ(sides[0].size, sides[1].size) << row->path;
        break;
    case STATE_CHANGED:
        EXPECT_TRUE(sides[0].kind != KIND_NONE && sides[1].kind != KIND_NONE) << row->path;
        break;
    default:
        ADD_FAILURE() << row->path << " is not settled";
    }
}

} // namespace

void expectFinishedTable(const FolderComparison* comparison)
{
    const uint32_t rows = comparison->rowCount.load();
    uint32_t counted[STATE_COUNT] = {};
    // The rows of the folders open above the current row, outermost first.
    std::vector<uint32_t> open;
    // For each of those and the top, the last row seen in it.
    std::vector<uint32_t> previous(1, noRow);
    for (uint32_t index = 0; index < rows; ++index) {
        const FolderRow* row = folderRow(comparison, index);
        // An end is the index just past a row's contents. With "d" at 0 ending at 3, "d/x" at 1
        // and "d/y" at 2, row 3 closes both "d/y" and "d" and so lies at the top.
        while (!open.empty() && folderRow(comparison, open.back())->end.load() <= index) {
            open.pop_back();
            previous.pop_back();
        }
        const uint32_t parent = open.empty() ? noRow : open.back();
        // Fatal, since every later check relies on the nesting being right.
        ASSERT_EQ(row->parent, parent) << row->path;
        ASSERT_EQ(row->depth, open.size()) << row->path;
        const char* name = row->path + row->nameOffset;
        if (parent != noRow) {
            const std::string above = folderRow(comparison, parent)->path;
            EXPECT_EQ(std::string(row->path), above + "/" + name);
        } else {
            EXPECT_EQ(row->nameOffset, 0) << row->path;
        }
        // Against the row before it in the same folder: folders first, then
        // by name.
        if (const uint32_t before = previous[open.size()]; before != noRow) {
            const FolderRow* sibling = folderRow(comparison, before);
            const bool folderBefore = isFolderRow(sibling);
            const bool folderNow = isFolderRow(row);
            // As bools, true > false means a folder followed by a non-folder. Within one group the
            // byte order must strictly rise, so a repeated name fails.
            EXPECT_TRUE(folderBefore > folderNow ||
                        (folderBefore == folderNow && std::strcmp(sibling->path + sibling->nameOffset, name) < 0))
                << sibling->path << " before " << row->path;
        }
        previous[open.size()] = index;
        const uint32_t end = row->end.load();
        EXPECT_GT(end, index) << row->path;
        EXPECT_LE(end, rows) << row->path;
        if (!isFolderRow(row)) {
            EXPECT_EQ(end, index + 1) << row->path;
        }
        expectStateFitsSides(row);
        if (listedOnBothSides(row)) {
            bool allSame = true;
            // Covers every level below the folder, not just its children; an empty folder stays
            // STATE_SAME.
            for (uint32_t inside = index + 1; inside < end; ++inside)
                allSame &= folderRow(comparison, inside)->state.load() == STATE_SAME;
            EXPECT_EQ(row->state.load(), allSame ? STATE_SAME : STATE_CHANGED) << row->path;
        } else {
            // Folders listed on both sides are left out of the totals, as their state only sums up
            // their contents: one changed file in "d" counts as 1 changed, not 2.
            counted[row->state.load()]++;
        }
        open.push_back(index);
        // Keeps previous one longer than open; the row's first child finds noRow and skips the
        // order check.
        previous.push_back(noRow);
    }
    for (int state = 0; state < STATE_COUNT; ++state)
        EXPECT_EQ(comparison->stateCount[state].load(), counted[state]) << "state " << state;
    EXPECT_EQ(comparison->filesCompared.load(), comparison->filesToCompare.load());
}
