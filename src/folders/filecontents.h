// Comparing the bytes of two files of one size: both are read in large
// blocks, one block of each in turn, and compared; the first difference
// ends it. A file that grew or shrank since it was measured shows as a
// difference in the counts read.
#pragma once

#include "folders/foldertable.h"
#include "host/base/base.h"

#include <atomic>
#include <cstdint>

// Large enough that a file of typical source size takes one read, and that
// large files go in few system calls; small enough that both blocks stay in
// the processor's cache while they are compared.
constexpr uint32_t contentsBlockSize = 256 * 1024;

enum ContentsVerdict : uint8_t { CONTENTS_SAME, CONTENTS_DIFFER, CONTENTS_UNREADABLE, CONTENTS_CANCELLED };

struct ContentsBuffers {
    char* block[2]; // one block for each file, contentsBlockSize bytes each
};

APIRET allocContentsBuffers(ContentsBuffers* buffers);
void freeContentsBuffers(ContentsBuffers* buffers);

// Compares the files of one name in two folders (open descriptors of them;
// a name relative to a folder costs the system one lookup, not one for each
// part of a long path), testing cancelled between blocks. Each file is
// measured once open, into sides (size and modification time): files of
// different sizes differ without a read, empty files and one file under
// both names are the same. CONTENTS_UNREADABLE leaves the reason of each
// side that failed in reasons (0 for a side that did not). *bytesRead
// grows by what was read.
ContentsVerdict compareContents(const int folders[2], const char* name, ContentsBuffers* buffers,
                                const std::atomic<bool>& cancelled, FolderSide sides[2], int32_t reasons[2],
                                uint64_t* bytesRead);
