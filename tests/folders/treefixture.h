// What the folder comparison tests share: two trees built from a short
// description in a scratch folder, a comparison run over them, and the
// table read back as rows of plain strings, checked on the way for what
// every finished table must be.
#pragma once

#include "../host/base_testing.h"
#include "folders/foldertable.h"

#include <string>
#include <vector>

// Makes entries under the scratch folder, creating folders on the way:
//   "a/dir/"        a folder
//   "a/file=bytes"  a file holding bytes
//   "a/link->text"  a symbolic link whose text is text
//   "a/pipe|"       a FIFO
void buildTree(const TempFolder& scratch, const std::vector<std::string>& entries);

struct RowView {
    std::string path;
    FolderState state;
    int32_t reason[2];
    bool operator==(const RowView&) const = default;
};
void PrintTo(const RowView& row, std::ostream* out);

// A comparison of scratch/a with scratch/b, not started yet.
FolderComparison* treeComparison(const TempFolder& scratch, uint32_t comparers, ULONG options = 0);

// Compares scratch/a with scratch/b to its end on this thread and returns
// every row; the table's order, folder ends and settled states are checked
// as it is read. result gets how the comparison ended.
std::vector<RowView> compareTrees(const TempFolder& scratch, ULONG options = 0, uint32_t comparers = 1,
                                  FolderResult* result = nullptr);

// Checks what a table must be once its comparison is done: rows in list
// order (folders first at each level, then by name), every folder's end
// past exactly its contents, no PENDING row, and each row's state fitting
// its sides' kinds.
void expectFinishedTable(const FolderComparison* comparison);

class FoldersTest : public BaseTest {
protected:
    TempFolder scratch{"duv-folders"};
};
