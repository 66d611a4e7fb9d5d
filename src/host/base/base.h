// Base services of the host layer: memory, files, directory search, paths,
// threads and event semaphores, on POSIX. No Qt here: the engine and the
// command-line tool link these alone.
//
// The calls keep the host's names, parameters and 0-on-success return codes,
// so the program above reads as it was written. Every POSIX call that can
// fail goes through one table (syscalls.h), so tests can make any of them
// fail and walk each error path.
#pragma once

#include <cstdint>

using ULONG = uint32_t;
using LONG = int32_t;
using USHORT = uint16_t;
using SHORT = int16_t;
using BYTE = uint8_t;
using BOOL32 = uint32_t;
using APIRET = uint32_t;
using PVOID = void*;
using PSZ = char*;
using PCSZ = const char*;
using HFILE = int32_t;
using HDIR = intptr_t;
using TID = uintptr_t;
using HEV = struct EventSem*;

// Host return codes; a failed POSIX call reports its errno instead.
constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr APIRET ERROR_NO_MORE_FILES = 18;
constexpr APIRET ERROR_TIMEOUT = 640;
constexpr APIRET ERROR_SEM_TIMEOUT = 121;
constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;
constexpr APIRET ERROR_ACCESS_DENIED = 5;
constexpr APIRET ERROR_INVALID_HANDLE = 6;
constexpr APIRET ERROR_INVALID_DRIVE = 15;
constexpr APIRET ERROR_NO_MORE_SEARCH_HANDLES = 113;
constexpr APIRET ERROR_INVALID_LEVEL = 124;
constexpr APIRET ERROR_SEM_BUSY = 301;
constexpr APIRET ERROR_DOSSUB_NOMEM = 310;
constexpr APIRET ERROR_DOSSUB_OVERLAP = 311;
constexpr APIRET ERROR_INVALID_THREADID = 309;
constexpr APIRET ERROR_INVALID_ADDRESS = 487;
constexpr APIRET ERROR_NO_DATA = 232; // a stream holds nothing to read yet

// Memory flags.
constexpr ULONG PAG_READ = 0x0001;
constexpr ULONG PAG_WRITE = 0x0002;
constexpr ULONG PAG_EXECUTE = 0x0004;
constexpr ULONG PAG_DEFAULT = 0x0400;
constexpr ULONG PAG_COMMIT = 0x0010;
constexpr ULONG PAG_DECOMMIT = 0x0020;
constexpr ULONG OBJ_GIVEABLE = 0x0200;
// With PAG_COMMIT in DosSetMem: the pages are made present in one call
// rather than one fault at a time, for memory about to be written whole.
constexpr ULONG PAG_POPULATE = 0x00010000;
constexpr ULONG DOSSUB_INIT = 0x0001;
constexpr ULONG DOSSUB_GROW = 0x0002;
constexpr ULONG DOSSUB_SPARSE_OBJ = 0x0004;
constexpr ULONG pageSize = 4096;
// Blocks of this size or more start on a huge-page boundary; a range brought
// in with PAG_POPULATE is backed by huge pages over the whole ones it covers,
// where the system has them, and no other memory is. Committed pages read as
// zeros.
constexpr ULONG hugePageSize = 2 * 1024 * 1024;

// Reserves cb bytes of address space; with PAG_COMMIT they are also committed.
APIRET DosAllocMem(PVOID* ppb, ULONG cb, ULONG flag);
// Commits (PAG_COMMIT) or decommits (PAG_DECOMMIT) whole pages inside a block.
APIRET DosSetMem(PVOID pb, ULONG cb, ULONG flag);
APIRET DosFreeMem(PVOID pb);
// An unnamed block that DosFreeMem releases; no other process ever sees it.
APIRET DosAllocSharedMem(PVOID* ppb, PCSZ pszName, ULONG cb, ULONG flag);
// A small first-fit heap inside one reserved block; pages commit on demand.
APIRET DosSubSetMem(PVOID pbBase, ULONG flag, ULONG cb);
APIRET DosSubAllocMem(PVOID pbBase, PVOID* ppb, ULONG cb);
APIRET DosSubFreeMem(PVOID pbBase, PVOID pb, ULONG cb);
APIRET DosSubUnsetMem(PVOID pbBase);

// Files.
constexpr ULONG FILE_NORMAL = 0x0000;
constexpr ULONG FILE_READONLY = 0x0001;
constexpr ULONG FILE_HIDDEN = 0x0002;
constexpr ULONG FILE_SYSTEM = 0x0004;
constexpr ULONG FILE_DIRECTORY = 0x0010;
constexpr ULONG FILE_ARCHIVED = 0x0020;
constexpr ULONG OPEN_ACTION_FAIL_IF_EXISTS = 0x0000;
constexpr ULONG OPEN_ACTION_FAIL_IF_NEW = 0x0000;
constexpr ULONG OPEN_ACTION_OPEN_IF_EXISTS = 0x0001;
constexpr ULONG OPEN_ACTION_REPLACE_IF_EXISTS = 0x0002;
constexpr ULONG OPEN_ACTION_CREATE_IF_NEW = 0x0010;
constexpr ULONG OPEN_ACCESS_READONLY = 0x0000;
constexpr ULONG OPEN_ACCESS_WRITEONLY = 0x0001;
constexpr ULONG OPEN_ACCESS_READWRITE = 0x0002;
constexpr ULONG OPEN_SHARE_DENYWRITE = 0x0020;
constexpr ULONG OPEN_SHARE_DENYNONE = 0x0040;
constexpr ULONG OPEN_FLAGS_SEQUENTIAL = 0x0100;
constexpr ULONG OPEN_FLAGS_WRITE_THROUGH = 0x4000;
constexpr ULONG FILE_EXISTED = 1; // what DosOpen did, in *pulAction
constexpr ULONG FILE_CREATED = 2;
constexpr ULONG FILE_TRUNCATED = 3;
constexpr ULONG FIL_STANDARD = 1;
constexpr ULONG FIL_QUERYFULLNAME = 5;
constexpr HDIR HDIR_CREATE = -1;

// Packed so that its layout is the host's 24-byte record (size at 12).
#pragma pack(push, 1)
struct FDATE { USHORT value; };
struct FTIME { USHORT value; };
struct FILESTATUS3 {
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;      // file size in bytes
    ULONG cbFileAlloc; // allocated size
    ULONG attrFile;    // FILE_* attributes
};
#pragma pack(pop)
static_assert(sizeof(FILESTATUS3) == 24);

struct FILEFINDBUF3 {
    ULONG oNextEntryOffset; // always 0: one entry per call
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    ULONG attrFile;
    BYTE cchName;
    char achName[256]; // NUL-terminated entry name
};

// Opens, creates or replaces a file as fsOpenFlags say, without blocking.
// Regular files are opened for any access; a pipe, a FIFO or a character
// device only for reading, as a stream (non-blocking, see DosRead and
// hostWaitForInput). Directories (EISDIR), block devices, sockets and
// streams for writing (EOPNOTSUPP) are refused. Sharing modes are not
// enforced.
APIRET DosOpen(PCSZ pszFileName, HFILE* phf, ULONG* pulAction, ULONG cbFile,
               ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2);
// Reads cbRead bytes, fewer only at the end of the file; *pcbActual is the
// count actually read. A stream gives what it holds now: fewer bytes, or
// ERROR_NO_DATA when it holds none yet; 0 bytes and NO_ERROR is its end.
APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, ULONG* pcbActual);
// Writes all cbWrite bytes or fails.
APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual);
APIRET DosClose(HFILE hFile);
// Renames a file; an existing file of the new name is replaced in one step.
APIRET DosMove(PCSZ pszOld, PCSZ pszNew);
APIRET DosDelete(PCSZ pszFile);
// Saves cbText bytes as the whole text of a file, as an editor saves: the
// name is followed through symbolic links; an existing file keeps its
// permission bits, owner and group and every name it has; a failure leaves
// its old text whole. A name that holds no file is created. What is not a
// regular file is refused (ENOTSUP).
APIRET hostSaveFile(PCSZ pszFileName, const void* pText, ULONG cbText);
// FIL_STANDARD fills a FILESTATUS3. A file of 4 GiB or more fails.
APIRET DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf);
// What tells one state of a file from another: its device and inode, its
// size, and the times of its last write and status change to the
// nanosecond. A file whose identity has not changed holds what it held. A
// name that leads to no file has exists false and nothing else set.
struct HOSTFILEID {
    bool exists;
    uint64_t device;
    uint64_t inode;
    int64_t size;
    int64_t writtenNs;
    int64_t changedNs;
    bool operator==(const HOSTFILEID&) const = default;
};
// The identity of an open file.
APIRET hostQueryFileId(HFILE hf, HOSTFILEID* id);
// The identity of the file a name leads to, symbolic links followed.
HOSTFILEID hostQueryPathId(PCSZ pszPathName);
// What a handle reads: a regular file, a pipe or FIFO, or a device.
constexpr ULONG HANDTYPE_FILE = 0;
constexpr ULONG HANDTYPE_DEVICE = 1;
constexpr ULONG HANDTYPE_PIPE = 2;
APIRET DosQueryHType(HFILE hFile, ULONG* pType, ULONG* pAttr);
// Waits up to msTimeout milliseconds until a read of the handle would not
// wait: NO_ERROR then, ERROR_TIMEOUT otherwise. A FIFO that never had a
// writer waits until one comes; one whose writer left reads its end.
APIRET hostWaitForInput(HFILE hFile, ULONG msTimeout);
// FIL_QUERYFULLNAME: absolute name of what the kernel would open: the
// directory part made real, the last part as given (see paths.cpp);
// FIL_STANDARD: a FILESTATUS3 of an existing path.
APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf);
// Directory search over "dir/pattern"; names beginning with a dot are hidden
// entries and are found only as "." and "..". One entry per call.
APIRET DosFindFirst(PCSZ pszFileSpec, HDIR* phdir, ULONG flAttribute, PVOID pfindbuf,
                    ULONG cbBuf, ULONG* pcFileNames, ULONG ulInfoLevel);
APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, ULONG* pcFilenames);
APIRET DosFindClose(HDIR hDir);
// There are no drives: the disk number is 0 and the drive map empty.
APIRET DosQueryCurrentDisk(ULONG* pdisknum, ULONG* plogical);
// The current directory without its leading '/', empty for the root.
APIRET DosQueryCurrentDir(ULONG disknum, PSZ pBuf, ULONG* pcbBuf);
constexpr ULONG QSV_MAX_PATH_LENGTH = 1;
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);

// Threads and event semaphores.
using PFNTHREAD = void (*)(ULONG);
constexpr ULONG EXIT_THREAD = 0;
constexpr ULONG EXIT_PROCESS = 1;
constexpr ULONG SEM_INDEFINITE_WAIT = 0xFFFFFFFFu;
constexpr ULONG SEM_IMMEDIATE_RETURN = 0;
APIRET DosCreateThread(TID* ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack);
// Waits until the thread has ended (DCWW_WAIT, the only option); a thread is
// waited for once, after which its id is unknown (ERROR_INVALID_THREADID).
constexpr ULONG DCWW_WAIT = 0;
APIRET DosWaitThread(TID* ptid, ULONG option);
void DosExit(ULONG action, ULONG result);
APIRET DosCreateEventSem(PCSZ pszName, HEV* phev, ULONG flAttr, BOOL32 fState);
APIRET DosCloseEventSem(HEV hev);
APIRET DosPostEventSem(HEV hev);
// *pulPostCt gets the number of posts since the last reset.
APIRET DosResetEventSem(HEV hev, ULONG* pulPostCt);
// Timeout 0 returns at once: 0 when posted, ERROR_TIMEOUT otherwise.
APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout);

// Characters: the length of the valid UTF-8 sequence starting at bytes[0]
// (at most available bytes), 1 for an ASCII byte, 0 for any other byte.
// Reads no further than the first byte that cannot continue the sequence,
// so a line's end always stops it.
int utf8SequenceLength(const unsigned char* bytes, int available);
