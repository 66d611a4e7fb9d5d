// Paths, the current directory and the maximum path length. '/' is the only
// separator and the root; there are no drives, so the disk number is 0 and
// the drive map empty. A full name names what the kernel would open: the
// path is put after the current directory unless it starts with '/', its
// directory part is made real (links followed, so ".." after a link goes to
// the real parent, as the kernel takes it) and its last part is kept as
// given. When the directory part does not exist the name keeps its text, so
// that it still names nothing rather than some other file.
#include "host/base/base.h"
#include "host/base/filestatus.h"
#include "host/base/syscalls.h"

#include <climits>
#include <cerrno>
#include <cstring>

namespace {

// The current directory into buffer (PATH_MAX bytes); one too long for
// that is reported as too long a name.
APIRET currentDirectory(char* buffer) {
    if (sysGetcwd(buffer, PATH_MAX))
        return NO_ERROR;
    return errno == ERANGE ? APIRET(ENAMETOOLONG) : APIRET(errno);
}

bool isDots(const char* part) {
    return std::strcmp(part, ".") == 0 || std::strcmp(part, "..") == 0;
}

APIRET queryFullName(PCSZ path, char* into, ULONG cbInfoBuf) {
    if (path[0] == '\0')
        return ENOENT;
    const size_t pathLength = std::strlen(path);
    if (pathLength >= PATH_MAX)
        return ENAMETOOLONG;
    // The absolute text: the current directory, a slash and the path.
    char text[2 * PATH_MAX + 2];
    size_t length = 0;
    if (path[0] != '/') {
        if (APIRET rc = currentDirectory(text); rc != NO_ERROR)
            return rc;
        length = std::strlen(text);
        text[length++] = '/';
    }
    std::memcpy(text + length, path, pathLength + 1);
    length += pathLength;
    while (length > 1 && text[length - 1] == '/')
        text[--length] = '\0';

    // The last part stays as given unless it is "." or "..", which only the
    // directory it stands for can say; then the whole text is made real.
    char* slash = std::strrchr(text, '/');
    const char* last = slash + 1;
    const bool wholeIsDirectory = *last == '\0' || isDots(last);
    char directory[PATH_MAX];
    char real[PATH_MAX];
    const char* result = text;
    char joined[PATH_MAX + NAME_MAX + 2];
    if (wholeIsDirectory) {
        if (sysRealpath(text, real))
            result = real;
        else if (errno != ENOENT && errno != ENOTDIR)
            return errno;
    } else {
        const size_t directoryLength = slash == text ? 1 : size_t(slash - text);
        if (directoryLength >= sizeof directory)
            return ENAMETOOLONG;
        std::memcpy(directory, text, directoryLength);
        directory[directoryLength] = '\0';
        if (sysRealpath(directory, real)) {
            const size_t realLength = std::strlen(real);
            const size_t lastLength = std::strlen(last);
            if (realLength + 1 + lastLength >= sizeof joined)
                return ENAMETOOLONG;
            std::memcpy(joined, real, realLength);
            size_t at = realLength;
            if (real[realLength - 1] != '/')
                joined[at++] = '/';
            std::memcpy(joined + at, last, lastLength + 1);
            result = joined;
        } else if (errno != ENOENT && errno != ENOTDIR) {
            return errno;
        }
    }
    const size_t resultLength = std::strlen(result);
    if (resultLength >= PATH_MAX)
        return ENAMETOOLONG;
    if (resultLength + 1 > cbInfoBuf)
        return ERROR_BUFFER_OVERFLOW;
    std::memcpy(into, result, resultLength + 1);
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
    if (APIRET rc = currentDirectory(current); rc != NO_ERROR)
        return rc;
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
