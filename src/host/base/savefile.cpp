// Saving a whole text over a file the way an editor does, so that the file
// stays the one the user had: the name is followed through symbolic links
// to the file it names, and that file keeps its permission bits, owner and
// group, and every other name it has.
//
// The text goes to a new file beside the target, ".NAME.duv-save~", that
// takes the target's place by rename once it is written and closed in
// full, so a failed save leaves the old text whole. The new file carries
// the old one's owner, group and bits; where it cannot (another user's
// file, a group the process is not in), where the target has more names
// than one, or where the folder takes no new file, the text is written into
// the target itself instead, after the space for all of it has been taken,
// so that a full disk fails before the old text is touched.
//
// The new file is locked while it is written. One that a killed save left
// behind holds no lock, and the next save of the same target removes it; a
// locked one belongs to a save under way and is left alone.
#include "host/base/base.h"
#include "host/base/syscalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr int linksFollowed = 40;    // as many as the kernel follows in one name
constexpr int temporaryNames = 100;  // tried while earlier ones belong to saves under way
constexpr mode_t newFileMode = 0666; // narrowed by the user's umask
constexpr mode_t privateMode = 0600; // until the old file's bits are given
constexpr mode_t permissionBits = 07777;
constexpr int writeFlags = O_CLOEXEC | O_NOCTTY | O_DSYNC;

APIRET abandon(int fd, APIRET rc) {
    sysClose(fd);
    return rc;
}

// Follows name through symbolic links into target (PATH_MAX bytes). A link
// to nothing gives the name it points to, which the save then creates.
APIRET resolveLinks(const char* name, char* target) {
    if (std::strlen(name) >= PATH_MAX)
        return ENAMETOOLONG;
    std::strcpy(target, name);
    for (int followed = 0; followed <= linksFollowed; ++followed) {
        struct stat st;
        if (sysFstatat(AT_FDCWD, target, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? NO_ERROR : APIRET(errno);
        if (!S_ISLNK(st.st_mode))
            return NO_ERROR;
        char link[PATH_MAX];
        const ssize_t length = sysReadlink(target, link, sizeof link);
        if (length < 0)
            return errno;
        if (size_t(length) >= sizeof link)
            return ENAMETOOLONG;
        link[length] = '\0';
        // A relative link starts from the folder that holds it.
        const char* slash = std::strrchr(target, '/');
        const size_t folder = link[0] == '/' || !slash ? 0 : size_t(slash - target) + 1;
        if (folder + size_t(length) >= PATH_MAX)
            return ENAMETOOLONG;
        std::memcpy(target + folder, link, size_t(length) + 1);
    }
    return ELOOP;
}

// Removes a new file left behind by a save that never ended: one that no
// save holds locked. True when it is gone.
bool removeLeftover(const char* name) {
    const int fd = sysOpen(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0)
        return false;
    struct stat held, named;
    // The name must still be the file locked, not one a save has just made.
    const bool removed = sysFstat(fd, &held) == 0 && S_ISREG(held.st_mode) && sysFlock(fd, LOCK_EX | LOCK_NB) == 0 &&
                         sysFstatat(AT_FDCWD, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
                         named.st_ino == held.st_ino && sysUnlink(name) == 0;
    sysClose(fd);
    return removed;
}

// Creates the new file beside target, locked; its name goes to temporary
// (PATH_MAX bytes).
APIRET createBeside(const char* target, mode_t mode, char* temporary, int* out) {
    const char* slash = std::strrchr(target, '/');
    const int folder = slash ? int(slash - target) + 1 : 0;
    for (int n = 0; n < temporaryNames; ++n) {
        const int length = n == 0 ? std::snprintf(temporary, PATH_MAX, "%.*s.%s.duv-save~", folder, target,
                                                  target + folder)
                                  : std::snprintf(temporary, PATH_MAX, "%.*s.%s.duv-save-%d~", folder, target,
                                                  target + folder, n);
        if (length >= PATH_MAX)
            return ENAMETOOLONG;
        for (bool leftoverRemoved = false;;) {
            const int fd = sysOpen(temporary, O_WRONLY | O_CREAT | O_EXCL | writeFlags, mode);
            if (fd >= 0) {
                // Without locks on this file system a later save takes it
                // for a leftover only once this save is over.
                sysFlock(fd, LOCK_EX | LOCK_NB);
                *out = fd;
                return NO_ERROR;
            }
            if (errno != EEXIST)
                return errno;
            if (leftoverRemoved || !removeLeftover(temporary))
                break;
            leftoverRemoved = true;
        }
    }
    return EEXIST;
}

// Gives the new file the old one's owner, group and permission bits; false
// when the process may not.
bool takeIdentity(int fd, const struct stat& old) {
    return sysFchown(fd, old.st_uid, old.st_gid) == 0 && sysFchmod(fd, old.st_mode & permissionBits) == 0;
}

// Writes the whole text to a new file and closes it; a file system may
// report a failed write only when the file is closed.
APIRET writeAndClose(int fd, const void* text, ULONG length) {
    ULONG written;
    const APIRET rc = DosWrite(fd, text, length, &written);
    const APIRET closed = DosClose(fd);
    return rc != NO_ERROR ? rc : closed;
}

// Writes the text to the new file and puts it in the place of target; the
// new file is gone afterwards either way.
APIRET writeBeside(int fd, const char* temporary, const char* target, const void* text, ULONG length) {
    APIRET rc = writeAndClose(fd, text, length);
    if (rc == NO_ERROR)
        rc = DosMove(temporary, target);
    if (rc != NO_ERROR)
        DosDelete(temporary);
    return rc;
}

// Writes the text over the file's old text of oldSize bytes. The space comes
// first: until it is sure, the old text is untouched.
APIRET writeInPlace(int fd, off_t oldSize, const void* text, ULONG length) {
    APIRET rc = length > 0 ? APIRET(sysPosixFallocate(fd, 0, off_t(length))) : NO_ERROR;
    if (rc == NO_ERROR) {
        ULONG written;
        rc = DosWrite(fd, text, length, &written);
        if (rc == NO_ERROR)
            return sysFtruncate(fd, off_t(length)) == 0 ? NO_ERROR : APIRET(errno);
    }
    // Space taken for a text that was not written is given back.
    struct stat now;
    if (sysFstat(fd, &now) == 0 && now.st_size != oldSize)
        sysFtruncate(fd, oldSize);
    return rc;
}

// Saves over the existing regular file open as fd.
APIRET replaceFile(int fd, const struct stat& old, const char* target, const void* text, ULONG length) {
    char temporary[PATH_MAX];
    int out = -1;
    // Every name of the file must show the new text: only writing into it does that.
    if (old.st_nlink == 1 && createBeside(target, privateMode, temporary, &out) == NO_ERROR) {
        if (takeIdentity(out, old)) {
            sysClose(fd);
            return writeBeside(out, temporary, target, text, length);
        }
        sysClose(out);
        DosDelete(temporary);
    }
    APIRET rc = writeInPlace(fd, old.st_size, text, length);
    const APIRET closed = DosClose(fd);
    return rc != NO_ERROR ? rc : closed;
}

// Saves to a name that holds no file yet.
APIRET createFile(const char* target, const void* text, ULONG length) {
    char temporary[PATH_MAX];
    int out = -1;
    if (createBeside(target, newFileMode, temporary, &out) == NO_ERROR)
        return writeBeside(out, temporary, target, text, length);
    // No file beside it (a name too long for the new file's, say): nothing
    // old is at stake, so the file is written under its own name.
    out = sysOpen(target, O_WRONLY | O_CREAT | O_EXCL | writeFlags, newFileMode);
    if (out < 0)
        return errno;
    const APIRET rc = writeAndClose(out, text, length);
    if (rc != NO_ERROR)
        DosDelete(target);
    return rc;
}

} // namespace

APIRET hostSaveFile(PCSZ pszFileName, const void* pText, ULONG cbText) {
    if (!pszFileName || (!pText && cbText))
        return ERROR_INVALID_PARAMETER;
    char target[PATH_MAX];
    if (APIRET rc = resolveLinks(pszFileName, target); rc != NO_ERROR)
        return rc;
    // Read access lets the C library take the space where the file system
    // cannot; a file the user may only write is written all the same.
    int fd = sysOpen(target, O_RDWR | O_NONBLOCK | writeFlags, 0);
    if (fd < 0 && errno == EACCES)
        fd = sysOpen(target, O_WRONLY | O_NONBLOCK | writeFlags, 0);
    if (fd < 0)
        return errno == ENOENT ? createFile(target, pText, cbText) : APIRET(errno);
    struct stat old;
    if (sysFstat(fd, &old) != 0)
        return abandon(fd, errno);
    // A device or a FIFO is no text file to replace.
    if (!S_ISREG(old.st_mode))
        return abandon(fd, ENOTSUP);
    return replaceFile(fd, old, target, pText, cbText);
}
