// Paths, the current directory and the maximum path length. '/' is the only
// separator and the root; there are no drives, so the disk number is 0 and
// the drive map empty. A full name is worked out by text alone: the path is
// put after the current directory unless it starts with '/', then empty and
// "." parts are dropped and each ".." takes away the part before it (never
// the root), so the named file need not exist.
#include "host/base/base.h"
#include "host/base/filestatus.h"
#include "host/base/syscalls.h"

#include <climits>
#include <cerrno>
#include <cstring>

namespace {

// Appends the parts of one path to the normalised text in full, which holds
// "/a/b" (no trailing slash) or nothing for the root.
void appendParts(const char* path, char* full, size_t* length) {
    const char* part = path;
    while (*part) {
        const char* end = std::strchr(part, '/');
        size_t size = end ? static_cast<size_t>(end - part) : std::strlen(part);
        if (size == 2 && part[0] == '.' && part[1] == '.') {
            while (*length > 0 && full[*length - 1] != '/')
                --*length;
            if (*length > 0)
                --*length;
        } else if (size != 0 && !(size == 1 && part[0] == '.')) {
            full[(*length)++] = '/';
            std::memcpy(full + *length, part, size);
            *length += size;
        }
        part += size;
        if (*part == '/')
            part++;
    }
}

APIRET queryFullName(PCSZ path, char* into, ULONG cbInfoBuf) {
    if (path[0] == '\0')
        return ENOENT;
    size_t pathLength = std::strlen(path);
    if (pathLength >= PATH_MAX)
        return ENAMETOOLONG;
    // Room for the current directory, a slash and the path: nothing that the
    // parts add can make the text longer than both together.
    char full[2 * PATH_MAX + 2];
    size_t length = 0;
    if (path[0] != '/') {
        char current[PATH_MAX];
        if (!sysGetcwd(current, sizeof current))
            return errno;
        appendParts(current, full, &length);
    }
    appendParts(path, full, &length);
    if (length == 0)
        full[length++] = '/';
    if (length + 1 > cbInfoBuf)
        return ERROR_BUFFER_OVERFLOW;
    std::memcpy(into, full, length);
    into[length] = '\0';
    return NO_ERROR;
}

} // namespace

APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf) {
    if (!pszPathName || !pInfoBuf)
        return ERROR_INVALID_PARAMETER;
    if (ulInfoLevel == FIL_QUERYFULLNAME)
        return queryFullName(pszPathName, static_cast<char*>(pInfoBuf), cbInfoBuf);
    if (ulInfoLevel != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    if (cbInfoBuf < sizeof(FILESTATUS3))
        return ERROR_BUFFER_OVERFLOW;
    struct stat st;
    if (sysStat(pszPathName, &st) != 0)
        return errno;
    hostFillStatus(st, static_cast<FILESTATUS3*>(pInfoBuf));
    return NO_ERROR;
}

APIRET DosQueryCurrentDisk(ULONG* pdisknum, ULONG* plogical) {
    if (!pdisknum || !plogical)
        return ERROR_INVALID_PARAMETER;
    *pdisknum = 0;
    *plogical = 0;
    return NO_ERROR;
}

APIRET DosQueryCurrentDir(ULONG disknum, PSZ pBuf, ULONG* pcbBuf) {
    if (!pcbBuf || (!pBuf && *pcbBuf))
        return ERROR_INVALID_PARAMETER;
    // 0 is the current disk, the only one there is.
    if (disknum != 0)
        return ERROR_INVALID_DRIVE;
    char current[PATH_MAX];
    if (!sysGetcwd(current, sizeof current))
        return errno;
    const char* directory = current[0] == '/' ? current + 1 : current;
    ULONG needed = static_cast<ULONG>(std::strlen(directory) + 1);
    if (needed > *pcbBuf) {
        // Tells the caller how large a buffer would do.
        *pcbBuf = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memcpy(pBuf, directory, needed);
    return NO_ERROR;
}

APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf) {
    // The maximum path length is the one system value there is.
    if (iStart != QSV_MAX_PATH_LENGTH || iLast != QSV_MAX_PATH_LENGTH || !pBuf)
        return ERROR_INVALID_PARAMETER;
    if (cbBuf < sizeof(ULONG))
        return ERROR_BUFFER_OVERFLOW;
    ULONG maxPath = PATH_MAX;
    std::memcpy(pBuf, &maxPath, sizeof maxPath);
    return NO_ERROR;
}
