// The table of POSIX calls behind the base services, in the order of the
// sys* procedures that call through it. Each entry starts as the real call
// and remembers it when a stand-in first replaces it, so that
// hostResetSyscalls can put it back.
#include "host/base/syscalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// open, openat and fcntl are variadic; the table holds fixed-argument forms.
int realOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
// The mode matters to openat only when the flags can create a file; otherwise it is ignored, so
// passing 0 is enough for a plain open.
int realOpenat(int dirfd, const char* path, int flags, mode_t mode) { return ::openat(dirfd, path, flags, mode); }
// The third argument is an int, so commands that take a pointer, such as the record locks with
// their struct flock, cannot go through this form. Commands without an argument ignore arg.
int realFcntl(int fd, int cmd, int arg) { return ::fcntl(fd, cmd, arg); }

// Each value is the position of its row in syscalls, so both lists must keep the same order:
// SYS_OPEN is 4 and the fifth row is "open". The compiler does not check the pairing. A value
// added before SYS_COUNT without a row leaves a zeroed last entry, whose null name the strcmp in
// hostSetSyscallPointer would then read.
enum SyscallIndex {
    SYS_MMAP,
    SYS_MUNMAP,
    SYS_MPROTECT,
    SYS_MADVISE,
    SYS_OPEN,
    SYS_OPENAT,
    SYS_FCNTL,
    SYS_FSTAT,
    SYS_FTRUNCATE,
    SYS_READ,
    SYS_WRITE,
    SYS_CLOSE,
    SYS_STAT,
    SYS_FSTATAT,
    SYS_OPENDIR,
    SYS_READDIR,
    SYS_CLOSEDIR,
    SYS_GETCWD,
    SYS_RENAME,
    SYS_UNLINK,
    SYS_READLINK,
    SYS_FCHMOD,
    SYS_FCHOWN,
    SYS_FLOCK,
    SYS_POSIX_FALLOCATE,
    SYS_REALPATH,
    SYS_POLL,
    SYS_PTHREAD_CREATE,
    SYS_COUNT
};

// One row of the table. The two pointers have lost their true type, so they may be called only
// after a cast back to the signature of the matching sys* procedure, which current() does.
struct Syscall {
    const char* name;    // the POSIX name a test asks for
    HostSyscall current; // what the layer calls now
    HostSyscall real;    // the real call once replaced, null before
};

// Converting to the sys* procedure's own type first makes the compiler check
// that the real call fits the signature the layer calls it with.
template <typename Signature>
HostSyscall entry(Signature fn) {
    // A function pointer may be cast to another function pointer type and back without loss; only
    // a call through the wrong type is undefined.
    return reinterpret_cast<HostSyscall>(fn);
}

// Shared by the whole process and changed only by hostSetSyscallPointer and hostResetSyscalls; the
// sys* procedures read it afresh on each call, so a swap takes effect at the next one.
Syscall syscalls[SYS_COUNT] = {
    {"mmap", entry<decltype(&sysMmap)>(&::mmap), nullptr},
    {"munmap", entry<decltype(&sysMunmap)>(&::munmap), nullptr},
    {"mprotect", entry<decltype(&sysMprotect)>(&::mprotect), nullptr},
    {"madvise", entry<decltype(&sysMadvise)>(&::madvise), nullptr},
    {"open", entry<decltype(&sysOpen)>(&realOpen), nullptr},
    {"openat", entry<decltype(&sysOpenat)>(&realOpenat), nullptr},
    {"fcntl", entry<decltype(&sysFcntl)>(&realFcntl), nullptr},
    {"fstat", entry<decltype(&sysFstat)>(&::fstat), nullptr},
    {"ftruncate", entry<decltype(&sysFtruncate)>(&::ftruncate), nullptr},
    {"read", entry<decltype(&sysRead)>(&::read), nullptr},
    {"write", entry<decltype(&sysWrite)>(&::write), nullptr},
    {"close", entry<decltype(&sysClose)>(&::close), nullptr},
    {"stat", entry<decltype(&sysStat)>(&::stat), nullptr},
    {"fstatat", entry<decltype(&sysFstatat)>(&::fstatat), nullptr},
    {"opendir", entry<decltype(&sysOpendir)>(&::opendir), nullptr},
    {"readdir", entry<decltype(&sysReaddir)>(&::readdir), nullptr},
    {"closedir", entry<decltype(&sysClosedir)>(&::closedir), nullptr},
    {"getcwd", entry<decltype(&sysGetcwd)>(&::getcwd), nullptr},
    {"rename", entry<decltype(&sysRename)>(&::rename), nullptr},
    {"unlink", entry<decltype(&sysUnlink)>(&::unlink), nullptr},
    {"readlink", entry<decltype(&sysReadlink)>(&::readlink), nullptr},
    {"fchmod", entry<decltype(&sysFchmod)>(&::fchmod), nullptr},
    {"fchown", entry<decltype(&sysFchown)>(&::fchown), nullptr},
    {"flock", entry<decltype(&sysFlock)>(&::flock), nullptr},
    {"posix_fallocate", entry<decltype(&sysPosixFallocate)>(&::posix_fallocate), nullptr},
    {"realpath", entry<decltype(&sysRealpath)>(&::realpath), nullptr},
    {"poll", entry<decltype(&sysPoll)>(&::poll), nullptr},
    {"pthread_create", entry<decltype(&sysPthreadCreate)>(&::pthread_create), nullptr},
};

// Signature has to be the type of the sys* procedure that belongs to index. Nothing verifies this,
// so a procedure copied to make a new one needs both its decltype and its index changed.
template <typename Signature>
Signature current(SyscallIndex index) {
    return reinterpret_cast<Signature>(syscalls[index].current);
}

} // namespace

// Names are compared exactly, and a null fn puts the real call back for this one entry. The type
// of fn is not checked here.
bool hostSetSyscallPointer(const char* name, HostSyscall fn) {
    for (Syscall& call : syscalls) {
        if (std::strcmp(call.name, name) == 0) {
            // Saved only at the first replacement. If read is replaced by A and then by B, current
            // is A at the second call, and saving it again would lose the real read for good.
            if (!call.real)
                call.real = call.current;
            call.current = fn ? fn : call.real;
            return true;
        }
    }
    // An unknown name leaves the table untouched, so a caller that ignores the result would go on
    // with the real call in place.
    return false;
}

void hostResetSyscalls() {
    for (Syscall& call : syscalls) {
        // An entry never replaced has a null real; copying that would make the next call through
        // it jump to null. real stays set after the reset, which is harmless because it still
        // holds the real call.
        if (call.real)
            call.current = call.real;
    }
}

// Naming sysMmap inside its own body only takes its type, so nothing recurses. As in the
// procedures below, the result and errno reach the caller as the entry left them; failure here is
// MAP_FAILED, not null.
void* sysMmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset) {
    return current<decltype(&sysMmap)>(SYS_MMAP)(addr, length, prot, flags, fd, offset);
}
int sysMunmap(void* addr, size_t length) {
    return current<decltype(&sysMunmap)>(SYS_MUNMAP)(addr, length);
}
int sysMprotect(void* addr, size_t length, int prot) {
    return current<decltype(&sysMprotect)>(SYS_MPROTECT)(addr, length, prot);
}
int sysMadvise(void* addr, size_t length, int advice) {
    return current<decltype(&sysMadvise)>(SYS_MADVISE)(addr, length, advice);
}
int sysOpen(const char* path, int flags, mode_t mode) {
    return current<decltype(&sysOpen)>(SYS_OPEN)(path, flags, mode);
}
int sysOpenat(int dirfd, const char* path, int flags, mode_t mode) {
    return current<decltype(&sysOpenat)>(SYS_OPENAT)(dirfd, path, flags, mode);
}
int sysFcntl(int fd, int cmd, int arg) {
    return current<decltype(&sysFcntl)>(SYS_FCNTL)(fd, cmd, arg);
}
int sysFstat(int fd, struct stat* st) {
    return current<decltype(&sysFstat)>(SYS_FSTAT)(fd, st);
}
int sysFtruncate(int fd, off_t length) {
    return current<decltype(&sysFtruncate)>(SYS_FTRUNCATE)(fd, length);
}
// No retry or loop is added: a short count, 0 at the end of the file and -1 with EINTR are all the
// caller's to handle.
ssize_t sysRead(int fd, void* buffer, size_t count) {
    return current<decltype(&sysRead)>(SYS_READ)(fd, buffer, count);
}
ssize_t sysWrite(int fd, const void* buffer, size_t count) {
    return current<decltype(&sysWrite)>(SYS_WRITE)(fd, buffer, count);
}
int sysClose(int fd) {
    return current<decltype(&sysClose)>(SYS_CLOSE)(fd);
}
int sysStat(const char* path, struct stat* st) {
    return current<decltype(&sysStat)>(SYS_STAT)(path, st);
}
int sysFstatat(int dirfd, const char* name, struct stat* st, int flags) {
    return current<decltype(&sysFstatat)>(SYS_FSTATAT)(dirfd, name, st, flags);
}
DIR* sysOpendir(const char* path) {
    return current<decltype(&sysOpendir)>(SYS_OPENDIR)(path);
}
// Null means either the end of the directory or an error, and errno is not cleared here, so a
// caller that must tell them apart sets it to 0 first.
struct dirent* sysReaddir(DIR* dir) {
    return current<decltype(&sysReaddir)>(SYS_READDIR)(dir);
}
int sysClosedir(DIR* dir) {
    return current<decltype(&sysClosedir)>(SYS_CLOSEDIR)(dir);
}
char* sysGetcwd(char* buffer, size_t size) {
    return current<decltype(&sysGetcwd)>(SYS_GETCWD)(buffer, size);
}
int sysRename(const char* from, const char* to) {
    return current<decltype(&sysRename)>(SYS_RENAME)(from, to);
}
int sysUnlink(const char* path) {
    return current<decltype(&sysUnlink)>(SYS_UNLINK)(path);
}
// A result equal to size may be a target that was cut short.
ssize_t sysReadlink(const char* path, char* buffer, size_t size) {
    return current<decltype(&sysReadlink)>(SYS_READLINK)(path, buffer, size);
}
int sysFchmod(int fd, mode_t mode) {
    return current<decltype(&sysFchmod)>(SYS_FCHMOD)(fd, mode);
}
int sysFchown(int fd, uid_t owner, gid_t group) {
    return current<decltype(&sysFchown)>(SYS_FCHOWN)(fd, owner, group);
}
int sysFlock(int fd, int operation) {
    return current<decltype(&sysFlock)>(SYS_FLOCK)(fd, operation);
}
int sysPosixFallocate(int fd, off_t offset, off_t length) {
    return current<decltype(&sysPosixFallocate)>(SYS_POSIX_FALLOCATE)(fd, offset, length);
}
char* sysRealpath(const char* path, char* resolved) {
    return current<decltype(&sysRealpath)>(SYS_REALPATH)(path, resolved);
}
int sysPoll(struct pollfd* fds, nfds_t count, int timeout) {
    return current<decltype(&sysPoll)>(SYS_POLL)(fds, count, timeout);
}

// Failure comes back as the returned error number, not through errno; DosCreateThread relies on
// this when it returns rc. The parameter entry hides the template of that name above, which the
// body does not need.
int sysPthreadCreate(pthread_t* thread, const pthread_attr_t* attr, void* (*entry)(void*),
                     void* argument) {
    return current<decltype(&sysPthreadCreate)>(SYS_PTHREAD_CREATE)(thread, attr, entry, argument);
}
