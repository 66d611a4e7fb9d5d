// Files: open, read, write, close, rename, delete, the size and handle-type
// queries, on POSIX descriptors (a file handle is the descriptor). Regular
// files are opened for any access; pipes, FIFOs and character devices for
// reading only, as inputs read to their end. The name is opened without
// blocking, so that a FIFO without a writer cannot hang the caller; such an
// input stays non-blocking, and hostWaitForInput waits for it.
// Reads and writes go on until the whole request is done, because POSIX may
// transfer less than asked while the host moves it all in one request; a
// read of a pipe or a device gives what is there without waiting for more.
#include "host/base/base.h"
#include "host/base/filestatus.h"
#include "host/base/syscalls.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

constexpr ULONG existsMask = 0x000F; // what to do when the file exists
constexpr ULONG newMask = 0x00F0;    // what to do when it does not
constexpr ULONG accessMask = 0x0007;
// Larger transfers are split: Linux moves at most about 2 GiB per call.
constexpr size_t largestTransfer = size_t{1} << 30;
constexpr mode_t newFileMode = 0666; // narrowed by the user's umask

int accessOf(ULONG fsOpenMode) {
    switch (fsOpenMode & accessMask) {
    case OPEN_ACCESS_READONLY:
        return O_RDONLY;
    case OPEN_ACCESS_WRITEONLY:
        return O_WRONLY;
    case OPEN_ACCESS_READWRITE:
        return O_RDWR;
    default:
        return -1;
    }
}

// What can be read to its end as a text besides a regular file: a pipe or
// FIFO (process substitution, standard input) or a character device. A
// block device or a socket is no text to compare.
bool isStream(const struct stat& st, int access) {
    return access == O_RDONLY && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode));
}

HOSTFILEID identityOf(const struct stat& st) {
    const auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {true, uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

// Closes a descriptor the open could not hand out and passes its error on.
APIRET abandon(int fd, APIRET rc) {
    sysClose(fd);
    return rc;
}

} // namespace

APIRET DosOpen(PCSZ pszFileName, HFILE* phf, ULONG* pulAction, ULONG cbFile,
               ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2) {
    ULONG ifExists = fsOpenFlags & existsMask;
    ULONG ifNew = fsOpenFlags & newMask;
    int access = accessOf(fsOpenMode);
    if (!pszFileName || !phf || access < 0 || (fsOpenFlags & ~(existsMask | newMask)) ||
        ifExists > OPEN_ACTION_REPLACE_IF_EXISTS ||
        (ifNew != OPEN_ACTION_FAIL_IF_NEW && ifNew != OPEN_ACTION_CREATE_IF_NEW) ||
        fsOpenFlags == 0)
        return ERROR_INVALID_PARAMETER;

    int flags = access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (fsOpenMode & OPEN_FLAGS_WRITE_THROUGH)
        flags |= O_DSYNC;
    // Opening first without O_CREAT tells an existing file from a new one.
    ULONG action = FILE_EXISTED;
    int fd = sysOpen(pszFileName, flags, 0);
    if (fd < 0 && errno == ENOENT && ifNew == OPEN_ACTION_CREATE_IF_NEW) {
        fd = sysOpen(pszFileName, flags | O_CREAT | O_EXCL, newFileMode);
        action = FILE_CREATED;
    }
    if (fd < 0)
        return errno;
    if (action == FILE_EXISTED && ifExists == OPEN_ACTION_FAIL_IF_EXISTS)
        return abandon(fd, EEXIST);

    struct stat st;
    if (sysFstat(fd, &st) != 0)
        return abandon(fd, errno);
    // Refusals carry an errno, as every other failure here does, so that the
    // caller can name the reason.
    if (S_ISDIR(st.st_mode))
        return abandon(fd, EISDIR);
    if (!S_ISREG(st.st_mode) && !isStream(st, access))
        return abandon(fd, EOPNOTSUPP);
    // A stream stays non-blocking: its reader waits with hostWaitForInput,
    // which, unlike a blocking read, waits for a FIFO's first writer.
    if (!S_ISREG(st.st_mode)) {
        *phf = fd;
        if (pulAction)
            *pulAction = action;
        return NO_ERROR;
    }
    int status = sysFcntl(fd, F_GETFL, 0);
    if (status < 0 || sysFcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        return abandon(fd, errno);
    if (action == FILE_CREATED || ifExists == OPEN_ACTION_REPLACE_IF_EXISTS) {
        if (sysFtruncate(fd, cbFile) != 0)
            return abandon(fd, errno);
        if (action == FILE_EXISTED)
            action = FILE_TRUNCATED;
    }
    *phf = fd;
    if (pulAction)
        *pulAction = action;
    return NO_ERROR;
}

APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, ULONG* pcbActual) {
    if (!pcbActual || (!pBuffer && cbRead))
        return ERROR_INVALID_PARAMETER;
    char* into = static_cast<char*>(pBuffer);
    ULONG done = 0;
    while (done < cbRead) {
        size_t want = cbRead - done < largestTransfer ? cbRead - done : largestTransfer;
        ssize_t got = sysRead(hFile, into + done, want);
        if (got < 0 && errno == EINTR)
            continue;
        // A stream with nothing to read now: what came so far is the answer.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            *pcbActual = done;
            return done > 0 ? NO_ERROR : ERROR_NO_DATA;
        }
        if (got < 0) {
            *pcbActual = done;
            return errno;
        }
        if (got == 0)
            break;
        done += static_cast<ULONG>(got);
    }
    *pcbActual = done;
    return NO_ERROR;
}

APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual) {
    if (!pcbActual || (!pBuffer && cbWrite))
        return ERROR_INVALID_PARAMETER;
    const char* from = static_cast<const char*>(pBuffer);
    ULONG done = 0;
    while (done < cbWrite) {
        size_t want = cbWrite - done < largestTransfer ? cbWrite - done : largestTransfer;
        ssize_t put = sysWrite(hFile, from + done, want);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            *pcbActual = done;
            // A write that moves nothing and names no error would loop forever.
            return put < 0 ? errno : EIO;
        }
        done += static_cast<ULONG>(put);
    }
    *pcbActual = done;
    return NO_ERROR;
}

APIRET DosClose(HFILE hFile) {
    // The descriptor is gone even when close reports an error: never retry.
    return sysClose(hFile) == 0 ? NO_ERROR : errno;
}

APIRET DosMove(PCSZ pszOld, PCSZ pszNew) {
    if (!pszOld || !pszNew)
        return ERROR_INVALID_PARAMETER;
    return sysRename(pszOld, pszNew) == 0 ? NO_ERROR : errno;
}

APIRET DosDelete(PCSZ pszFile) {
    if (!pszFile)
        return ERROR_INVALID_PARAMETER;
    return sysUnlink(pszFile) == 0 ? NO_ERROR : errno;
}

APIRET DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf) {
    if (ulInfoLevel != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    if (!pInfo || cbInfoBuf < sizeof(FILESTATUS3))
        return ERROR_BUFFER_OVERFLOW;
    struct stat st;
    if (sysFstat(hf, &st) != 0)
        return errno;
    // The record holds a 32-bit size: a larger file cannot be described.
    if (st.st_size > static_cast<off_t>(UINT32_MAX))
        return EOVERFLOW;
    hostFillStatus(st, static_cast<FILESTATUS3*>(pInfo));
    return NO_ERROR;
}

APIRET hostQueryFileId(HFILE hf, HOSTFILEID* id) {
    if (!id)
        return ERROR_INVALID_PARAMETER;
    struct stat st;
    if (sysFstat(hf, &st) != 0)
        return errno;
    *id = identityOf(st);
    return NO_ERROR;
}

HOSTFILEID hostQueryPathId(PCSZ pszPathName) {
    struct stat st;
    if (!pszPathName || sysStat(pszPathName, &st) != 0)
        return HOSTFILEID{};
    return identityOf(st);
}

APIRET DosQueryHType(HFILE hFile, ULONG* pType, ULONG* pAttr) {
    if (!pType || !pAttr)
        return ERROR_INVALID_PARAMETER;
    struct stat st;
    if (sysFstat(hFile, &st) != 0)
        return errno;
    *pType = S_ISREG(st.st_mode) ? HANDTYPE_FILE : S_ISFIFO(st.st_mode) ? HANDTYPE_PIPE : HANDTYPE_DEVICE;
    *pAttr = 0;
    return NO_ERROR;
}

APIRET hostWaitForInput(HFILE hFile, ULONG msTimeout) {
    struct pollfd wanted = {hFile, POLLIN, 0};
    const int timeout = msTimeout > INT32_MAX ? -1 : static_cast<int>(msTimeout);
    const int ready = sysPoll(&wanted, 1, timeout);
    if (ready < 0 && errno != EINTR)
        return errno;
    // Data, the writer gone or an error: the next read tells which.
    return ready > 0 ? NO_ERROR : ERROR_TIMEOUT;
}
