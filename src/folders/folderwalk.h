// Walking two folder trees side by side into the folder table.
#pragma once

#include "folders/foldertable.h"

// Lists both trees and appends a row for every relative path under either,
// publishing rows folder by folder. Rows whose state needs their bytes
// compared are left PENDING with toCompare set, for the comparing threads.
// Returns FOLDERS_DONE, FOLDERS_CANCELLED when cancelled was set, or
// FOLDERS_FAILED when a top folder cannot be listed or the table is full
// (failure and failedSide say which and why).
FolderResult walkFolders(FolderComparison* comparison);
